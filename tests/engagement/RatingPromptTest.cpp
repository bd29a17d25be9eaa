/*
 * The first tests cover MenuObserver, which matches fired triggers against registered interests
 * and hands each match's number to a delegate, at once or when the bound screen becomes current.
 * The RatingPrompt tests then run the whole chain: challenge triggers fire on the start screen,
 * the map opens, its rating widget shows, and the player's choice ends in an opened address and a
 * saved state file. Order matters throughout: a state file has to exist before boot, and changed
 * settings are announced by an event after boot.
 */
#include "backend/TarvoEvents.h"
#include "core/FileUtils.h"
#include "engagement/DorixRateAppManager.h"
#include "engagement/DorixRateAppManagerEvents.h"
#include "engagement/MenuObserver.h"
#include "engagement/RatingWidget.h"
#include "engine/GameObject.h"
#include "engine/net/UrlOpener.h"
#include "gameplay/ChallengeScreen.h"
#include "settings/GameSettings.h"
#include "settings/GameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <any>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Core::Utils::Operator;
using Triggers = MenuObserver::Triggers;

// Keeps the payloads in the order they arrive. They are the last argument given to
// GenerateInterest, and must be int, because any_cast throws on another type.
struct Recorder : MenuObserver::IDelegate {
    std::vector<int> delivered;
    void Notify(const std::any& data) override { delivered.push_back(std::any_cast<int>(data)); }
};

class MenuObserverTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.BootWithTutorialDone();
        m_observer = MenuObserver::Instance();
        ASSERT_NE(m_observer, nullptr);
    }
    // The observer was given a raw pointer to m_recorder, which is destroyed before m_game, so it
    // is taken out first. The pointer is null when SetUp stopped early.
    void TearDown() override {
        if (m_observer != nullptr) {
            m_observer->RemoveObserver(&m_recorder);
        }
    }
    // The name and delegate are the same on each call, so a second call in one test counts as the
    // same interface registering again.
    void Register(std::vector<MenuObserver::Interest> interests) {
        m_observer->RegisterInterests({"recorder", &m_recorder, std::move(interests)});
    }

    TestSupport::GameHarness m_game;
    MenuObserver* m_observer = nullptr;
    Recorder m_recorder;
};

TEST_F(MenuObserverTest, InterestsMatchByComparisonAndTriggersFiredEarlierStillCount) {
    // The boot fired the runs since the update: the harness's second run.
    Register({MenuObserver::GenerateInterest(ScreenID::NONE, Triggers::SESSIONS_SINCE_UPDATE, Operator::EQUAL,
                                             2, 0),
              MenuObserver::GenerateInterest(ScreenID::NONE, Triggers::TIMES_HIGHSCORE_BEATEN,
                                             Operator::GREATER, 2, 1),
              MenuObserver::GenerateInterest(ScreenID::NONE, Triggers::TIMES_HIGHSCORE_BEATEN,
                                             Operator::LESSTHAN, 2, 2),
              MenuObserver::GenerateInterest(ScreenID::NONE, Triggers::COMPLETED_CHALLENGE, Operator::GREATER,
                                             -1, 3)});
    // Number 0 arrives during registration itself, because the session trigger had already fired
    // with 2. The other three have had no trigger yet.
    EXPECT_EQ(m_recorder.delivered, std::vector<int>{0});
    m_recorder.delivered.clear();
    for (const float beaten : {1.0f, 2.0f, 3.0f}) {
        m_observer->FireTrigger(Triggers::TIMES_HIGHSCORE_BEATEN, beaten);
    }
    // Both comparisons are strict: 1 is less than 2 and delivers number 2, 2 matches neither
    // interest, and 3 is greater than 2 and delivers number 1.
    EXPECT_EQ(m_recorder.delivered, (std::vector<int>{2, 1}));
    m_recorder.delivered.clear();
    // A threshold of -1 takes any value; interests are never used up.
    m_observer->FireTrigger(Triggers::COMPLETED_CHALLENGE, -50.0f);
    m_observer->FireTrigger(Triggers::COMPLETED_CHALLENGE, 7.0f);
    // By plain comparison -50 is not greater than -1, so the first 3 can only come from the
    // special meaning of that threshold.
    EXPECT_EQ(m_recorder.delivered, (std::vector<int>{3, 3}));
    m_recorder.delivered.clear();
    // Registering the same interface again only replaces its interests.
    Register({MenuObserver::GenerateInterest(ScreenID::NONE, Triggers::SESSIONS_SINCE_UPDATE, Operator::EQUAL,
                                             2, 9)});
    // The session value 2 from boot would match the new interest, yet it is not replayed for an
    // interface that is already registered. A fresh trigger is needed.
    EXPECT_TRUE(m_recorder.delivered.empty());
    m_observer->FireTrigger(Triggers::SESSIONS_SINCE_UPDATE, 2.0f);
    EXPECT_EQ(m_recorder.delivered, std::vector<int>{9});
}

