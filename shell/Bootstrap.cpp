/*
 * Drives start-up as a list of delegates that is built, adjusted by a subclass, then run from
 * first to last inside OnCreated. A few steps, the server among them, run ahead of the list so
 * that listed steps such as analytics can use them. After that the object reacts to engine
 * callbacks: the first start, frames, pauses and destruction. The session start time and the flag
 * for a seen return link the start and pause callbacks, so that a launch and a later return to the
 * foreground go through the same ProcessUnPause.
 */
#include "shell/Bootstrap.h"

#include "backend/PlayerHandler.h"
#include "backend/Server.h"
#include "core/AppDelegateMerrow.h"
#include "core/Date.h"
#include "core/Debugger.h"
#include "core/DeviceSettingsManager.h"
#include "core/LocalPushNotification.h"
#include "core/SaveDataManager.h"
#include "core/SharedSystems.h"
#include "core/WebImage.h"
#include "economy/BankManager.h"
#include "economy/InventoryItemManager.h"
#include "economy/ProductManager.h"
#include "economy/SubscriptionManager.h"
#include "engagement/SnapShot.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "monetisation/AppsFlyerProvider.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/Events.h"
#include "monetisation/Handler.h"
#include "monetisation/TarvoAnalyticUAEvents.h"
#include "monetisation/UseStatsManager.h"
#include "platform/AppEventLogger.h"
#include "platform/DevicePermissions.h"
#include "platform/SocialNetwork.h"
#include "settings/GameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "shell/AudioManager.h"
#include "shell/GeneralEvents.h"
#include "shell/HapticFeedbackManager.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"

#include <algorithm>
#include <optional>
#include <string>

