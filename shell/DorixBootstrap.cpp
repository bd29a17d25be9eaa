/*
 * Boots the game on top of Core::Bootstrap: many steps only touch one singleton so that it exists,
 * while others join subsystems by installing callbacks. AmmendInitList changes the base's step
 * list, and OnStarted counts the session, installs the event feeds and pushes the first screen.
 * Features reach the advertising, consent and analytics code through static hooks, filled only
 * where they are still empty, so a second boot keeps what is there. Hooks that need a manager look
 * it up when called instead of storing a pointer. OnDestroyed removes the event feeds and the
 * consent subscription, but leaves the hooks set.
 */
#include "shell/DorixBootstrap.h"

#include "backend/MutationHistoryManager.h"
#include "backend/Server.h"
#include "backend/ServerObjectBase.h"
#include "core/BucketKeyTable.h"
#include "core/Debugger.h"
#include "core/DorixSaveManager.h"
#include "core/DorixSystems.h"
#include "core/SlowDeviceCheck.h"
#include "economy/BankManager.h"
#include "economy/DorixProducts.h"
#include "economy/DorixSubscriptionManager.h"
#include "economy/EconomyAnalytics.h"
#include "economy/LivesManager.h"
#include "economy/NoAdsWithPurchaseManager.h"
#include "economy/ProductManager.h"
#include "economy/QuestGameEvents.h"
#include "economy/QuestRewards.h"
#include "economy/QuestSystemTarvo.h"
#include "economy/RewardedVideos.h"
#include "economy/StartingCoins.h"
#include "economy/XPGameRewards.h"
#include "engagement/DorixRateAppManager.h"
#include "engagement/FacebookAuth.h"
#include "engagement/MenuObserver.h"
#include "engagement/PopupDailyBonus.h"
#include "engagement/PopupShareMoment.h"
#include "engagement/RandomAINameManager.h"
#include "engine/Resources.h"
#include "gameplay/LevelManager.h"
#include "monetisation/AdEvents.h"
#include "monetisation/AdsManager.h"
#include "monetisation/AppsFlyerProvider.h"
#include "monetisation/CrossPromotionInterstitialPopup.h"
#include "monetisation/CrossPromotionLocations.h"
#include "monetisation/CrossPromotionManager.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/GDPREvents.h"
#include "monetisation/GDPRManager.h"
#include "platform/GameAnalyticsSdk.h"
#include "platform/SocialNetwork.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/DorixServer.h"
#include "settings/GameSettingsUtils.h"
#include "settings/SettingsHooks.h"
#include "shell/DorixScreenManager.h"
#include "shell/FullScreenLoading.h"

#include <variant>
#include <vector>

void DorixBootstrap::Init() {
    Core::Bootstrap::Init();
    Platform::GameAnalyticsSdk::Initialize(GAME_ANALYTICS_KEY);
}

// Edits the step list by position: push_back runs a step last, while InsertBefore takes the anchor
// step first and the new step second. The order of the arguments decides what runs first, so
// swapping them would look for the wrong anchor.
void DorixBootstrap::AmmendInitList() {
    m_initList.push_back(Action<&DorixBootstrap::InitGameSettingsUtils>(this));
    // The no-ads manager comes ahead of the interstitial check, so the ownership hook and the
    // manager are in place when that step runs.
    InsertBefore(Action<&DorixBootstrap::InitAdsCanShowInterstitial>(this),
                 Action<&DorixBootstrap::InitNoAdsWithPurchaseManager>(this));
    InsertBefore(Action<&DorixBootstrap::InitScreenManager>(this),
                 Action<&DorixBootstrap::InitMutationHistoryManager>(this));
    InsertBefore(Action<&DorixBootstrap::InitInventoryItemManager>(this),
                 Action<&DorixBootstrap::InitDorixBankManager>(this));
    // Anchored on a step that is never in the list, so this insertion never happens: the theme
    // manager is created by the save-store step instead.
    InsertBefore(Action<&DorixBootstrap::InitMappingsShouldNowBeSet>(this),
                 Action<&DorixBootstrap::InitDorixThemeManager>(this));
}

