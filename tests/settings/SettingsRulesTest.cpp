/*
 * Checks the rules that turn settings, saved values, hooks and elapsed time into decisions: may an
 * ad show, is an undo free, which reminders to schedule, how many levels to skip, which test group
 * applies. The fixture gives each test new singletons, empty hooks and an open save store. A test
 * then writes its inputs into the live settings, the store and the hooks, moves the manual clock
 * if time matters, and asks the rule. Since most of the rules read that shared state, the inputs
 * must be in place before the question.
 */
#include "backend/ClientAB.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "core/SingletonRegistry.h"
#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "gameplay/LevelManager.h"
#include "platform/LocalNotifications.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/GameSettingsUtils.h"
#include "settings/OnboardingLevelSkipExtensions.h"
#include "settings/SettingsHooks.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using AdSettings = TarvoObjects::GameSettings::AdSettings;
using InterstitialLocation = TarvoObjects::GameSettings::InterstitialLocation;
using Manager = Tarvo::GameSettingsManager;

namespace {

// The settings manager on its own (no back-end client, so no request is made) on the manual clock,
// with a save store in a temporary folder.
class SettingsRulesTest : public ::testing::Test {
protected:
    // The order matters: singletons from an earlier test are dropped first, and the path and the
    // store are set before anything asks for a manager, so managers created later read this test's
    // folder. Ad times are static and need their own reset.
    void SetUp() override {
        Engine::Application::ResetForTests();
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::Paths::SetPersistentDataPath(m_dir.Path());
        Engine::KeyValueStore::OpenCurrent(m_dir.Path());
        Manager::ResetAdTimes();
        Tarvo::SettingsHooks::Current() = {};
    }
    void TearDown() override {
        // Hooks go first because a test may have installed lambdas that refer to its local
        // variables, and those are already gone when this runs.
        Tarvo::SettingsHooks::Current() = {};
        Manager::ResetAdTimes();
        Engine::Application::ResetForTests();
        Core::Utils::SingletonRegistry::ResetAll();
        // Closed after the singletons are reset, so code that runs during the reset can still
        // reach the store.
        Engine::KeyValueStore::CloseCurrent();
        Engine::Paths::Reset();
    }
    // Returns the record the rules themselves read, so writing to it changes their answer. It is
    // looked up on each call, because a reset drops the manager and a kept reference would dangle.
    DorixServerObjects::DorixGameSettings& Settings() {
        return *DorixGameSettingsManager::Instance()->GetGameSettings();
    }

