#pragma once

#include "core/BucketKeyTable.h"
#include "core/Event.h"
#include "core/SingletonBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Core {

// The boot object: brings the application up in one pass when it is created, before the first
// frame, by running an ordered list of initialisation actions; then turns the back key into the
// back event and tracks foreground sessions. Nothing here waits for the network.
class Bootstrap : public Utils::SingletonBehaviour<Bootstrap> {
public:
    using InitAction = Events::Delegate<>;

    static constexpr const char* PERMISSIONS_ASKED = SaveKeys::Plain::PERMISSIONS_ASKED;
    // A stay in the foreground this short is not reported as a session.
    static constexpr int64_t SESSION_LENGTH_MIN_MS = 1000;
    static constexpr const char* FACEBOOK_INIT_FAILED = "Failed to Initialize the Facebook SDK";
    static constexpr const char* WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";

    // Set in the scene.
    Engine::Ref<Engine::GameObject> m_canvas;
    std::string m_themeManagerTemplate;
    std::string m_abTestTemplate;

    const std::vector<InitAction>& InitList() const { return m_initList; }
    // The list's actions by name, in order; "?" for an action no class names.
    std::vector<std::string> InitListNames();
    int64_t SessionLaunchedTime() const { return m_sessionLaunchedTime; }
    bool IsSelectingABTests() const { return false; }

    static Bootstrap* Instance() { return SingletonBehaviour::Instance(); }

protected:
    void Init() override;
    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnAppPause(bool paused) override;
    void OnDestroyed() override;

    // Fills the list with the base actions in their order.
    void GenerateInitList();
    void RunInitList();
    // Inserts action right before anchor; skipped when the anchor is not in the list.
    void InsertBefore(const InitAction& anchor, const InitAction& action);
    bool Contains(const InitAction& action) const;

    template <auto Method, class T>
    static InitAction Action(T* target) {
        return InitAction::Bind<Method>(target);
    }
    // A static function as a step; each function has its own owner token, so steps compare by function.
    template <auto Function>
    static InitAction StaticAction() {
        static const char owner = 0;
        return InitAction::FromFunction(&owner, [] { Function(); });
    }

    struct NamedAction {
        const char* name;
        InitAction action;
    };
    // Every action the list may hold, with its name; a subclass adds its own.
    virtual std::vector<NamedAction> NamedInitActions();

    virtual void AmmendInitList() {}
    virtual void InitDebugger();
    virtual void InitUnversionedClass() {}
    virtual void InitClientAB() {}
    // Starts the social network's SDK, or reports an activation when it runs already.
    virtual void InitFacebook();
    virtual void InitSubscriptionManager();
    // The full-screen subscription offer, when its boot schedule says so.
    virtual void TryShowBootSubscriptionPopUp();
    virtual void InitServer();
    virtual void InitMappingsShouldNowBeSet() {}
    virtual void InitPlayerHandler();
    virtual void InitSaveDataManager();
    virtual void InitGameSettings();
    virtual void InitThemeManager();
    virtual void InitHapticFeedback();
    virtual void InitAnalytics();
    virtual void AssignEventsToAnalyticsHandler() {}
    virtual void InitUseStats();
    virtual void InitAppsFlyer();
    virtual void InitTenjin() {}
    virtual void SendBootUAEvents() {}
    // Hands the interstitial pacing rule to the advertising manager as its gate.
    virtual void InitAdsCanShowInterstitial();
    // Reminders only fire while the game is away; every start clears them.
    virtual void InitNotifications();
    // Steps whose managers this system does not have (the tracking-permission reader, the
    // cross-promotion list, the advertising manager, the consent manager) do nothing here; they keep
    // their places so the list runs in its order.
    virtual void InitIDFAManager() {}
    virtual void InitMenuObserver() {}
    virtual void InitRateAppManager() {}
    virtual void InitCrossPromotionManager() {}
    virtual void InitCrossPromotionInterstitialsAndBanners() {}
    virtual void InitAdsManager() {}
    virtual void InitGDPR() {}
    virtual void InitRandomAIName() {}
    virtual void InitProductManager();
    virtual void InitBankManager();
    virtual void InitInventoryItemManager();
    virtual void InitDeviceSettingsManager();
    // Tells the life-cycle bridge the game is ready for its messages; a memory warning then empties
    // the remote-image memory cache.
    virtual void InitAppDelegateMerrow();
    // After a complete pass of the list. Banner ads are turned on here once the advertising manager
    // exists.
    virtual void OnSlowDeviceChecked() {}
    // Creates the screen stack and hands it the root canvas.
    virtual void InitScreenManager();
    virtual void ProcessUnPause();

    void OnMemoryWarning();

    std::vector<InitAction> m_initList;
    int64_t m_sessionLaunchedTime = 0;
    bool m_returnSeen = false;
};

} // namespace Core
