/*
 * Decides when a cross-promotion may take the place of an interstitial, opens the popup for it and
 * undoes the popup's changes when it closes. The shared Statics carry the placement from the check
 * to the show: CanShowCrossPromotionInterstitial or the boot path writes currentLocation, and
 * ShowCrossPromotionInterstitial hands it to Init. OnStarted then saves and switches off sound and
 * banner and plays the ad, and Close restores them and calls the finish callback.
 * ConfigureCrossPromotionAds has to come first, as the placement names are empty until then and an
 * empty name finds no placement.
 */
#include "monetisation/CrossPromotionInterstitialPopup.h"

#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/SaveDataManager.h"
#include "core/SingletonRegistry.h"
#include "monetisation/AdsManager.h"
#include "monetisation/CrossPromotionLocation.h"
#include "monetisation/CrossPromotionManager.h"
#include "monetisation/Dispatcher.h"
#include "settings/GameSettings.h"
#include "settings/GameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "shell/AudioManager.h"

namespace {

using Save = Core::Utils::SaveDataManager;

// Null when there is no manager or no placement of that name, so callers treat both as nothing to
// show.
Tarvo::CrossPromotionLocation* Find(const std::string& name) {
    auto* manager = Tarvo::CrossPromotionManager::Instance();
    return manager != nullptr ? manager->GetLocationSettings(name) : nullptr;
}

} // namespace

CrossPromotionInterstitialPopup::Statics& CrossPromotionInterstitialPopup::S() {
    // The boot request is once per run: a test's next boot starts afresh.
    static Statics* s = [] {
        // The registered reset assigns a fresh Statics in place and the object is not deleted, so
        // references handed out by S() stay valid across a reset.
        auto* statics = new Statics();
        Core::Utils::SingletonRegistry::Register([statics] { *statics = Statics{}; });
        return statics;
    }();
    return *s;
}

bool CrossPromotionInterstitialPopup::AdFree() {
    const Tarvo::SettingsHooks& hooks = Tarvo::SettingsHooks::Current();
    return hooks.HasPurchasedNoAds() || hooks.DoesUserHaveFreeAdTime();
}

void CrossPromotionInterstitialPopup::ConfigureCrossPromotionAds(const std::string& interstititalLocation,
                                                                 const std::string& bootLocation) {
    // The names are kept even without an advertising manager, because the boot path uses them
    // without going through the hooks.
    S().interstitialLocation = interstititalLocation;
    S().bootLocation = bootLocation;
    if (Core::Ads::AdsManager* ads = Core::Ads::AdsManager::Instance()) {
        ads->SetCrossPromotionInterstialDelegates(&ShowCrossPromotionInterstitial,
                                                  &CanShowCrossPromotionInterstitial,
                                                  &OtherInsterstitialShown, &IsCrossPromotionCoolingDown);
    }
}

// A true answer has side effects: CanShow_AdsBetween sets the placement's ad counter back to zero,
// and currentLocation is set for the show that follows. Asking without showing therefore uses up
// the ads counted so far.
bool CrossPromotionInterstitialPopup::CanShowCrossPromotionInterstitial() {
    if (!Tarvo::CrossPromotionManager::HasNetworkConnection() ||
        !Tarvo::SettingsHooks::Current().AdsEnabled() || AdFree()) {
        return false;
    }
    Tarvo::CrossPromotionLocation* location = Find(S().interstitialLocation);
    // CanShow_AdsBetween stands last because it resets the counter when it agrees; a placement
    // without ads or switched off must fail before that.
    if (location == nullptr || !location->CanShow() || !location->CanShow_AdsBetween()) {
        return false;
    }
    S().currentLocation = S().interstitialLocation;
    return true;
}

// The parameter is in milliseconds and is cut to whole seconds: 90500 gives 90, so after a show at
// second 1000 the answer is true at 1089 and false from 1090. Without a placement the cooldown is
// 0.
bool CrossPromotionInterstitialPopup::IsCrossPromotionCoolingDown() {
    const Tarvo::CrossPromotionLocation* location = Find(S().interstitialLocation);
    const std::int64_t coolDownSeconds =
        location != nullptr ? location->GetIntParam(Tarvo::CrossPromotionLocation::EXTRAPARAM_COOLDOWN) / 1000
                            : 0;
    const std::int64_t shown = Save::GetLong(SaveKeys::CrossPromotion::INTERSTITIAL_SHOWN_TIMESTAMP, 0);
    return Core::Utils::Date::GetEpochTimeSeconds() - shown < coolDownSeconds;
}

// Feeds the count that CanShow_AdsBetween compares with its thresholds.
void CrossPromotionInterstitialPopup::OtherInsterstitialShown() {
    if (Tarvo::CrossPromotionLocation* location = Find(S().interstitialLocation)) {
        location->IncreaseAdsBetweenCounter();
    }
}

void CrossPromotionInterstitialPopup::ShowCrossPromotionInterstitial(Finish onFinish,
                                                                     const std::string& analitycsLocation) {
    auto* popup = ShowPopup<CrossPromotionInterstitialPopup>(TEMPLATE_PATH);
    if (popup == nullptr) {
        // The caller waits for its finish: without the popup it comes at once.
        if (onFinish) {
            onFinish();
        }
        return;
    }
    // Init has to set the placement and the error flag before OnStarted reads them.
    popup->Init(std::move(onFinish), S().currentLocation, analitycsLocation);
    // Boot promotions pass through here too, so they also start the cooldown of the interstitial
    // placement.
    Save::SetLong(SaveKeys::CrossPromotion::INTERSTITIAL_SHOWN_TIMESTAMP,
                  Core::Utils::Date::GetEpochTimeSeconds());
}