    // As a member it is created before SetUp and destroyed after TearDown, so the folder exists
    // for as long as the store is open.
    TestSupport::TempDir m_dir;
};

// The cool-down is in milliseconds, like the other times of the ad record.
std::shared_ptr<InterstitialLocation> Location(const char* name, bool canShow, std::int64_t cooldown) {
    auto entry = std::make_shared<InterstitialLocation>();
    entry->location = name;
    entry->canShow = canShow;
    entry->cooldown = cooldown;
    return entry;
}

// Start delays of 30 s, or 120 s on the first boot, then 60 s after a reward, 60 s after any
// interstitial, and 90 s at the default location. The location limit is longer than the global
// one, so there is a span where an ad may show in general but not there. "Closed" has no
// cool-down, so only its canShow flag can hold it back.
std::shared_ptr<AdSettings> PacedAds() {
    auto ad = std::make_shared<AdSettings>();
    ad->interstitialStartDelay = 30000;
    ad->firstTimeInterstitialStartDelay = 120000;
    ad->rewardAdInterstitialCooldown = 60000;
    ad->interstitialGlobalCoolDown = 60000;
    ad->interstitialLocationSettings =
        std::vector{Location("DefaultInterstitial", true, 90000), Location("Closed", false, 0)};
    return ad;
}

// Three states rather than two, because only an explicit refusal lengthens the global cool-down. A
// player who has not been asked is treated like one who agreed.
enum class Consent { NotAsked, Given, Refused };

struct PacingRow {
    const char* name;
    int boots;
    std::int64_t sinceStart; // ms of real time since start-up when the rule is asked
    // Milliseconds between the last reward ad and the moment of the question. Empty means no such
    // ad was shown, while 0 means it was shown at that very moment.
    std::optional<std::int64_t> rewardAgo;
    // An interstitial closed this long ago at "DefaultInterstitial" (sets the global time too).
    std::optional<std::int64_t> interstitialAgo;
    Consent consent;
    const char* location;
    // When false, the settings keep no ad record and the row tests what happens without one.
    bool adRecord;
    // The general answer and the one for the row's location. The second is the stricter: no row
    // allows the location while the general rule says no.
    bool any;
    bool atLocation;
};

TEST_F(SettingsRulesTest, ThePacingRuleHoldsEachThresholdOnTheManualClock) {
    // Well past both start delays, so in the rows that use it only the later limits can decide.
    const std::int64_t late = 600000;
    // Limits are tested at the exact value and one millisecond beyond, and each must be exceeded,
    // not just reached: 120000 ms on the first boot is too early and 120001 is enough. At 90000 ms
    // after an interstitial the global 60000 has passed but the location's 90000 has not, so the
    // answers differ. Without an ad record the general rule says yes and the location no, even
    // right after an ad.
    const PacingRow rows[] = {
        {"first boot, before the first-time delay",
         1,
         119999,
         {},
         {},
         Consent::NotAsked,
         "DefaultInterstitial",
         true,
         false,
         false},
        {"first boot, exactly the first-time delay",
         1,
         120000,
         {},
         {},
         Consent::NotAsked,
         "DefaultInterstitial",
         true,
         false,
         false},
        {"first boot, after the first-time delay",
         1,
         120001,
         {},
         {},
         Consent::NotAsked,
         "DefaultInterstitial",
         true,
         true,
         true},
        {"second boot, exactly the start delay",
         2,
         30000,
         {},
         {},
         Consent::NotAsked,
         "DefaultInterstitial",
         true,
         false,
         false},
        {"second boot, after the start delay",
         2,
         30001,
         {},
         {},
         Consent::NotAsked,
         "DefaultInterstitial",
         true,
         true,
         true},
        {"a reward within its cool-down",
         2,
         late,
         60000,
         {},
         Consent::NotAsked,
         "DefaultInterstitial",
         true,
         false,
         false},
        {"a reward past its cool-down",
         2,
         late,
         60001,
         {},
         Consent::NotAsked,
         "DefaultInterstitial",
         true,
         true,
         true},
        {"global cool-down passed, consent not asked",
         2,
         late,
         {},
         60001,
         Consent::NotAsked,
         "Other",
         true,
         true,
         false},
        {"global cool-down passed, consent given",
         2,
         late,
         {},
         60001,
         Consent::Given,
         "Other",
         true,
         true,
         false},
        {"global cool-down doubled after a refusal",
         2,
         late,
         {},
         120000,
         Consent::Refused,
         "Other",
         true,
         false,
         false},
        {"doubled cool-down passed", 2, late, {}, 120001, Consent::Refused, "Other", true, true, false},
        {"within the location's cool-down",
         2,
         late,
         {},
         90000,
         Consent::NotAsked,
         "DefaultInterstitial",
         true,
         true,
         false},
        {"past the location's cool-down",
         2,
         late,
         {},
         90001,
         Consent::NotAsked,
         "DefaultInterstitial",
         true,
         true,
         true},
        {"an unlisted location", 2, late, {}, {}, Consent::NotAsked, "Elsewhere", true, true, false},
        {"a location that may not show", 2, late, {}, {}, Consent::NotAsked, "Closed", true, true, false},
        {"locations match exactly",
         2,
         late,
         {},
         {},
         Consent::NotAsked,
         "defaultinterstitial",
         true,
         true,
         false},
        {"no ad settings at all", 1, 0, 0, 0, Consent::Refused, "DefaultInterstitial", false, true, false},
    };
    for (const PacingRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Run by hand so that each row starts from time zero with no ads remembered. The temporary
        // folder stays the same, which is why every row writes its own boot count below.
        TearDown();
        SetUp();
        Tarvo::SettingsHooks& hooks = Tarvo::SettingsHooks::Current();
        Core::Utils::SaveDataManager::SetInt(SaveKeys::UseStats::STATS_BOOT_COUNT, row.boots);
        // The consent is copied into the lambdas, so the hooks stay valid without referring to the
        // row.
        hooks.hasAnsweredGDPR = [consent = row.consent] { return consent != Consent::NotAsked; };
        hooks.hasGivenConsent = [consent = row.consent] { return consent == Consent::Given; };
        if (row.adRecord) {
            Settings().adSettings = PacedAds();
        }
        // Set again in each row because the reset built new settings. With 2 in place of the
        // default 1 a refusal becomes visible: 60000 * 2 = 120000 ms.
        Settings().gdpr->interstitialGlobalCoolDownNoConsentMultiplier = 2.0f;

        // The ads of the row happen at their times, oldest first, then the rule is asked.
        struct Event {
            std::int64_t at;
            std::function<void()> happen;
        };
        std::vector<Event> events;
        // Turns "this long ago" into a time since start-up: a reward 60000 ms before a question at
        // 600000 happens at 540000.
        if (row.rewardAgo) {
            events.push_back(
                {row.sinceStart - *row.rewardAgo, [] { Manager::UpdateLastRewardAdTime("Reward"); }});
        }
        if (row.interstitialAgo) {
            events.push_back({row.sinceStart - *row.interstitialAgo,
                              [] { Manager::UpdateLastInterstialAdTime("DefaultInterstitial"); }});
        }
        // The clock is only moved forward, so an event out of order would need a negative step.
        std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
        // Taken after the reset, with the start read before any step, so elapsed time counts from
        // this row's own start-up.
        Engine::ManualClock* clock = Engine::Time::GetManualClock();
        const double start = clock->MonotonicSeconds();
        for (const Event& event : events) {
            // Moves by what is still missing to the event, not by its full time. The clock reports
            // seconds as a double, so 0.5 is added to round to the nearest millisecond. If 540000
            // were cut to 539999, the next step would be one too long and turn "exactly at the
            // limit" into "past it".
            clock->AdvanceMillis(
                event.at - static_cast<std::int64_t>((clock->MonotonicSeconds() - start) * 1000.0 + 0.5));
            event.happen();
        }
        // Covers the rest of the way to the question, or the whole way when the row has no ads.
        clock->AdvanceMillis(row.sinceStart -
                             static_cast<std::int64_t>((clock->MonotonicSeconds() - start) * 1000.0 + 0.5));
        EXPECT_EQ(Manager::CanShowAnyInterstitial(), row.any);
        EXPECT_EQ(Manager::CanShowInterstitialAtLocation(row.location), row.atLocation);
    }
}

TEST_F(SettingsRulesTest, TheAndroidAdRecordWinsWhenPresent) {
    // A second boot selects the 30000 ms delay. On a first boot 120000 would apply and hide the
    // difference tested here.
    Core::Utils::SaveDataManager::SetInt(SaveKeys::UseStats::STATS_BOOT_COUNT, 2);
    Settings().adSettings = PacedAds();
    auto android = PacedAds();
    android->interstitialStartDelay = 50000;
    Settings().adSettingsAndroid = android;
    // 40000 ms lies between the two start delays: too early for the Android record's 50000, late
    // enough for the general 30000. The answer therefore shows which record was used, and removing
    // the Android one flips it at the same clock time.
    Engine::Time::GetManualClock()->AdvanceMillis(40000);
    EXPECT_FALSE(Manager::CanShowAnyInterstitial());
    Settings().adSettingsAndroid = nullptr;
    EXPECT_TRUE(Manager::CanShowAnyInterstitial());
}

TEST_F(SettingsRulesTest, FreeUndoForANoAdsOwnerFollowsTheFirstNoAdsVersion) {
    struct Row {
        bool owner;
        bool undo16;
        bool forever;
        const char* firstVersion;
        bool expected;
    };
    // Someone who does not own the purchase gets nothing, whatever the switches say. For an owner
    // noAdsGivesFreeUndo16 is enough by itself, even with no stored version. The other switch
    // depends on the version in which the purchase was first seen: 1.4.9 qualifies, while 1.5.2,
    // 1.6 and an empty version do not.
    const Row rows[] = {
        {false, true, true, "1.4.9", false},  {true, true, false, "", true},
        {true, false, false, "1.4.9", false}, {true, false, true, "1.4.9", true},
        {true, false, true, "1.5.2", false},  {true, false, true, "1.6", false},
        {true, false, true, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.firstVersion) + (row.owner ? " owner" : " not owner"));
        Tarvo::SettingsHooks::Current().hasPurchasedNoAds = [owner = row.owner] { return owner; };
        Settings().noAdsGivesFreeUndo16 = row.undo16;
        Settings().noAdsGivesFreeUndoForever = row.forever;
        Core::Utils::SaveDataManager::SetString(SaveKeys::BootStrap::FIRST_NO_ADS_VERSION_KEY,
                                                row.firstVersion);
        EXPECT_EQ(GameSettingsUtils::ShouldGiveFreeUndo(), row.expected);
    }
}