// Pairs the steps this class adds with readable names, after the ones the base already names. A
// step added in AmmendInitList needs its own entry here, since the base list cannot know it.
std::vector<Core::Bootstrap::NamedAction> DorixBootstrap::NamedInitActions() {
    std::vector<NamedAction> named = Bootstrap::NamedInitActions();
    named.push_back(
        {"InitNoAdsWithPurchaseManager", Action<&DorixBootstrap::InitNoAdsWithPurchaseManager>(this)});
    named.push_back(
        {"InitMutationHistoryManager", Action<&DorixBootstrap::InitMutationHistoryManager>(this)});
    named.push_back({"InitBankManager (game)", Action<&DorixBootstrap::InitDorixBankManager>(this)});
    named.push_back({"InitDorixThemeManager", Action<&DorixBootstrap::InitDorixThemeManager>(this)});
    named.push_back({"InitGameSettingsUtils", Action<&DorixBootstrap::InitGameSettingsUtils>(this)});
    return named;
}

// The order counts: the slow-device check is off before the advertising manager is first touched,
// and the manager is touched before the hooks and the banner switch use it.
void DorixBootstrap::InitAdsManager() {
    CheckProjectEnableSlowDeviceCheck();
    Core::Ads::AdsManager::Instance()->Touch();
    InstallAdsHooks();
    SetupBannerAdsEnabled();
    SetupLoadInterstitial();
}

void DorixBootstrap::CheckProjectEnableSlowDeviceCheck() {
    Core::Utils::SlowDeviceCheck::Disable();
}

void DorixBootstrap::SetupBannerAdsEnabled() {
    if (Core::Ads::AdsManager* ads = Core::Ads::AdsManager::Instance()) {
        ads->EnableBannerAds(true);
    }
}

// Makes the same call as SetupBannerAdsEnabled, so banners end up enabled even if something
// switched them off between the two.
void DorixBootstrap::OnSlowDeviceChecked() {
    if (Core::Ads::AdsManager* ads = Core::Ads::AdsManager::Instance()) {
        ads->EnableBannerAds(true);
    }
}

