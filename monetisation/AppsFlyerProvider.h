#pragma once

#include "core/SingletonBehaviour.h"
#include "monetisation/AppsFlyerConversionValueManager.h"

#include <functional>
#include <memory>
#include <string>

namespace Core::Analytics {

// Decides whether the install-attribution SDK is used at all (recent installs only), identifies the
// player to it, starts or stops it by privacy consent and owns the conversion-value manager.
class AppsFlyerProvider : public Utils::SingletonBehaviour<AppsFlyerProvider> {
public:
    static constexpr int32_t DISABLE_AFTER_HOURS_DEFAULT = 2500;
    static constexpr int32_t WAIT_ATT_AUTHORIZATION_TIME_IN_SECONDS = 75;
    // A built-in value of 22 letters and digits; no application id is passed.
    static constexpr const char* DEV_KEY = "dorixDesktopDevKey0001";

    // What the consent manager answers. Until it exists consent does not apply.
    struct ConsentView {
        std::function<bool()> doesGDPRApply;
        std::function<bool()> hasAnsweredGDPR;
        std::function<bool()> hasGivenConsent;
    };
    static void SetConsentView(ConsentView view);
    static bool HasConsentView();

    static AppsFlyerProvider* Instance() { return SingletonBehaviour::Instance(); }

    void Initialise();
    bool ShouldInitialise();
    void SetCustomerUserID();
    // Runs at start and at every change of can-track; the argument is not read.
    void CheckGDPRState(bool canTrack);
    void StartAppsFlyer();
    void CheckUserDeclined();
    void OnAppsFlyerStarted();
    void SendStartCalledAnalytic() {}

    bool IsStarted() const { return m_appsFlyerStarted; }
    bool UserDeclined() const { return m_userDeclined; }
    AppsFlyerConversionValueManager* ConversionValueManager() {
        return m_appsFlyerConversionValueManager.get();
    }

protected:
    void Init() override { Initialise(); }
    void OnAppPause(bool paused) override;
    void OnDestroyed() override;

private:
    void Unsubscribe();

    std::unique_ptr<AppsFlyerConversionValueManager> m_appsFlyerConversionValueManager;
    bool m_userDeclined = false;
    bool m_appsFlyerStarted = false;
    bool m_appsFlyerStartCallbackCalled = false;
    bool m_initialised = false;
};

} // namespace Core::Analytics