TEST_F(SettingsRulesTest, TheAdSwitchesFollowTheAdsFlagAndFreeAdTime) {
    bool adsEnabled = true;
    bool freeTime = false;
    // Captured by reference so that changing the local flags below changes the hooks' answers
    // without installing them again.
    Tarvo::SettingsHooks::Current().adsEnabled = [&] { return adsEnabled; };
    Tarvo::SettingsHooks::Current().doesUserHaveFreeAdTime = [&] { return freeTime; };
    DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    Settings().noAdsGivesFreeUndo16 = true;
    Settings().noAdsGivesFreeBomb = true;
    // Both switches are on, yet nothing is blocked: they matter only once ads are off or free ad
    // time is running.
    EXPECT_FALSE(manager->ShouldBlockUndoAds());
    EXPECT_FALSE(manager->ShouldBlockBombAds());
    // Free ad time is enough to block the bomb ads while ads in general are still enabled.
    freeTime = true;
    EXPECT_TRUE(manager->ShouldBlockBombAds());
    // Free time is switched off again in the same step, so the ads flag alone must cause the
    // blocking.
    adsEnabled = false;
    freeTime = false;
    EXPECT_TRUE(manager->ShouldBlockUndoAds());
    EXPECT_TRUE(manager->ShouldBlockBombAds());
    // With the switches off there is no free bomb or undo to replace the ad, so it stays available
    // even though ads are disabled.
    Settings().noAdsGivesFreeBomb = false;
    Settings().noAdsGivesFreeUndo16 = false;
    EXPECT_FALSE(manager->ShouldBlockUndoAds());
    EXPECT_FALSE(manager->ShouldBlockBombAds());
}