// Fills each hook on its own, so a test can replace one and still get the real versions of the
// others. The lambdas capture no manager and must handle its absence at the time of the call.
void DorixBootstrap::InstallAdsHooks() {
    using Core::Ads::AdsManager;
    // Hooks a test set already are left as they are.
    Tarvo::SettingsHooks& hooks = Tarvo::SettingsHooks::Current();
    if (!hooks.adsEnabled) {
        hooks.adsEnabled = [] {
            // IsInitialized is asked first, so this query reaches Instance only when a manager
            // exists. With none, ads count as enabled, whereas the free-time query below answers
            // false.
            AdsManager* ads = AdsManager::IsInitialized() ? AdsManager::Instance() : nullptr;
            return ads == nullptr || ads->GetAdsEnabled();
        };
    }
    if (!hooks.doesUserHaveFreeAdTime) {
        hooks.doesUserHaveFreeAdTime = [] {
            AdsManager* ads = AdsManager::IsInitialized() ? AdsManager::Instance() : nullptr;
            return ads != nullptr && ads->DoesUserHaveFreeAdTime();
        };
    }
    if (!hooks.setInterstitialGate) {
        // The gate is moved into the manager; if there is no manager at that moment, it is dropped
        // and not kept for later.
        hooks.setInterstitialGate = [](std::function<bool(const std::string&)> gate) {
            if (AdsManager* ads = AdsManager::Instance()) {
                ads->SetCanShowIntersitialAtLocationDelegate(std::move(gate));
            }
        };
    }
    // One member stands for the whole clock: when giveFreeNoAdsTime is empty, all three functions
    // are replaced together. A test that supplies a clock must therefore set this member, or its
    // other two are overwritten.
    if (!NoAdsWithPurchaseManager::GetAdFreeClock().giveFreeNoAdsTime) {
        NoAdsWithPurchaseManager::SetAdFreeClock({
            [](std::int64_t ms) {
                if (AdsManager* ads = AdsManager::Instance()) {
                    ads->GiveFreeNoAdsTime(ms);
                }
            },
            [] {
                AdsManager* ads = AdsManager::Instance();
                // Without a manager the stored time reads as 0. The explicit 64-bit zero gives
                // both branches of the conditional the same type.
                return ads != nullptr ? ads->GetFreeNoAdsTime() : std::int64_t{0};
            },
            [](std::int64_t endTime) {
                if (AdsManager* ads = AdsManager::Instance()) {
                    ads->SetFreeNoAdsTime(endTime);
                }
            },
        });
    }
    if (!RewardedVideos::CanShowUserRequestedAd) {
        RewardedVideos::CanShowUserRequestedAd = [](const std::string& location) {
            AdsManager* ads = AdsManager::Instance();
            return ads != nullptr && ads->CanShowUserRequestedAd(location);
        };
    }
    if (!RewardedVideos::ShowUserRequestedAd) {
        RewardedVideos::ShowUserRequestedAd = [](std::function<void(RewardedVideos::VideoResult)> onFinish,
                                                 const std::string& location) {
            AdsManager* ads = AdsManager::Instance();
            // The caller still gets an answer when there is no manager: onFinish runs at once with
            // Failed, before this function returns, so callers must be ready for a synchronous
            // callback.
            if (ads == nullptr) {
                if (onFinish) {
                    onFinish(RewardedVideos::VideoResult::Failed);
                }
                return;
            }
            ads->ShowUserRequestedAd(
                [onFinish = std::move(onFinish)](AdsManager::VideoResult result) {
                    if (onFinish) {
                        // The two result enums are converted by number, not by name: a result
                        // whose value is 1 arrives as the RewardedVideos value 1. Both enums must
                        // keep the same values in the same order, or outcomes are silently mixed
                        // up.
                        onFinish(static_cast<RewardedVideos::VideoResult>(static_cast<int>(result)));
                    }
                },
                location);
        };
    }
    // The economy's screens hear availability through their own event.
    static const char s_availabilityOwner = 0;
    // The address of the static char serves as the delegate's owner, since a plain lambda has no
    // object to be identified by. Being static, it stays the same across boots, so the unsubscribe
    // below names the same owner as an earlier subscription.
    const auto forward = Core::Events::Delegate<bool>::FromFunction(
        &s_availabilityOwner, [](bool available) { RewardedVideos::AvailabilityChanged.Send(available); });
    Core::Events::AdEvents::RewardAdAvailability.Unsubscribe(forward);
    Core::Events::AdEvents::RewardAdAvailability.Subscribe(forward);
}

// Runs as the default initialiser of m_gdprData, so each boot object starts with its own copy of
// this record. It is static because it needs nothing from the object under construction.
Core::GDPR::GDPRData DorixBootstrap::DefaultGDPRData() {
    Core::GDPR::GDPRData data;
    data.titleKey = "GDPR.Title";
    data.footerKey = "GDPR.Footer";
    data.revokeConsentAndroidKey = "GDPR.RevokeConsent";
    data.revokeConsentIosKey = "GDPR.RevokeConsent";
    data.bodyLinks.push_back({"GDPR.Body", "GDPR.BodyNoTracking", "GDPR.PrivacyPolicyLink", ""});
    data.version = "gdpr_v1";
    data.privacyPolicyVersion = "privacy_policy_v1";
    return data;
}

// Does nothing while the attribution provider does not exist; a change sent before then is not
// stored here.
void DorixBootstrap::OnGDPRCanTrack(bool canTrack) {
    if (Core::Analytics::AppsFlyerProvider::IsInitialized()) {
        if (auto* attribution = Core::Analytics::AppsFlyerProvider::Instance()) {
            attribution->CheckGDPRState(canTrack);
        }
    }
}

// Must run before InitGDPR, which hands this pointer to the consent manager and would otherwise
// pass a null one.
void DorixBootstrap::InitIDFAManager() {
    m_idfaManager = std::make_shared<Core::GDPR::IDFAManager>();
}