TEST_F(MenuObserverTest, AScreenBoundInterestWaitsForItsScreen) {
    Register({MenuObserver::GenerateInterest(ScreenID::CHALLENGES_SCREEN, Triggers::TIMES_HIGHSCORE_BEATEN,
                                             Operator::GREATER, 0, 5),
              MenuObserver::GenerateInterest(ScreenID::SHOP_SCREEN, Triggers::TIMES_HIGHSCORE_BEATEN,
                                             Operator::GREATER, 0, 6)});
    for (const float beaten : {1.0f, 2.0f, 3.0f}) {
        m_observer->FireTrigger(Triggers::TIMES_HIGHSCORE_BEATEN, beaten);
    }
    // Each of the three values matches both interests, so six deliveries are now waiting, three
    // for each screen.
    EXPECT_TRUE(m_recorder.delivered.empty());
    m_observer->SetCurrentScreen(ScreenID::CHALLENGES_SCREEN);
    EXPECT_EQ(m_recorder.delivered, (std::vector<int>{5, 5, 5}));
    m_recorder.delivered.clear();
    // The waiting deliveries were used up by the first call, so naming the same screen again
    // brings nothing.
    m_observer->SetCurrentScreen(ScreenID::CHALLENGES_SCREEN);
    EXPECT_TRUE(m_recorder.delivered.empty());
    // The adventure map reports itself when its transition ends.
    m_observer->SetCurrentScreen(ScreenID::START_SCREEN);
    m_observer->FireTrigger(Triggers::TIMES_HIGHSCORE_BEATEN, 4.0f);
    DorixScreenManager::ReplaceScreen(DorixScreenManager::CHALLENGER_SCREEN);
    // The replacement is not finished when ReplaceScreen returns; these frames let the transition
    // end, which is when the map tells the observer.
    m_game.RunSeconds(1.0);
    EXPECT_EQ(m_observer->GetCurrentScreen(), ScreenID::CHALLENGES_SCREEN);
    // Only the value 4 fired on the start screen was waiting for the map, hence a single 5. The
    // shop has gained one too, three plus one.
    EXPECT_EQ(m_recorder.delivered, std::vector<int>{5});
    // The shop's deliveries still wait.
    EXPECT_EQ(m_observer->WaitingCount(), 4u);
}

// Names are matched with their case, and an unknown trigger or an empty screen name becomes NONE.
// Text that is not a known operator falls back to EQUAL, so ">=" is not read as "greater or
// equal".
TEST(MenuObserverText, ParsesTriggersScreensAndOperators) {
    EXPECT_EQ(MenuObserver::GetTriggerFromString("COMPLETED_CHALLENGE"), Triggers::COMPLETED_CHALLENGE);
    EXPECT_EQ(MenuObserver::GetTriggerFromString("completed_challenge"), Triggers::NONE);
    EXPECT_EQ(MenuObserver::GetScreenFromString("CHALLENGES_SCREEN"), ScreenID::CHALLENGES_SCREEN);
    EXPECT_EQ(MenuObserver::GetScreenFromString(""), ScreenID::NONE);
    EXPECT_EQ(MenuObserver::GetOperatorFromString(">"), Operator::GREATER);
    EXPECT_EQ(MenuObserver::GetOperatorFromString("<"), Operator::LESSTHAN);
    EXPECT_EQ(MenuObserver::GetOperatorFromString(">="), Operator::EQUAL);
}