TEST_F(SettingsRulesTest, PausingSchedulesTheRemindersOfTheGameStateAndResumingCancelsThem) {
    // Pending notifications are not among the things the fixture resets, so they are cleared here
    // and again at the end.
    Platform::LocalNotifications::CancelAll();
    const auto scheduled = [] {
        std::vector<std::int64_t> delays;
        for (const auto& pending : Platform::LocalNotifications::Pending()) {
            delays.push_back(pending.delaySeconds);
        }
        return delays;
    };
    // The delay is given in milliseconds while the pending list is read in seconds, so 5000 here
    // shows up as 5.
    const auto reminder = [](std::int64_t delay) {
        auto info = std::make_shared<TarvoObjects::PushNotificationInfo>();
        info->timeInMilliSeconds = delay;
        info->title = "Reminder.Title";
        info->message = "Reminder.Body";
        return info;
    };
    GameSettingsUtils* utils = GameSettingsUtils::Instance();
    Core::Utils::SaveDataManager::SetInt(SaveKeys::GridCreator::GAME_IN_PROGRESS_KEY, 1);
    // With the plain list absent the in-progress list is not consulted either, although a game is
    // in progress and that list has an entry.
    Settings().pushNotificationInfos.reset();
    Settings().inProgressPushNotificationInfos = std::vector{reminder(5000)};
    utils->OnAppPause(true);
    EXPECT_TRUE(scheduled().empty()) << "no reminders at all without the plain list";

    Settings().pushNotificationInfos = std::vector{reminder(1000), reminder(2000)};
    // Both lists are filled and a game is in progress, so only the in-progress reminder of 5
    // seconds is scheduled. The two lists are not merged.
    utils->OnAppPause(true);
    EXPECT_EQ(scheduled(), std::vector<std::int64_t>{5});
    utils->OnAppPause(false);
    EXPECT_TRUE(scheduled().empty()) << "resuming cancels them all";
    // Nothing but the saved flag changes, and the next pause picks the plain list, giving 1 and 2
    // seconds in list order.
    Core::Utils::SaveDataManager::SetInt(SaveKeys::GridCreator::GAME_IN_PROGRESS_KEY, 0);
    utils->OnAppPause(true);
    EXPECT_EQ(scheduled(), (std::vector<std::int64_t>{1, 2}));
    Platform::LocalNotifications::CancelAll();
}