// Connects everything that depends on consent before CheckGPDR runs at the end. Without a consent
// manager it returns early, and then neither the hooks nor the subscription are installed.
void DorixBootstrap::InitGDPR() {
    Core::GDPR::GDPRManager* gdpr = Core::GDPR::GDPRManager::Instance();
    if (gdpr == nullptr) {
        return;
    }
    // Hooks a test set already are left as they are.
    Tarvo::SettingsHooks& hooks = Tarvo::SettingsHooks::Current();
    if (!hooks.hasAnsweredGDPR) {
        hooks.hasAnsweredGDPR = [] {
            auto* manager = Core::GDPR::GDPRManager::Instance();
            // No manager counts as not answered, and the consent hook below likewise as not given,
            // so a missing manager never reads as permission.
            return manager != nullptr && manager->HasAnsweredGDPR();
        };
    }
    if (!hooks.hasGivenConsent) {
        hooks.hasGivenConsent = [] {
            auto* manager = Core::GDPR::GDPRManager::Instance();
            return manager != nullptr && manager->HasGivenConsent();
        };
    }
    if (!Core::Analytics::AppsFlyerProvider::HasConsentView()) {
        Core::Analytics::AppsFlyerProvider::SetConsentView({
            [] {
                auto* manager = Core::GDPR::GDPRManager::Instance();
                // A missing manager means the rules are taken to apply, the cautious choice. The
                // next two answers go through the hooks and not the manager, so a test's
                // replacements are seen here too.
                return manager == nullptr || manager->DoesGDPRApply();
            },
            [] { return Tarvo::SettingsHooks::Current().HasAnsweredGDPR(); },
            [] { return Tarvo::SettingsHooks::Current().HasGivenConsent(); },
        });
    }
    // The attribution provider follows every change of can-track, not only the one at its start.
    // The attribution provider follows every change of can-track, not only the one at its start.
    Core::GDPR::GDPREvents::GDPRCanTrackEvent.Unsubscribe<&DorixBootstrap::OnGDPRCanTrack>(this);
    // The subscription holds this object, so OnDestroyed has to remove it before the object goes
    // away.
    Core::GDPR::GDPREvents::GDPRCanTrackEvent.Subscribe<&DorixBootstrap::OnGDPRCanTrack>(this);
    gdpr->SetIDFAManager(m_idfaManager);
    // The reader finds the boot object at each call instead of capturing this, so it yields an
    // empty optional once there is no boot object, not a dangling pointer.
    gdpr->SetDataSource([] {
        DorixBootstrap* boot = DorixBootstrap::Instance();
        return boot != nullptr ? boot->GetGDPRData() : std::optional<Core::GDPR::GDPRData>{};
    });
    gdpr->SetGDPRData(m_gdprData);
    // Comes last because it may open the popup, which needs the content record, and because the
    // can-track subscriber must already be listening.
    gdpr->CheckGPDR();
}

void DorixBootstrap::InitRateAppManager() {
    // The game's class, before anything asks the generic rating manager.
    DorixRateAppManager::Instance()->Touch();
}

void DorixBootstrap::InitRandomAIName() {
    Core::Utils::RandomAINameManager::Instance()->Touch();
}

void DorixBootstrap::InitMenuObserver() {
    MenuObserver::Instance()->Touch();
}

// Both hooks end in the same Dispatcher::SendEvent call; they differ only in how the parameters
// arrive and are turned into its list.
void DorixBootstrap::AssignEventsToAnalyticsHandler() {
    // A hook set already (a test listening) is left as it is.
    if (!EconomyAnalytics::Send) {
        EconomyAnalytics::Send = [](const std::string& event, const EconomyAnalytics::Params& params) {
            std::vector<Core::Analytics::Dispatcher::Param> list;
            list.reserve(params.size());
            for (const auto& [name, value] : params) {
                // The economy's values are variants, so visit builds a JsonValue from whichever
                // type is held. Any new type added to the variant must be one a JsonValue can be
                // made from.
                list.emplace_back(name, std::visit([](const auto& v) { return JsonValue(v); }, value));
            }
            Core::Analytics::Dispatcher::SendEvent(event, list);
        };
    }
    // This return ends the whole method, so a further hook belongs above it, or it would be
    // skipped whenever the share hook is already set.
    if (Dorix::PopupShareMoment::HasAnalyticsHook()) {
        return;
    }
    Dorix::PopupShareMoment::SetAnalyticsHook([](const std::string& event, const JsonTable& parameters) {
        std::vector<Core::Analytics::Dispatcher::Param> list;
        list.reserve(parameters.Size());
        for (const auto& [name, value] : parameters) {
            // These values come from a JsonTable and need no conversion, unlike the variants
            // above.
            list.emplace_back(name, value);
        }
        Core::Analytics::Dispatcher::SendEvent(event, list);
    });
}