namespace Core {

// The first session is measured from here; OnAppPause moves the start forward on each return to
// the foreground.
void Bootstrap::Init() {
    m_sessionLaunchedTime = Utils::Date::GetEpochTimeMills();
}

// The base call comes first because it decides whether this object survives as the single
// instance. The list is complete before anything runs, so AmmendInitList can still change it, but
// the steps called by name here are outside the list: InsertBefore cannot place an action ahead of
// them. A subclass changes those by overriding them.
void Bootstrap::OnCreated() {
    SingletonBehaviour::OnCreated();
    if (IsBeingDestroyed() || IsDestroyed()) {
        return; // a second boot object removed itself
    }
    GenerateInitList();
    AmmendInitList();
    InitDebugger();
    InitUnversionedClass();
    InitFacebook();
    InitServer();
    InitMappingsShouldNowBeSet();
    RunInitList();
}

// Clearing first means a second call rebuilds the list instead of doubling it. Position is the
// only way a dependency is expressed: the ads manager step stands before the one that hands over
// its interstitial gate, and the subscription manager before its pop-up. Steps that are empty here
// still serve as anchors for InsertBefore and as override points, since the bound methods are
// virtual.
void Bootstrap::GenerateInitList() {
    m_initList.clear();
    // The base list, in its order.
    m_initList.push_back(StaticAction<&Localisation::TextManager::Initialize>());
    m_initList.push_back(Action<&Bootstrap::InitGameSettings>(this));
    m_initList.push_back(Action<&Bootstrap::InitPlayerHandler>(this));
    m_initList.push_back(Action<&Bootstrap::InitSaveDataManager>(this));
    m_initList.push_back(Action<&Bootstrap::InitIDFAManager>(this));
    m_initList.push_back(Action<&Bootstrap::InitThemeManager>(this));
    m_initList.push_back(Action<&Bootstrap::InitMenuObserver>(this));
    m_initList.push_back(Action<&Bootstrap::InitRateAppManager>(this));
    m_initList.push_back(Action<&Bootstrap::InitCrossPromotionManager>(this));
    m_initList.push_back(Action<&Bootstrap::InitHapticFeedback>(this));
    m_initList.push_back(StaticAction<&Audio::AudioManager::Instantiate>());
    m_initList.push_back(Action<&Bootstrap::InitAppDelegateMerrow>(this));
    m_initList.push_back(Action<&Bootstrap::InitCrossPromotionInterstitialsAndBanners>(this));
    m_initList.push_back(Action<&Bootstrap::InitAnalytics>(this));
    m_initList.push_back(Action<&Bootstrap::InitNotifications>(this));
    m_initList.push_back(Action<&Bootstrap::InitAdsManager>(this));
    m_initList.push_back(Action<&Bootstrap::InitAdsCanShowInterstitial>(this));
    m_initList.push_back(Action<&Bootstrap::InitProductManager>(this));
    m_initList.push_back(Action<&Bootstrap::InitBankManager>(this));
    m_initList.push_back(Action<&Bootstrap::InitDeviceSettingsManager>(this));
    m_initList.push_back(Action<&Bootstrap::InitScreenManager>(this));
    m_initList.push_back(Action<&Bootstrap::InitInventoryItemManager>(this));
    m_initList.push_back(Action<&Bootstrap::InitUseStats>(this));
    m_initList.push_back(Action<&Bootstrap::InitGDPR>(this));
    m_initList.push_back(Action<&Bootstrap::InitAppsFlyer>(this));
    m_initList.push_back(Action<&Bootstrap::InitTenjin>(this));
    m_initList.push_back(Action<&Bootstrap::SendBootUAEvents>(this));
    m_initList.push_back(Action<&Bootstrap::InitClientAB>(this));
    m_initList.push_back(Action<&Bootstrap::InitSubscriptionManager>(this));
    m_initList.push_back(Action<&Bootstrap::InitRandomAIName>(this));
    m_initList.push_back(Action<&Bootstrap::TryShowBootSubscriptionPopUp>(this));
}

// Pairs each base action with a printable name. It has to be kept in step with GenerateInitList by
// hand: an action added there but not here still runs, but InitListNames shows it as "?". An
// override should start from this result and append its own entries, or the base names are lost.
std::vector<Bootstrap::NamedAction> Bootstrap::NamedInitActions() {
    return {
        {"Core.Localisation.TextManager.Initialize", StaticAction<&Localisation::TextManager::Initialize>()},
        {"InitGameSettings", Action<&Bootstrap::InitGameSettings>(this)},
        {"InitPlayerHandler", Action<&Bootstrap::InitPlayerHandler>(this)},
        {"InitSaveDataManager", Action<&Bootstrap::InitSaveDataManager>(this)},
        {"InitIDFAManager", Action<&Bootstrap::InitIDFAManager>(this)},
        {"InitThemeManager", Action<&Bootstrap::InitThemeManager>(this)},
        {"InitMenuObserver", Action<&Bootstrap::InitMenuObserver>(this)},
        {"InitRateAppManager", Action<&Bootstrap::InitRateAppManager>(this)},
        {"InitCrossPromotionManager", Action<&Bootstrap::InitCrossPromotionManager>(this)},
        {"InitHapticFeedback", Action<&Bootstrap::InitHapticFeedback>(this)},
        {"Core.Audio.AudioManager.Instantiate", StaticAction<&Audio::AudioManager::Instantiate>()},
        {"InitAppDelegateMerrow", Action<&Bootstrap::InitAppDelegateMerrow>(this)},
        {"InitCrossPromotionInterstitialsAndBanners",
         Action<&Bootstrap::InitCrossPromotionInterstitialsAndBanners>(this)},
        {"InitAnalytics", Action<&Bootstrap::InitAnalytics>(this)},
        {"InitNotifications", Action<&Bootstrap::InitNotifications>(this)},
        {"InitAdsManager", Action<&Bootstrap::InitAdsManager>(this)},
        {"InitAdsCanShowInterstitial", Action<&Bootstrap::InitAdsCanShowInterstitial>(this)},
        {"InitProductManager", Action<&Bootstrap::InitProductManager>(this)},
        {"InitBankManager", Action<&Bootstrap::InitBankManager>(this)},
        {"InitDeviceSettingsManager", Action<&Bootstrap::InitDeviceSettingsManager>(this)},
        {"InitScreenManager", Action<&Bootstrap::InitScreenManager>(this)},
        {"InitInventoryItemManager", Action<&Bootstrap::InitInventoryItemManager>(this)},
        {"InitUseStats", Action<&Bootstrap::InitUseStats>(this)},
        {"InitGDPR", Action<&Bootstrap::InitGDPR>(this)},
        {"InitAppsFlyer", Action<&Bootstrap::InitAppsFlyer>(this)},
        {"InitTenjin", Action<&Bootstrap::InitTenjin>(this)},
        {"SendBootUAEvents", Action<&Bootstrap::SendBootUAEvents>(this)},
        {"InitClientAB", Action<&Bootstrap::InitClientAB>(this)},
        {"InitSubscriptionManager", Action<&Bootstrap::InitSubscriptionManager>(this)},
        {"InitRandomAIName", Action<&Bootstrap::InitRandomAIName>(this)},
        {"TryShowBootSubscriptionPopUp", Action<&Bootstrap::TryShowBootSubscriptionPopUp>(this)},
    };
}

// Looks up each listed action by delegate equality, not by position, so the names follow the
// list's real order even after a subclass has inserted steps. An action listed twice gives its
// name twice.
std::vector<std::string> Bootstrap::InitListNames() {
    const std::vector<NamedAction> named = NamedInitActions();
    std::vector<std::string> names;
    for (const InitAction& action : m_initList) {
        const auto it = std::find_if(named.begin(), named.end(),
                                     [&](const NamedAction& entry) { return entry.action == action; });
        names.emplace_back(it != named.end() ? it->name : "?");
    }
    return names;
}

void Bootstrap::RunInitList() {
    // An action that throws stops the pass: the rest of the list does not run.
    for (const InitAction& action : m_initList) {
        action();
    }
    // Subscribed after the loop, so a pass cut short by an exception leaves this handler
    // unattached. An event sent while the list is still running does not reach it either.
    Events::GeneralEvents::SlowDeviceChecked.Subscribe<&Bootstrap::OnSlowDeviceChecked>(this);
}

// With no bridge, the memory warning is not subscribed to either, so OnMemoryWarning is then not
// called through this event.
void Bootstrap::InitAppDelegateMerrow() {
    if (AppDelegateMerrow* bridge = AppDelegateMerrow::Instance()) {
        bridge->SetReadyForMessages();
        AppDelegateMerrow::ReceivedMemoryWarning.Subscribe<&Bootstrap::OnMemoryWarning>(this);
    }
}

// The handlers are bound to this object while the events are static and outlive it. Without these
// calls a later event would reach a destroyed object. Any new subscription made during boot needs
// its counterpart here.
void Bootstrap::OnDestroyed() {
    SingletonBehaviour::OnDestroyed();
    Events::GeneralEvents::SlowDeviceChecked.Unsubscribe<&Bootstrap::OnSlowDeviceChecked>(this);
    AppDelegateMerrow::ReceivedMemoryWarning.Unsubscribe<&Bootstrap::OnMemoryWarning>(this);
}

void Bootstrap::OnMemoryWarning() {
    Engine::Resources::UnloadUnusedAssets();
    ::UI::SnapShot::ReleaseMemory();
    // Pictures still shown keep their own references; only the cache's hold on them goes.
    Utils::WebImage::ClearCache();
}

// Uses the first match of the anchor. With the list A, B, C, inserting X before B gives A, X, B,
// C; inserting Y before B after that gives A, X, Y, B, C, so repeated inserts keep their call
// order. Call it before RunInitList starts: an insert during the pass can invalidate the iterators
// of the running loop.
void Bootstrap::InsertBefore(const InitAction& anchor, const InitAction& action) {
    const auto it = std::find(m_initList.begin(), m_initList.end(), anchor);
    if (it != m_initList.end()) {
        m_initList.insert(it, action);
    }
}

// Compares delegates, so the same method bound to a different object counts as a different action.
bool Bootstrap::Contains(const InitAction& action) const {
    return std::find(m_initList.begin(), m_initList.end(), action) != m_initList.end();
}

void Bootstrap::InitServer() {
    Tarvo::Server::Instance()->Touch();
}

void Bootstrap::InitFacebook() {
    using Platform::SocialNetwork;
    if (SocialNetwork::IsInitialized()) {
        SocialNetwork::ActivateApp();
        return;
    }
    SocialNetwork::Init(
        [] {
            // The callback also runs when initialisation did not succeed, so the state is asked
            // again here before activation is reported.
            if (SocialNetwork::IsInitialized()) {
                SocialNetwork::ActivateApp();
            } else {
                Engine::Log::Warning(FACEBOOK_INIT_FAILED);
            }
        },
        // The game stands still while the SDK's views cover it.
        [](bool shown) { Engine::Time::SetTimeScale(shown ? 1.0f : 0.0f); });
}

void Bootstrap::InitPlayerHandler() {
    PlayerHandler::Instance()->Touch();
}

void Bootstrap::InitGameSettings() {
    Tarvo::GameSettingsManager::Instance()->GetGameSettings();
}

void Bootstrap::InitDebugger() {
    Debugging::Debugger::Init(SharedSystems::MAX_SYSTEMS);
}

void Bootstrap::InitSaveDataManager() {
    if (Utils::SaveDataManager* saves = Utils::SaveDataManager::Instance()) {
        saves->Touch();
    }
}

void Bootstrap::InitThemeManager() {
    if (!m_themeManagerTemplate.empty()) {
        Engine::Resources::Instantiate(m_themeManagerTemplate);
    }
}

void Bootstrap::InitHapticFeedback() {
    Utils::HapticFeedbackManager::Instance()->Touch();
}

void Bootstrap::InitAdsCanShowInterstitial() {
    // The advertising manager takes the gate through this hook once it exists.
    if (const auto& setGate = Tarvo::SettingsHooks::Current().setInterstitialGate) {
        setGate(&Tarvo::GameSettingsManager::CanShowInterstitialAtLocation);
    }
}

void Bootstrap::InitSubscriptionManager() {
    Tarvo::Market::SubscriptionManager::Instance()->Touch();
}

void Bootstrap::TryShowBootSubscriptionPopUp() {
    if (Tarvo::Market::SubscriptionManager* subscriptions = Tarvo::Market::SubscriptionManager::Instance()) {
        subscriptions->TryShowFullScreenPopUp();
    }
}

void Bootstrap::InitNotifications() {
    LocalPushNotification::CancelAllLocalNotifications();
}

void Bootstrap::InitAnalytics() {
    // Stays empty when there is no server or its player id is an empty string, so the handler can
    // tell "no user yet" from a real id. This relies on InitServer having run before the list.
    std::optional<std::string> userId;
    if (Tarvo::Server* server = Tarvo::Server::Instance()) {
        if (const std::string& id = server->AuthDetails().GetAuthPlayerId(); !id.empty()) {
            userId = id;
        }
    }
    Analytics::Handler::Initialize(userId);
    // Comes after Initialize, so an override can assign events to a handler that is already set
    // up.
    AssignEventsToAnalyticsHandler();
}

void Bootstrap::InitUseStats() {
    UseStatsManager::Instance()->Touch();
}

void Bootstrap::InitAppsFlyer() {
    Analytics::AppsFlyerProvider::Instance()->Touch();
}

// Runs once for each return to the foreground, the launch included. The sessions event is tried
// before the time-spent count begins; OnAppPause ends that count when the game leaves the
// foreground.
void Bootstrap::ProcessUnPause() {
    Tarvo::AnalyticUAEvents::TryToSendEventYSessionsInXHours();
    Tarvo::AnalyticUAEvents::BeginYTimeSpentInXHours();
    if (Platform::AppEventLogger::IsInitialized()) {
        Platform::AppEventLogger::ActivateApp();
    }
}

void Bootstrap::InitProductManager() {
    Tarvo::Market::ProductManager::Instance()->Touch();
}

void Bootstrap::InitBankManager() {
    Tarvo::Market::BankManager::Instance()->Touch();
}

void Bootstrap::InitInventoryItemManager() {
    Tarvo::Market::InventoryItemManager::Instance()->Touch();
}

void Bootstrap::InitDeviceSettingsManager() {
    Utils::DeviceSettingsManager::Instance()->Touch();
}

// The screen manager is given a root even when the scene has no canvas object, in which case that
// root is null.
void Bootstrap::InitScreenManager() {
    Engine::GameObject* canvasObject = m_canvas.Get();
    UI::ScreenManager::Instance()->SetRootCanvas(
        canvasObject != nullptr ? canvasObject->GetComponent<Engine::Canvas>() : nullptr);
}

void Bootstrap::OnStarted() {
    SingletonBehaviour::OnStarted();
    // The launch's "not paused" report came before this object existed; the launch still counts
    // as a return to the foreground.
    if (!m_returnSeen && !Engine::Application::IsPaused()) {
        // If OnAppPause(false) arrived before this point, the flag is already set and the launch
        // is not counted twice. If the application is paused at this moment, the flag stays clear
        // and the coming OnAppPause(false) does the work instead.
        m_returnSeen = true;
        ProcessUnPause();
    }
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    // Without the device settings (the manager is gone while the application quits) the platform is
    // asked directly below.
    Utils::DeviceSettingsManager* manager = Utils::DeviceSettingsManager::Instance();
    Utils::DeviceSettings* device = manager != nullptr ? manager->Settings() : nullptr;
    // A missing key reads as 0, meaning never asked. When the device settings already report the
    // permission, the key is left unset, so the question stays open for a later start should the
    // permission be gone by then.
    if (store.GetInt(PERMISSIONS_ASKED, 0) == 0 && (device == nullptr || !device->HasStoragePermission())) {
        // Stored before the request goes out, so the player is asked at most once, whatever the
        // answer and even if the game closes while the dialog is open.
        store.SetInt(PERMISSIONS_ASKED, 1);
        if (!Platform::DevicePermissions::HasPermission(WRITE_EXTERNAL_STORAGE)) {
            Platform::DevicePermissions::RequestPermission(WRITE_EXTERNAL_STORAGE);
        }
    }
}

void Bootstrap::OnFrame() {
    SingletonBehaviour::OnFrame();
    if (Engine::Input::GetKeyDown(Engine::Key::ESCAPE)) {
        Events::GeneralEvents::SendSystemBackPressedEvent();
    }
}

// The time since the last return decides whether a session is reported. With a start at 10000 ms,
// a pause at 11000 gives exactly 1000 and sends nothing, while a pause at 15000 sends a length of
// 5000. The times come from the epoch clock, so if it is set back during play the difference can
// be negative, and no event is sent.
void Bootstrap::OnAppPause(bool paused) {
    const int64_t now = Utils::Date::GetEpochTimeMills();
    if (paused) {
        if (now - m_sessionLaunchedTime > SESSION_LENGTH_MIN_MS) {
            Analytics::Dispatcher::SendEvent(Analytics::Events::SESSION_LENGTH,
                                             {{"start_time", m_sessionLaunchedTime},
                                              {"end_time", now},
                                              {"session_length", now - m_sessionLaunchedTime}});
        }
        // Closing the time count and flushing follow the session event, so that whatever it has
        // queued by then can leave with the flushes. This is done on pause because the system may
        // end a background application without another callback.
        Tarvo::AnalyticUAEvents::EndYTimeSpentInXHours();
        Analytics::Handler::FlushSession();
        // What is queued goes out now.
        if (Tarvo::Server::IsInitialized()) {
            if (Tarvo::Server* server = Tarvo::Server::Instance()) {
                server->FlushQueue();
            }
        }
        return;
    }
    // The start moves only on return, so time spent in the background is not part of the next
    // session's length.
    m_sessionLaunchedTime = now;
    m_returnSeen = true;
    ProcessUnPause();
}

} // namespace Core