// A file that cannot be opened gives an empty string, so a search for a key in it fails the
// expectation instead of throwing.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test calls Boot itself, since some need a state file of their own in place before the game
// starts.
class RatingPrompt : public ::testing::Test {
protected:
    // Addresses are recorded instead of being opened, and true reports success to the caller. The
    // launcher is global and captures this fixture, so the old one is kept and put back in
    // TearDown.
    void SetUp() override {
        m_oldLauncher = Engine::Net::UrlOpener::SetLauncher([this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        });
    }
    void TearDown() override { Engine::Net::UrlOpener::SetLauncher(m_oldLauncher); }

    // Writes the state file first, because it is read during boot. The settings object exists only
    // after boot, so its values are changed then, and the event makes the listeners take them up.
    void Boot(const char* stateFile = nullptr) {
        if (stateFile != nullptr) {
            std::ofstream(m_game.DataDir() / RateAppManager::SAVE_FILE) << stateFile;
        }
        m_game.BootWithTutorialDone();
        auto& settings = Tarvo::GameSettingsManager::Instance()->GetGameSettings();
        ASSERT_NE(settings, nullptr);
        settings->ratingsSettings->ratingSessionsSinceUpdate = 1;
        settings->ratingsSettings->ratingChallenges = 2;
        settings->ratingsSettings->ratingReviewThreshold = 3;
        settings->links->appstoreURL = "https://store.invalid/dorix";
        Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    }
    std::string StateFile() { return ReadFile(m_game.DataDir() / RateAppManager::SAVE_FILE); }
    // Gives null unless the map is the current screen. The tests ask again after each screen
    // change instead of keeping the pointer, because the map they had before has been replaced.
    RatingWidget* MapWidget() {
        auto* map = dynamic_cast<ChallengeScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
        return map != nullptr ? map->m_ratingWidget.Get() : nullptr;
    }
    // Completed on the start screen; the prompt waits for the map.
    void CompleteLevelsThenOpenTheMap(int count) {
        // When the map is still open from an earlier round, the triggers would fire on the very
        // screen the prompt waits for, so the start screen is brought back first.
        if (UI::ScreenManager::Instance()->GetCurrentScreen()->GetScreenID() != ScreenID::START_SCREEN) {
            DorixScreenManager::ReplaceScreen(DorixScreenManager::START_SCREEN);
            m_game.RunSeconds(1.0);
        }
        // The value is a running total, so a count of 2 fires 1 and then 2, as if the levels were
        // finished one after another.
        for (int i = 1; i <= count; ++i) {
            MenuObserver::Instance()->FireTrigger(Triggers::COMPLETED_CHALLENGE, static_cast<float>(i));
        }
        DorixScreenManager::ReplaceScreen(DorixScreenManager::CHALLENGER_SCREEN);
        m_game.RunSeconds(1.0);
    }

    TestSupport::GameHarness m_game;
    std::vector<std::string> m_opened;
    Engine::Net::UrlOpener::Launcher m_oldLauncher;
};

TEST_F(RatingPrompt, ComesOnTheMapAfterTheChallengesTheSettingsNameAndNeverAgainOnceRated) {
    Boot();
    // No file before the first run: not rated, and a long time since any not now (two runs on).
    EXPECT_NE(StateFile().find("\"SESSIONS_SINCE_RATING_NOT_NOW\":1002"), std::string::npos);
    // One completion falls short of the 2 that Boot put in the settings, so the map opens without
    // the prompt.
    CompleteLevelsThenOpenTheMap(1);
    ASSERT_NE(MapWidget(), nullptr);
    EXPECT_FALSE(MapWidget()->IsShown());

    CompleteLevelsThenOpenTheMap(2);
    ASSERT_NE(MapWidget(), nullptr);
    ASSERT_TRUE(MapWidget()->IsShown());
    // A rating at the threshold asks for feedback; one above it goes to the store.
    MapWidget()->OnStarPressed(3);
    // The threshold is 3, so three stars count as a low rating, which is not marked as rated at
    // once. Five stars are above it and count immediately.
    EXPECT_FALSE(MapWidget()->IsRated());
    MapWidget()->OnStarPressed(5);
    EXPECT_TRUE(MapWidget()->IsRated());
    MapWidget()->OnConfirmPressed();
    EXPECT_FALSE(MapWidget()->IsShown());
    // Comparing the whole list also shows that the earlier press of three stars opened nothing.
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://store.invalid/dorix"});
    EXPECT_NE(StateFile().find("\"APP_REVIEWED\":true"), std::string::npos);

    CompleteLevelsThenOpenTheMap(3);
    EXPECT_FALSE(MapWidget()->IsShown());
}