void DorixBootstrap::InitDebugger() {
    Core::Debugging::Debugger::Init(DorixSystems::MAX_SYSTEMS);
}

void DorixBootstrap::InitSaveDataManager() {
    // Through the game's accessor, so the store is created as the game's class before anything
    // reads a saved value.
    if (DorixSaveManager* saves = DorixSaveManager::Instance()) {
        saves->Touch();
    }
}

void DorixBootstrap::InitServer() {
    // Created as the game's class before anything reaches the generic client.
    DorixServer::Instance()->BootStrap();
}

void DorixBootstrap::InitGameSettings() {
    DorixGameSettingsManager::Instance()->GetGameSettings();
}

void DorixBootstrap::InitMappingsShouldNowBeSet() {
    Tarvo::ServerObjectBase::SetAllMappingsShouldNowBeCreated(true);
}

void DorixBootstrap::InitGameSettingsUtils() {
    GameSettingsUtils::Instance()->Touch();
}

void DorixBootstrap::InitMutationHistoryManager() {
    Tarvo::MutationHistoryManager::Instance()->Touch();
}

// Ownership of the product list passes to the manager through the unique_ptr.
void DorixBootstrap::InitProductManager() {
    // The product ids are the game's; the inventory step is the base one (it touches the manager).
    Tarvo::Market::ProductManager::Instance()->RegisterProducts(std::make_unique<DorixProducts>());
}

void DorixBootstrap::InitDorixBankManager() {
    Tarvo::Market::BankManager::Instance()->Touch();
}

void DorixBootstrap::InitDorixThemeManager() {
    // The template is optional: with no path set, nothing is instantiated.
    if (!m_themeManagerTemplate.empty()) {
        Engine::Resources::Instantiate(m_themeManagerTemplate);
    }
}

// Runs the base's part first, then works in a fixed order: session counters, managers, social
// login, event feeds, quests and finally the first screen. The screen comes last so that what it
// may ask for is already there.
void DorixBootstrap::OnStarted() {
    Core::Bootstrap::OnStarted();
    for (const char* counter :
         {SaveKeys::Stats::SESSIONS_PLAYED, SaveKeys::Stats::SESSIONS_PLAYED_THIS_VERSION,
          SaveKeys::Competition::XMAS_COMPETITION_SESSIONS_SINCE_STATS}) {
        // A missing counter reads as 0, so the first session stores 1; a stored 4 becomes 5.
        Core::Utils::SaveDataManager::SetInt(counter, Core::Utils::SaveDataManager::GetInt(counter, 0) + 1);
    }
    // Touched at each start until the gift flag is saved as true; after that, this step leaves the
    // coins manager alone.
    if (!Core::Utils::SaveDataManager::GetBool(SaveKeys::Bank::BANK_CURRENCY_GIFT_REGISTRATION, false)) {
        StartingCoins::Instance()->Touch();
    }
    InitLevelManager();
    InitLivesManager();
    // Both values default to 0, so a player who never connected is skipped, as is one whose banned
    // value is 1. The routine waits on its own, and the start carries on without it.
    if (Core::Utils::SaveDataManager::GetInt(SaveKeys::Facebook::FB_LOGGED_IN, 0) == 1 &&
        Core::Utils::SaveDataManager::GetInt(SaveKeys::Facebook::FB_BANNED, 0) != 1) {
        StartRoutine(ReLoginToSocialNetwork());
    }
    // The quests come from the back end's cache; the game's events feed them from now on.
    QuestGameEvents::Install();
    QuestRewards::Install();
    XPGameRewards::Install();
    // The quest system needs the server, so without one it is left out while the feeds above stay
    // installed.
    if (Tarvo::Server::IsInitialized()) {
        Tarvo::QuestSystemTarvo::Initialize();
    }
    // Runs are counted for the first daily roll, which comes from the second run on.
    PopupDailyBonus::RecordBoot();
    // The first screen: the start screen once the first-time tutorial is done, else the endless
    // game, where the tutorial runs.
    if (LevelManager::GetFTUECompeleted()) {
        DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);
    } else {
        // The level is chosen before the screen is pushed, so the gameplay screen finds the
        // endless level already set when it is created.
        LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
        DorixScreenManager::PushScreen(DorixScreenManager::GAMEPLAY_SCREEN, false);
    }
}