TEST_F(SettingsRulesTest, TheTimedAdPopupNeedsAdsTheSwitchTheCooldownAndAnEndlessGame) {
    Settings().showTimedAd = true;
    Settings().timedAdPopupStartCooldown = 1000;
    Settings().useGameTimeForTimedAdPopup = true;
    Settings().timedAdPopupGameTime = 5000;
    Settings().useDicePlacedForTimedAdPopup = true;
    Settings().timedAdDicePlacedCount = 10;
    LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    // Either trigger is enough once the start cool-down is reached. The time trigger must be
    // exceeded, so 5001 passes and 5000 does not, while the dice trigger and the cool-down pass
    // when equal, at 10 and 1000. The third check misses both triggers by the smallest step, with
    // 5000 and 9.
    EXPECT_TRUE(GameSettingsUtils::CanDisplayTimedAdPopup(5001, 1000, 0));
    EXPECT_TRUE(GameSettingsUtils::CanDisplayTimedAdPopup(0, 1000, 10));
    EXPECT_FALSE(GameSettingsUtils::CanDisplayTimedAdPopup(5000, 1000, 9));
    // Both triggers are well past their limits, but 999 is below the cool-down of 1000 and that
    // alone refuses.
    EXPECT_FALSE(GameSettingsUtils::CanDisplayTimedAdPopup(9000, 999, 99)) << "before the start cool-down";
    LevelManager::Instance()->SetCurrentLevel(0);
    EXPECT_FALSE(GameSettingsUtils::CanDisplayTimedAdPopup(9000, 9000, 99)) << "an adventure level";
    LevelManager::Instance()->SetCurrentLevel(LevelManager::EXPERT_MODE_LEVEL_NUMBER);
    // With ads disabled the popup is refused even though the cool-down and both triggers have
    // passed.
    Tarvo::SettingsHooks::Current().adsEnabled = [] { return false; };
    EXPECT_FALSE(GameSettingsUtils::CanDisplayTimedAdPopup(9000, 9000, 99));
}

TEST_F(SettingsRulesTest, LevelsToSkipStayInsideTheOnboardingRange) {
    TarvoObjects::GameSettings::OnboardingLevelSkipSettings settings;
    settings.startLevelNumber = 2;
    settings.finishLevelNumber = 10;
    auto entry = std::make_shared<TarvoObjects::GameSettings::OnboardingLevelSkipSettings::SkipSetting>();
    entry->failCount = 3;
    entry->levelsToSkip = 4;
    settings.skipSettings = std::vector{entry};
    // Level 3 gets the full 4. From level 7 that would overshoot, so the skip is cut to 2, landing
    // on 9, just short of the finish level 10. A fourth failure is above the entry's failCount of
    // 3 and gives nothing, as do level 10, which has reached the finish, and level 1, which lies
    // before the start.
    const struct {
        int level, fails, expected;
    } rows[] = {{3, 1, 4}, {7, 3, 2}, {7, 4, 0}, {10, 1, 0}, {1, 1, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(Tarvo::OnboardingLevelSkipExtensions::GetLevelsToSkip(settings, row.level, row.fails),
                  row.expected)
            << "level " << row.level << ", " << row.fails << " fails";
    }
}

TEST_F(SettingsRulesTest, ABGroupsAreDrawnByWeightAndAnUnknownStoredNameChoosesNone) {
    // The weights add up to 4, and a draw is matched against running totals: 0 falls to A, and 1,
    // 2 and 3 fall to B.
    const std::vector<Tarvo::ClientAB::Group> groups{{"A", 1}, {"B", 3}};
    EXPECT_EQ(Tarvo::ClientAB::ChooseGroup(groups, 0), 0u);
    for (int draw : {1, 2, 3}) {
        EXPECT_EQ(Tarvo::ClientAB::ChooseGroup(groups, draw), 1u) << draw;
    }
    // With a total of 0 no draw can land in a group, so the result is empty instead of the first
    // group.
    EXPECT_EQ(Tarvo::ClientAB::ChooseGroup({{"A", 0}, {"B", 0}}, 0), std::nullopt) << "all weights 0";

    // A minimal chooser: the base class gets its groups through SetGroups, so overriding it is
    // enough to supply the list.
    class TwoGroups : public Tarvo::ClientAB {
    public:
        std::string GetClientABTestName() const override { return "test"; }

    protected:
        void SetGroups() override { m_groups = {{"A", 1}, {"B", 3}}; }
    };
    // Stored before the component is created, so the chooser meets a saved name that matches
    // neither of its groups.
    Core::Utils::SaveDataManager::SetString(SaveKeys::ClientAB::AB_GROUP, "Z");
    auto* chooser = Engine::GameObject::Create("ab")->AddComponent<TwoGroups>();
    // An unknown name is not replaced by a new draw. The current group is null, which callers have
    // to handle, and the stored name stays as it was.
    EXPECT_EQ(chooser->GetCurrentGroup(), nullptr);
    EXPECT_EQ(Core::Utils::SaveDataManager::GetString(SaveKeys::ClientAB::AB_GROUP, ""), "Z");
}

} // namespace
