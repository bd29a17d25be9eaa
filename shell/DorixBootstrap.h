#pragma once

#include "engine/Routine.h"
#include "monetisation/GDPRData.h"
#include "monetisation/IDFAManager.h"
#include "shell/Bootstrap.h"

#include <memory>
#include <optional>

// The game's boot object.
class DorixBootstrap : public Core::Bootstrap {
public:
    // The game-analytics SDK's key, built in.
    static constexpr const char* GAME_ANALYTICS_KEY = "dorix-desktop";

    static bool IsAppQuitting() { return m_appQuitting; }
    static DorixBootstrap* Instance() { return GetTypedInstance<DorixBootstrap>(); }

    // The consent popup's content record, set on the boot object.
    static Core::GDPR::GDPRData DefaultGDPRData();
    std::optional<Core::GDPR::GDPRData> m_gdprData = DefaultGDPRData();
    const std::optional<Core::GDPR::GDPRData>& GetGDPRData() const { return m_gdprData; }

    // Tests boot the game more than once in one process.
    static void ResetForTests() { m_appQuitting = false; }

protected:
    void Init() override;
    void AmmendInitList() override;
    void InitDebugger() override;
    void InitSaveDataManager() override;
    void InitGameSettings() override;
    void InitServer() override;
    void InitMappingsShouldNowBeSet() override;
    void InitThemeManager() override {}
    // The features that report through hooks of their own get the dispatcher.
    void AssignEventsToAnalyticsHandler() override;
    void InitSubscriptionManager() override;
    void OnStarted() override;
    void OnDestroyed() override;
    void OnAppQuit() override;

    std::vector<NamedAction> NamedInitActions() override;
    // Switches the slow-device probe off, makes the advertising manager, hands it to the features
    // that reach it through hooks, and enables banner ads.
    void InitAdsManager() override;
    // The promotions of the maker's other games: the list, and the interstitial placements.
    void InitCrossPromotionManager() override;
    void InitCrossPromotionInterstitialsAndBanners() override;

    void CheckProjectEnableSlowDeviceCheck();
    void SetupBannerAdsEnabled();
    // Nothing: the interstitial unit loads by itself once the mediation SDK has started.
    void SetupLoadInterstitial() {}
    // The settings rules, the no-ads manager and the rewarded rows reach the manager through these.
    void InstallAdsHooks();
    // After a complete pass of the list: banner ads on.
    void OnSlowDeviceChecked() override;
    // Restores the stored ad-free period and answers the no-ads ownership for the settings rules.
    void InitNoAdsWithPurchaseManager();

    void InitDorixThemeManager();
    // The settings rules singleton; it schedules the local reminders on every pause.
    void InitGameSettingsUtils();
    void InitRandomAIName() override;
    void InitMenuObserver() override;
    void InitRateAppManager() override;
    void InitMutationHistoryManager();
    void InitProductManager() override;
    // The game's own step: touches the bank manager again (it exists already).
    void InitDorixBankManager();
    // Not in the list: the blocking spinner is made on its first use.
    void InitFullScreenLoading();
    // Not in the list: the level catalogue, made before the first screen needs it.
    void InitLevelManager();
    void InitLivesManager();
    // A player who connected before is logged in again once the social network is ready.
    Engine::Routine ReLoginToSocialNetwork();
    void InitIDFAManager() override;
    // Hands the consent manager its reader and content record, and may open the consent popup.
    void InitGDPR() override;
    void OnGDPRCanTrack(bool canTrack);

private:
    std::shared_ptr<Core::GDPR::IDFAManager> m_idfaManager;
    static inline bool m_appQuitting = false;
};
