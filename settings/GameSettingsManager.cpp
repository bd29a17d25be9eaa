/*
 * Keeps the settings record current and decides when interstitials may show. A request ends in the
 * success or fail handler, and a cached copy may arrive before that; the success and cache paths
 * both go through HandleResponse, which swaps the held record. The pacing checks read that record
 * through CurrentAdSettings and compare its cooldowns with static clocks that the ad events stamp.
 * Init must run before the first read, because it installs the built-in record and hooks up those
 * events.
 */
#include "settings/GameSettingsManager.h"

#include "backend/BaseOptions.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/TarvoEvents.h"
#include "backend/requests/GameSettings.h"
#include "core/Date.h"
#include "engine/Ref.h"
#include "engine/Time.h"
#include "monetisation/AdEvents.h"
#include "monetisation/UseStatsManager.h"
#include "settings/GameSettingsExtensions.h"
#include "settings/SettingsHooks.h"

namespace Tarvo {

std::int64_t GameSettingsManager::Now() {
    return Core::Utils::Date::GetEpochTimeMills();
}

void GameSettingsManager::Init() {
    Utils::TarvoEvents::NewPlayer.Subscribe<&GameSettingsManager::HandleNewPlayer>(this);
    Initialize();
    // The pacing rule's clocks follow the ads shown. The handlers are static, so one owner token
    // serves every run (a second run in the process replaces the first run's entries).
    static const char s_owner = 0;
    using Handler = Core::Events::Delegate<const std::string&>;
    const Handler reward = Handler::FromFunction(&s_owner, &UpdateLastRewardAdTime, 1);
    const Handler interstitial = Handler::FromFunction(&s_owner, &UpdateLastInterstialAdTime, 2);
    // A cross promotion runs the same handler as an interstitial, so it restarts the same global
    // and per-location cooldowns.
    const Handler promotion = Handler::FromFunction(&s_owner, &UpdateLastInterstialAdTime, 3);
    Core::Events::AdEvents::RewardAdShown.Unsubscribe(reward);
    Core::Events::AdEvents::RewardAdShown.Subscribe(reward);
    Core::Events::AdEvents::InterstitialAdShown.Unsubscribe(interstitial);
    Core::Events::AdEvents::InterstitialAdShown.Subscribe(interstitial);
    Core::Events::AdEvents::CrossPromotionAdShown.Unsubscribe(promotion);
    Core::Events::AdEvents::CrossPromotionAdShown.Subscribe(promotion);
}

// Init calls this virtually, so a derived manager can install a record of its own type. Until it
// has run, the held pointer is null.
void GameSettingsManager::Initialize() {
    m_gameSettings = std::make_shared<TarvoObjects::GameSettings>();
}

void GameSettingsManager::RequestGameSettings() {
    TarvoRequests::BaseOptions options;
    // With settings adopted this passes 540000 ms, less than the 600000 ms after which a read
    // refetches. After InvalidateSettings or a new player it is 0.
    options.cacheTimeOut = m_hasSettings ? static_cast<int>(GAME_SETTINGS_REQUEST_CACHE_TIME) : 0;
    // Without a client (a feature tested on its own) there is nothing to ask; the record stays.
    if (!Server::IsInitialized()) {
        return;
    }
    // Set before the call, so that a callback running inside it can clear the flag without being
    // overwritten. While it is true, GetGameSettings starts no further request. The early return
    // above leaves it false, so a later read tries again.
    m_requestSent = true;
    // The answer may come after the manager is gone, so each callback checks the reference before
    // using it.
    Engine::Ref<GameSettingsManager> self(this);
    TarvoRequests::GameSettings::RequestGameSettings(
        options,
        [self](const ErrorTable& error) {
            if (GameSettingsManager* manager = self.Get()) {
                manager->HandleGameSettingsRequestFail(error);
            }
        },
        [self](const std::shared_ptr<ResponseObjectHandler>& handler) {
            if (GameSettingsManager* manager = self.Get()) {
                manager->HandleGameSettingsRequestSuccess(handler);
            }
        },
        [self](const std::shared_ptr<ResponseObjectHandler>& handler) {
            if (GameSettingsManager* manager = self.Get()) {
                manager->HandleGameSettingsCacheSuccess(handler);
            }
        });
}

void GameSettingsManager::HandleNewPlayer(const std::shared_ptr<TarvoObjects::Player>&) {
    m_lastGameSettingsRequestTime = 0;
    m_hasSettings = false;
    // Even with a request on its way: the client merges identical requests.
    RequestGameSettings();
}

// Sends nothing itself. The zero time makes the age check in GetGameSettings pass, and the held
// record stays readable until an answer replaces it.
void GameSettingsManager::InvalidateSettings() {
    m_lastGameSettingsRequestTime = 0;
    m_hasSettings = false;
}

// Polls once per frame. After a failed request the old fetch time still stands, so the read at the
// end can serve as the retry.
Engine::Routine GameSettingsManager::RepeatGameSettings() {
    while (m_requestSent) {
        co_await Engine::NextFrame{};
    }
    GetGameSettings();
}

void GameSettingsManager::HandleGameSettingsRequestFail(const ErrorTable&) {
    // Only the flag: the next read asks again, and the held record and time stay.
    m_requestSent = false;
}

void GameSettingsManager::HandleGameSettingsCacheSuccess(
    const std::shared_ptr<ResponseObjectHandler>& handler) {
    // The request is still on its way: no time stamp and no event for a cached copy.
    m_hasSettings = true;
    HandleResponse(SETTINGS_KEY, handler);
}

void GameSettingsManager::HandleGameSettingsRequestSuccess(
    const std::shared_ptr<ResponseObjectHandler>& handler) {
    m_requestSent = false;
    m_hasSettings = true;
    // Stamped even when HandleResponse keeps the old record, so an unusable answer is not asked
    // for again on every read.
    m_lastGameSettingsRequestTime = Now();
    HandleResponse(SETTINGS_KEY, handler);
    if (Server* server = Server::IsInitialized() ? Server::Instance() : nullptr) {
        server->WriteOutCache(true);
    }
    // Sent last, so a listener that reads the settings gets the adopted record, and the cleared
    // flag and new time keep that read from starting another request.
    Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
}

// The base manager accepts every record; an override can refuse one, and HandleResponse then keeps
// the held one.
bool GameSettingsManager::CanHold(const TarvoObjects::GameSettings&) const {
    return true;
}

void GameSettingsManager::HandleResponse(const std::string& key,
                                         const std::shared_ptr<ResponseObjectHandler>& handler) {
    if (!handler) {
        return;
    }
    // The helper object under the key is preferred, and the hit with the same key is the fallback.
    std::shared_ptr<TarvoObjects::GameSettings> record =
        handler->GetHelperObject<TarvoObjects::GameSettings>(key);
    if (!record) {
        record = handler->GetHit<TarvoObjects::GameSettings>(key);
    }
    // A null record, or one that is not a settings document of the held kind, would leave every
    // reader without settings: the held record stays.
    if (record && CanHold(*record)) {
        m_gameSettings = std::move(record);
    }
}

void GameSettingsManager::UpdateLastInterstialAdTime(const std::string& location) {
    // One clock reading serves both entries, so the global and the location cooldown start at the
    // same moment.
    const std::int64_t now = Now();
    m_timeSinceLastInterstitial = now;
    m_timeSinceLastInterstitialAtLocation[location] = now;
}

void GameSettingsManager::UpdateLastRewardAdTime(const std::string&) {
    m_timeSinceLastRewardAd = Now();
}

void GameSettingsManager::ResetAdTimes() {
    m_timeSinceLastRewardAd = 0;
    m_timeSinceLastInterstitial = 0;
    m_timeSinceLastInterstitialAtLocation.clear();
}

namespace {

// Borrows a raw pointer from the held record, which an adopted answer may replace. Callers fetch
// it afresh and must not keep it. The read can also start a refetch.
const TarvoObjects::GameSettings::AdSettings* CurrentAdSettings() {
    GameSettingsManager* manager = GameSettingsManager::Instance();
    if (manager == nullptr) {
        return nullptr;
    }
    const auto& settings = manager->GetGameSettings();
    return settings ? TarvoObjects::GameSettingsExtensions::GetAdSettings(*settings).get() : nullptr;
}

} // namespace

// Needs the start delay, the reward cooldown and the global cooldown all to have passed; without
// ad settings nothing holds an ad back. Comparisons are strict: with a last interstitial at
// 1000000 and a cooldown of 30000, 1030000 is refused and 1030001 passes. A clock still at 0 lies
// so far back that it passes any ordinary cooldown.
bool GameSettingsManager::CanShowAnyInterstitial() {
    const TarvoObjects::GameSettings::AdSettings* ad = CurrentAdSettings();
    if (ad == nullptr) {
        return true;
    }
    // Single precision on purpose, as the rule was tuned with it.
    const float sinceStartSeconds = static_cast<float>(Engine::Time::RealtimeSinceStartup());
    // Seconds become whole milliseconds, the fraction cut off: 2.5 s gives 2500.
    const auto sinceStart = static_cast<std::int64_t>(sinceStartSeconds * 1000.0f);
    const int boots = Core::UseStatsManager::GetNumberOfBoots();
    // With fewer than two boots both delays must have passed; from the second boot on only
    // interstitialStartDelay counts.
    const bool startOk = ad->interstitialStartDelay < sinceStart &&
                         (boots >= 2 || ad->firstTimeInterstitialStartDelay < sinceStart);
    const std::int64_t now = Now();
    const bool rewardOk = now - m_timeSinceLastRewardAd > ad->rewardAdInterstitialCooldown;
    const bool globalOk = now - m_timeSinceLastInterstitial > GetInterstitialGlobalCoolDown();
    return startOk && rewardOk && globalOk;
}

std::int64_t GameSettingsManager::GetInterstitialGlobalCoolDown() {
    const TarvoObjects::GameSettings::AdSettings* ad = CurrentAdSettings();
    float cooldown = ad != nullptr ? static_cast<float>(ad->interstitialGlobalCoolDown) : 0.0f;
    const SettingsHooks& hooks = SettingsHooks::Current();
    // The multiplier applies only to a player who has answered and refused. With a cooldown of
    // 30000 and a multiplier of 1.5 the result is 45000; an unanswered question leaves 30000.
    if (hooks.HasAnsweredGDPR() && !hooks.HasGivenConsent()) {
        GameSettingsManager* manager = GameSettingsManager::Instance();
        const auto& settings = manager != nullptr ? manager->HeldSettings() : nullptr;
        const float multiplier =
            settings && settings->gdpr ? settings->gdpr->interstitialGlobalCoolDownNoConsentMultiplier : 1.0f;
        cooldown *= multiplier;
    }
    return static_cast<std::int64_t>(cooldown);
}

// The general rule comes first, then the location's own entry. The first entry with a matching
// name decides, so a later duplicate is never reached.
bool GameSettingsManager::CanShowInterstitialAtLocation(const std::string& location) {
    if (!CanShowAnyInterstitial()) {
        return false;
    }
    const TarvoObjects::GameSettings::AdSettings* ad = CurrentAdSettings();
    // Without ad settings nothing configures a location, and an unconfigured location is refused.
    if (ad == nullptr || !ad->interstitialLocationSettings) {
        return false;
    }
    for (const auto& entry : *ad->interstitialLocationSettings) {
        if (!entry || entry->location != location) {
            continue;
        }
        if (!entry->canShow) {
            return false;
        }
        const auto stored = m_timeSinceLastInterstitialAtLocation.find(location);
        // No ad has been recorded here in this run, so the location cooldown has nothing to count
        // from.
        if (stored == m_timeSinceLastInterstitialAtLocation.end()) {
            return true;
        }
        return Now() - stored->second > entry->cooldown;
    }
    return false;
}

} // namespace Tarvo
