/*
 * Brings attribution up in stages: a check of install age and boot count, the player's identity,
 * the event subscriptions, the SDK's initialisation, then a start that depends on consent.
 * Initialise takes these steps once and in that order; later consent changes come in through
 * CheckGDPRState, which starts, waits or stops. A stop needs both a refusal and the SDK's started
 * callback, in either order, so both paths end in CheckUserDeclined. Once started, pause events
 * are passed on to the conversion-value manager.
 */
#include "monetisation/AppsFlyerProvider.h"

#include "backend/JSON.h"
#include "backend/Server.h"
#include "backend/TarvoEvents.h"
#include "backend/VendorId.h"
#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/SaveDataManager.h"
#include "engine/Log.h"
#include "monetisation/AppsFlyerConversionDataListener.h"
#include "monetisation/UseStatsManager.h"
#include "platform/AttributionSdk.h"
#include "settings/GameSettingsManager.h"

namespace Core::Analytics {

namespace {

using Save = Utils::SaveDataManager;

// Set by the consent manager (or a test) and kept across restarts of the world, like the other
// platform answers.
AppsFlyerProvider::ConsentView& Consent() {
    // A local static is built on the first call, so the view can be set before a provider exists.
    static AppsFlyerProvider::ConsentView view;
    return view;
}

bool Ask(const std::function<bool()>& question, bool otherwise) {
    // Calling an empty std::function throws, so an unset question gets the given default.
    return question ? question() : otherwise;
}

} // namespace

void AppsFlyerProvider::SetConsentView(ConsentView view) {
    Consent() = std::move(view);
}

bool AppsFlyerProvider::HasConsentView() {
    return static_cast<bool>(Consent().doesGDPRApply);
}

bool AppsFlyerProvider::ShouldInitialise() {
    const int32_t boots = UseStatsManager::GetNumberOfBoots();
    const bool migrated = Save::GetBool(SaveKeys::Attribution::MIGRATED_TO_APPSFLYER, false);
    int64_t hours = DISABLE_AFTER_HOURS_DEFAULT;
    if (Tarvo::GameSettingsManager::IsInitialized()) {
        if (auto* manager = Tarvo::GameSettingsManager::Instance();
            manager && manager->GetGameSettings() &&
            manager->GetGameSettings()->appsFlyerAttributionSettings) {
            hours = manager->GetGameSettings()->appsFlyerAttributionSettings->systemDisableAfterHours;
        }
    }
    // The product needs 64 bits: the default of 2500 hours is 9,000,000,000 ms.
    const int64_t limit = hours * 3600000LL;
    // The flag is written on the first boot and lets later boots through. An install that has
    // booted more than once without it is turned away, and stays so, because the write below is
    // not reached.
    if (boots > 1 && !migrated) {
        return false;
    }
    Save::SetBool(SaveKeys::Attribution::MIGRATED_TO_APPSFLYER, true);
    return UseStatsManager::GetTimeSinceInstallTime() < limit;
}

void AppsFlyerProvider::Initialise() {
    if (m_initialised || !ShouldInitialise()) {
        return;
    }
    m_initialised = true;
    SetCustomerUserID();
    // The handlers are attached before the listener and the SDK are initialised, so that an early
    // callback is not missed.
    AppsFlyerConversionDataListener::OnConversionDataSuccessEvent.Subscribe(
        Events::Delegate<const std::string&>::FromFunction(
            this, [](const std::string&) { Engine::Log::Info("onConversionDataSuccess"); }));
    AppsFlyerConversionDataListener::OnConversionDataFailEvent.Subscribe(
        Events::Delegate<const std::string&>::FromFunction(
            this, [](const std::string& error) { Engine::Log::Info("onConversionDataFail " + error); }));
    AppsFlyerConversionDataListener::OnAppOpenAttributionSuccessEvent.Subscribe(
        Events::Delegate<const std::string&>::FromFunction(
            this, [](const std::string&) { Engine::Log::Info("onAppOpenAttribution"); }));
    AppsFlyerConversionDataListener::OnAppOpenAttributionFailEvent.Subscribe(
        Events::Delegate<const std::string&>::FromFunction(this, [](const std::string& error) {
            Engine::Log::Info("onAppOpenAttributionFailure " + error);
        }));
    AppsFlyerConversionDataListener::OnAppsFlyerStartedEvent
        .Subscribe<&AppsFlyerProvider::OnAppsFlyerStarted>(this);
    AppsFlyerConversionDataListener::Initialise();
    Platform::AttributionSdk::InitSDK(DEV_KEY, "");
    CheckGDPRState(false);
    Tarvo::Utils::TarvoEvents::NewPlayer.Subscribe(Tarvo::Utils::TarvoEvents::PlayerEvent::FromFunction(
        this, [this](const auto&) { SetCustomerUserID(); }));
}

// Runs before the SDK is initialised and again on NewPlayer, because the player id may be missing
// at first; then only vendorID is sent. If encoding fails, an empty object goes out.
void AppsFlyerProvider::SetCustomerUserID() {
    JsonTable ids{{"vendorID", Utils::VendorId::get()}};
    if (Tarvo::Server::IsInitialized()) {
        if (Tarvo::Server* server = Tarvo::Server::Instance()) {
            if (const std::string& id = server->AuthDetails().GetAuthPlayerId(); !id.empty()) {
                ids.Set("playerID", id);
            }
        }
    }
    Platform::AttributionSdk::SetCustomerUserId(JSON::JsonEncode(ids).value_or("{}"));
}

void AppsFlyerProvider::CheckGDPRState(bool) {
    const ConsentView& consent = Consent();
    // Unset questions read as no, so without a view consent does not apply and attribution starts.
    // Where it applies, a yes starts, no answer waits and a refusal stops.
    const bool applies = Ask(consent.doesGDPRApply, false);
    const bool answered = Ask(consent.hasAnsweredGDPR, false);
    const bool given = Ask(consent.hasGivenConsent, false);
    if (!applies || (answered && given)) {
        // A refusal taken back (the privacy popup) starts attribution again.
        if (m_userDeclined) {
            m_userDeclined = false;
            // StartAppsFlyer returns at once while this flag is set, so it is kept only if the SDK
            // still reports itself started. Otherwise it clears and the call below starts the SDK
            // again.
            m_appsFlyerStarted = m_appsFlyerStarted && Platform::AttributionSdk::IsStarted();
        }
        StartAppsFlyer();
        return;
    }
    // An EU player who has not answered yet is asked first: attribution waits for the answer.
    if (!answered) {
        return;
    }
    m_userDeclined = true;
    CheckUserDeclined();
}

void AppsFlyerProvider::StartAppsFlyer() {
    if (m_appsFlyerStarted) {
        return;
    }
    m_appsFlyerStarted = true;
    // The callback captures no provider pointer, so it can come late without touching a destroyed
    // one.
    Platform::AttributionSdk::StartSDK([] { AppsFlyerConversionDataListener::NotifyStarted(); });
    // The manager's constructor may send a value at once, so it follows StartSDK. On a restart the
    // new manager replaces the old one.
    m_appsFlyerConversionValueManager = std::make_unique<AppsFlyerConversionValueManager>();
}

void AppsFlyerProvider::CheckUserDeclined() {
    // A refusal given before the started callback does nothing yet; OnAppsFlyerStarted calls again
    // and the stop follows then.
    if (m_userDeclined && m_appsFlyerStartCallbackCalled) {
        Platform::AttributionSdk::StopSDK(true);
    }
}

void AppsFlyerProvider::OnAppsFlyerStarted() {
    m_appsFlyerStartCallbackCalled = true;
    CheckUserDeclined();
}

void AppsFlyerProvider::OnAppPause(bool paused) {
    SingletonBehaviour::OnAppPause(paused);
    // The manager is null until consent has allowed a start.
    if (m_appsFlyerConversionValueManager) {
        m_appsFlyerConversionValueManager->DoOnApplicationPause(paused);
    }
}

void AppsFlyerProvider::Unsubscribe() {
    using Listener = AppsFlyerConversionDataListener;
    // One delegate serves the four text events, as they share owner and signature. The started
    // event was bound to a member function and is removed by naming it.
    const auto text = Events::Delegate<const std::string&>::FromFunction(this, nullptr);
    Listener::OnConversionDataSuccessEvent.Unsubscribe(text);
    Listener::OnConversionDataFailEvent.Unsubscribe(text);
    Listener::OnAppOpenAttributionSuccessEvent.Unsubscribe(text);
    Listener::OnAppOpenAttributionFailEvent.Unsubscribe(text);
    Listener::OnAppsFlyerStartedEvent.Unsubscribe<&AppsFlyerProvider::OnAppsFlyerStarted>(this);
    Tarvo::Utils::TarvoEvents::NewPlayer.Unsubscribe(
        Tarvo::Utils::TarvoEvents::PlayerEvent::FromFunction(this, nullptr));
}

void AppsFlyerProvider::OnDestroyed() {
    // Events are detached before the manager goes; the manager drops its own settings subscription
    // in its destructor.
    Unsubscribe();
    m_appsFlyerConversionValueManager.reset();
    SingletonBehaviour::OnDestroyed();
}

} // namespace Core::Analytics
