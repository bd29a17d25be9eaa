/*
 * Fetches the promotion list from the back end and sorts its ads into placements that other code
 * looks up by name. Init sets up the video cache and sends the first request; a new player or a
 * received country code sends another. An answer goes through HandleAnswer, which pairs ads with
 * placement records, to ApplyList, which refills the placements and restarts them. Placements stay
 * in the map between answers, so their counters and current ad carry on.
 */
#include "monetisation/CrossPromotionManager.h"

#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/TarvoEvents.h"
#include "backend/requests/CrossPromotion.h"
#include "settings/GameSettings.h"
#include "settings/GameSettingsManager.h"

#include <algorithm>
#include <vector>

namespace Tarvo {

void CrossPromotionManager::Init() {
    // The cache must exist before the request below, because ApplyList uses it without a null
    // check.
    m_cache = std::make_unique<CrossPromotionCache>(this);
    s_maxWaitTime = 0;
    // The videos kept from earlier runs are known (and the old ones pruned) before any answer.
    m_cache->Init();
    RequestCrossPromotion();
    Utils::TarvoEvents::NewPlayer.Subscribe<&CrossPromotionManager::HandleNewPlayer>(this);
    Utils::TarvoEvents::ServerRecievedCountryCode.Subscribe<&CrossPromotionManager::HandleCountryCode>(this);
    if (auto* settingsManager = GameSettingsManager::Instance()) {
        if (const auto& settings = settingsManager->HeldSettings();
            settings && settings->crossPromotionSettings) {
            s_maxWaitTime = settings->crossPromotionSettings->maxAdDownloadTime / 1000;
            // The setting is in milliseconds: 2500 becomes a limit of 2.5 seconds. Zero or less
            // puts the cache back to its default limit.
            CrossPromotionCache::SetDownloadLimitSeconds(
                static_cast<double>(settings->crossPromotionSettings->maxAdDownloadTime) / 1000.0);
        }
    }
}

void CrossPromotionManager::OnDestroyed() {
    // Both events hold handlers bound to this object, so they have to be removed before it goes
    // away.
    Utils::TarvoEvents::NewPlayer.Unsubscribe<&CrossPromotionManager::HandleNewPlayer>(this);
    Utils::TarvoEvents::ServerRecievedCountryCode.Unsubscribe<&CrossPromotionManager::HandleCountryCode>(
        this);
    SingletonBehaviour::OnDestroyed();
}

bool CrossPromotionManager::HasNetworkConnection() {
    Server* server = Server::Instance();
    // A missing server counts as no connection.
    return server != nullptr && !server->NetworkLoss();
}

void CrossPromotionManager::RequestCrossPromotion() {
    Engine::Ref<CrossPromotionManager> self(this);
    const auto deliver = [self](const std::shared_ptr<ResponseObjectHandler>& answer) {
        // The answer can arrive after the manager is gone, hence the Ref; a null answer is dropped
        // as well.
        if (CrossPromotionManager* live = self.Get(); live != nullptr && answer) {
            live->HandleAnswer(answer);
        }
    };
    // A failure leaves the placements as they are.
    TarvoRequests::CrossPromotion::RequestCrossPromotion(TarvoRequests::BaseOptions{}, nullptr, deliver,
                                                         deliver);
}

void CrossPromotionManager::HandleNewPlayer(const std::shared_ptr<TarvoObjects::Player>&) {
    RequestCrossPromotion();
}

void CrossPromotionManager::HandleCountryCode() {
    RequestCrossPromotion();
}

void CrossPromotionManager::HandleAnswer(const std::shared_ptr<ResponseObjectHandler>& answer) {
    std::vector<Entry> entries;
    for (int i = 0; i < answer->GetNumHits(); ++i) {
        auto ad = answer->GetHitFromIndex<TarvoObjects::CrossPromotionAd>(i);
        if (ad) {
            // The ad refers to its placement by id, and the record comes from the answer's helper
            // objects. An ad without a usable record is left for ApplyList to skip.
            entries.emplace_back(answer->GetHelperObject<TarvoObjects::CrossPromotionLocationInfo>(
                                     ad->locationId.value_or("")),
                                 ad);
        }
    }
    ApplyList(entries);
}

// Replaces the ads of the placements but not the placements themselves, so pointers from
// GetLocationSettings survive. One that the new list does not name ends up with no ads and cannot
// show.
void CrossPromotionManager::ApplyList(const std::vector<Entry>& entries) {
    for (auto& [name, location] : m_locationInfo) {
        location->ClearAds();
    }
    std::vector<std::string> named;
    for (const auto& [info, ad] : entries) {
        if (!ad || !info || !info->name || info->name->empty()) {
            continue;
        }
        const std::string& name = *info->name;
        auto it = m_locationInfo.find(name);
        if (it == m_locationInfo.end()) {
            // A known placement keeps the record it was first made with.
            it = m_locationInfo.emplace(name, std::make_unique<CrossPromotionLocation>(info, m_cache.get()))
                     .first;
        }
        it->second->AddAd(ad);
        // Lists a placement once however many ads it has: with ads for A, B, A, the names are A
        // and B.
        if (std::find(named.begin(), named.end(), name) == named.end()) {
            named.push_back(name);
        }
    }
    m_cache->Init();
    // Runs after the whole list is spread out, since a placement's digest and index check need its
    // complete set of ads. The cache is refreshed first because these calls ask it for videos.
    for (const std::string& name : named) {
        m_locationInfo.at(name)->Init();
    }
}

CrossPromotionLocation* CrossPromotionManager::GetLocationSettings(const std::string& location) {
    if (location.empty()) {
        return nullptr;
    }
    const auto it = m_locationInfo.find(location);
    return it == m_locationInfo.end() ? nullptr : it->second.get();
}

// Leaves the show counters alone, unlike the CanShow_ checks that update them, so it can be asked
// repeatedly; the popup does so in both Init and OnStarted.
bool CrossPromotionManager::CanShowCrossPromotionAtLocation(const std::string& location) {
    const CrossPromotionLocation* found = GetLocationSettings(location);
    return found != nullptr && found->AdsCount() > 0 && found->ShowAds();
}

} // namespace Tarvo