// On false, onFinish is not called and the caller has to carry on by itself. True can also mean
// that no popup could be made; onFinish has then already run inside
// ShowCrossPromotionInterstitial.
bool CrossPromotionInterstitialPopup::TryShowBootPromotionInterstitial(Finish onFinish) {
    if (!Tarvo::CrossPromotionManager::HasNetworkConnection() || S().bootRequested) {
        return false;
    }
    bool noAdsGivesBootAds = false;
    if (auto* manager = Tarvo::GameSettingsManager::Instance()) {
        if (const auto& settings = manager->HeldSettings(); settings && settings->crossPromotionSettings) {
            noAdsGivesBootAds = settings->crossPromotionSettings->noAdsGivesBootAds;
        }
    }
    // With noAdsGivesBootAds set, players who bought the ads away or have ad-free time still get
    // the boot promotion.
    if (!noAdsGivesBootAds && AdFree()) {
        return false;
    }
    // Set after the network and ad-free checks, so an attempt that fails there can be repeated
    // later in the run. From here on the attempt is spent, even if the placement refuses.
    S().bootRequested = true;
    Tarvo::CrossPromotionLocation* location = Find(S().bootLocation);
    if (location == nullptr || !location->CanShow_BootsBetween()) {
        return false;
    }
    S().currentLocation = S().bootLocation;
    ShowCrossPromotionInterstitial(std::move(onFinish), BOOT_ANALYTICS_LOCATION);
    return true;
}

void CrossPromotionInterstitialPopup::Init(Finish closedCallback, const std::string& location,
                                           const std::string& analitycsLocation) {
    m_closedInterstitialCallback = std::move(closedCallback);
    m_analyticsLocation = analitycsLocation;
    m_location = location;
    auto* manager = Tarvo::CrossPromotionManager::Instance();
    if (manager != nullptr && manager->CanShowCrossPromotionAtLocation(location) && m_crossPromotion) {
        m_crossPromotion->Initialize(location, {});
    } else {
        // Closing is left to OnStarted, which checks this flag before it touches sound or banner.
        m_settingsNotFoundError = true;
    }
}

void CrossPromotionInterstitialPopup::OnStarted() {
    PopupBase::OnStarted();
    auto* manager = Tarvo::CrossPromotionManager::Instance();
    // Asked again although Init did the same, since a new answer from the back end may have
    // emptied the placement in between.
    if (m_settingsNotFoundError || manager == nullptr ||
        !manager->CanShowCrossPromotionAtLocation(m_location) || !m_crossPromotion) {
        Close();
        return;
    }
    if (auto* audio = Core::Audio::AudioManager::Instance()) {
        // The old states must be read before the switches below, or Close would restore the muted
        // state.
        m_prevStateOfMusic = audio->MusicEnabled();
        m_prevStateOfSFX = audio->SFXEnabled();
        audio->SetMusicEnable(false, false, true);
        audio->SetSFXEnable(false, false, true);
    }
    if (Core::Ads::AdsManager* ads = Core::Ads::AdsManager::Instance()) {
        m_prevStateOfBannerAds = ads->AreBannerAdsEnabled();
        ads->EnableBannerAds(false);
    }
    // Must be set before PlayAd: if the failure callback closes the popup, Close restores sound
    // and banner just when this flag is set.
    m_switchedOff = true;
    // The callback holds a Ref and checks it, as the popup may be gone by the time a load fails.
    Engine::Ref<CrossPromotionInterstitialPopup> self(this);
    // A picture that fails to load closes the popup; one that played stays until the player closes it.
    m_crossPromotion->PlayAd(
        nullptr,
        [self] {
            if (auto* live = self.Get()) {
                live->Close();
            }
        },
        false);
    SendAnalytics(EVENT_DISPLAYED);
}

void CrossPromotionInterstitialPopup::SendAnalytics(const char* event) const {
    const std::string name = m_crossPromotion ? m_crossPromotion->GetCurrentAdAnalyticName() : std::string();
    Core::Analytics::Dispatcher::SendEvent(
        event, {{"name", JsonValue(name)}, {"location", JsonValue(m_analyticsLocation)}});
}

void CrossPromotionInterstitialPopup::PressedAdd() {
    // Presses that arrive once closing has begun are dropped, so a double tap does not open the ad
    // twice or report a second event.
    if (IsClosing()) {
        return;
    }
    if (m_crossPromotion) {
        m_crossPromotion->PressedAdd();
    }
    Close();
    SendAnalytics(EVENT_CLICKED);
}

void CrossPromotionInterstitialPopup::PressedX() {
    if (IsClosing()) {
        return;
    }
    PlaySound(CrossPromotion::AUDIO_SFX_CONFIRM);
    Close();
    SendAnalytics(EVENT_CLOSED);
}

void CrossPromotionInterstitialPopup::Close() {
    if (IsClosing()) {
        return;
    }
    // Only what this popup switched off is put back: a popup closed before it started changed nothing.
    if (m_switchedOff) {
        if (Core::Ads::AdsManager* ads = Core::Ads::AdsManager::Instance()) {
            ads->EnableBannerAds(m_prevStateOfBannerAds);
        }
        if (auto* audio = Core::Audio::AudioManager::Instance()) {
            audio->SetMusicEnable(m_prevStateOfMusic, false, true);
            audio->SetSFXEnable(m_prevStateOfSFX, false, true);
        }
    }
    PopupBase::Close();
    // The callback runs last, when sound and banner are back and the base class has done its
    // closing, so the caller can go straight on. Moving it to a local lets it run independently of
    // the member.
    if (Finish callback = std::move(m_closedInterstitialCallback)) {
        callback();
    }
}