TEST_F(RatingPrompt, ALowRatingOpensTheFeedbackMailAndNotNowPutsThePromptOff) {
    Boot();
    CompleteLevelsThenOpenTheMap(2);
    ASSERT_TRUE(MapWidget()->IsShown());
    MapWidget()->OnStarPressed(2);
    // A low rating counts as rated only after this delay, so the clock is run just past it before
    // confirming.
    m_game.RunSeconds(RatingWidget::SHOW_BUTTON_DELAY + 0.1);
    EXPECT_TRUE(MapWidget()->IsRated());
    MapWidget()->OnConfirmPressed();
    ASSERT_EQ(m_opened.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(m_opened[0].rfind("mailto:", 0), 0u);
    // Spaces have to be written as %20, because a mail address does not turn a plus sign into a
    // space. The next check looks for "PlayerID: " in that encoding.
    EXPECT_EQ(m_opened[0].find('+'), std::string::npos);
    EXPECT_NE(m_opened[0].find("PlayerID%3A%20"), std::string::npos);
    // Confirming feedback leaves the state as it was: the prompt may come again.
    EXPECT_NE(StateFile().find("\"APP_REVIEWED\":false"), std::string::npos);

    // The groups start again from empty, and the runs are counted once a run.
    CompleteLevelsThenOpenTheMap(2);
    EXPECT_FALSE(MapWidget()->IsShown());
}

TEST_F(RatingPrompt, NotNowStartsTheCountOfRunsAgain) {
    Boot();
    CompleteLevelsThenOpenTheMap(2);
    ASSERT_TRUE(MapWidget()->IsShown());
    MapWidget()->OnNotNowPressed();
    EXPECT_FALSE(MapWidget()->IsShown());
    EXPECT_NE(StateFile().find("\"APP_RATED_POSITIVE\":true"), std::string::npos);
    // The count was 1002 after boot, so a 0 shows that the press itself restarted it and that the
    // new value was saved straight away.
    EXPECT_NE(StateFile().find("\"SESSIONS_SINCE_RATING_NOT_NOW\":0"), std::string::npos);
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(RatingPrompt, AStateFileThatIsNoObjectIsReplacedAndAReviewedOneKeepsThePromptAway) {
    Boot("{not json");
    EXPECT_NE(StateFile().find("\"APP_REVIEWED\":false"), std::string::npos);
    EXPECT_NE(StateFile().find("\"SESSIONS_SINCE_RATING_NOT_NOW\":1002"), std::string::npos);
    // Managers are reached through static Instance calls, so the first game is shut down before a
    // second one boots.
    m_game.Shutdown();

    TestSupport::GameHarness reviewed;
    // Boot writes to the data directory of m_game, so this second harness needs its file written
    // by hand, again before it boots.
    std::ofstream(reviewed.DataDir() / RateAppManager::SAVE_FILE)
        << R"({"APP_REVIEWED":true,"APP_RATED_POSITIVE":false,"SESSIONS_SINCE_RATING_NOT_NOW":7})";
    reviewed.BootWithTutorialDone();
    Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    EXPECT_TRUE(DorixRateAppManager::Instance()->IsAppReviewed());
    // The file says 7 and each of the harness's two runs adds one. The same two turn 1000 into the
    // 1002 seen above.
    EXPECT_EQ(DorixRateAppManager::Instance()->GetSessionsSinceRatingNotNow(), 9);
    int shown = 0;
    // The delegate is kept so that the same one can be unsubscribed. The event is static, and it
    // must not keep a handler that refers to a local counter.
    const auto handler = Core::Events::Delegate<>::FromFunction(&shown, [&shown] { ++shown; });
    DorixRateAppManagerEvents::ShowRateApp.Subscribe(handler);
    for (int i = 1; i <= 5; ++i) {
        // Each pass fires the trigger and then names the map, so a request to show the prompt
        // could not stay waiting unseen.
        MenuObserver::Instance()->FireTrigger(Triggers::COMPLETED_CHALLENGE, static_cast<float>(i));
        MenuObserver::Instance()->SetCurrentScreen(ScreenID::CHALLENGES_SCREEN);
    }
    DorixRateAppManagerEvents::ShowRateApp.Unsubscribe(handler);
    EXPECT_EQ(shown, 0);
}

} // namespace