void DorixBootstrap::InitLevelManager() {
    LevelManager::Instance()->Touch();
}

void DorixBootstrap::InitSubscriptionManager() {
    // Through the game's accessor, so the manager is the game's class.
    DorixSubscriptionManager::Instance()->Touch();
}

void DorixBootstrap::InitLivesManager() {
    LivesManager::Instance()->Touch();
}

void DorixBootstrap::InitFullScreenLoading() {
    UI::FullScreenLoading::Instance()->Touch();
}

// Undoes OnStarted's feeds in the reverse of their install order, before the base tears down its
// own part. The debug file stream closes after everything else, so it is still open during that
// teardown.
void DorixBootstrap::OnDestroyed() {
    Core::GDPR::GDPREvents::GDPRCanTrackEvent.Unsubscribe<&DorixBootstrap::OnGDPRCanTrack>(this);
    // The game's event feeds installed at boot go with it, so nothing hears the board after the game.
    XPGameRewards::Uninstall();
    QuestRewards::Uninstall();
    QuestGameEvents::Uninstall();
    Core::Bootstrap::OnDestroyed();
    Core::Debugging::Debugger::CloseFileStream();
}

// Waits without a time limit: if the network never initialises, no login is tried. The second
// check avoids a repeat login when the network restored the session itself.
Engine::Routine DorixBootstrap::ReLoginToSocialNetwork() {
    co_await Engine::WaitUntil{[] { return Platform::SocialNetwork::IsInitialized(); }};
    if (!Platform::SocialNetwork::IsLoggedIn()) {
        FacebookAuth::TryReLogin();
    }
}

void DorixBootstrap::OnAppQuit() {
    // Replaces the singleton's quitting flag on purpose: the boot object handles quitting itself.
    m_appQuitting = true;
    // A swap left unanswered keeps neither account's social session.
    if (FacebookAuth::IsSwapAccountPopupPresent()) {
        Platform::SocialNetwork::LogOut();
    }
}

// Sets the ownership hook before touching the manager, so the question can already be answered
// while the manager starts. Without a product manager the answer is false.
void DorixBootstrap::InitNoAdsWithPurchaseManager() {
    // A hook a test set already is left as it is.
    Tarvo::SettingsHooks& hooks = Tarvo::SettingsHooks::Current();
    if (!hooks.hasPurchasedNoAds) {
        hooks.hasPurchasedNoAds = [] {
            auto* products = Tarvo::Market::ProductManager::Instance();
            return products != nullptr && products->HasPurchasedNoAds();
        };
    }
    NoAdsWithPurchaseManager::Instance()->Touch();
}

void DorixBootstrap::InitCrossPromotionManager() {
    Tarvo::CrossPromotionManager::Instance()->Touch();
}

void DorixBootstrap::InitCrossPromotionInterstitialsAndBanners() {
    // The promotion banner is never connected to the advertising manager, so it has no placement here.
    CrossPromotionInterstitialPopup::ConfigureCrossPromotionAds(CrossPromotionLocations::INTERSTITIAL,
                                                                CrossPromotionLocations::BOOT_INTERS);
}
