/*
 * Drives the game-over panel through its buttons and checks what follows: the share popup, the
 * continue offer, interstitials, lives and the seasonal team score. A test runs the board out of
 * moves, presses a button on the gameplay screen and then advances frames so that the deferred
 * work can happen. Ads are answered by the fixture: rewarded videos finish at once, while an
 * interstitial is held in m_pendingInterstitial until the test calls it, which makes the state
 * during the ad observable. The competition tests add a loopback back end that has to be started
 * before the game boots and stopped after it.
 */
#include "backend/Server.h"
#include "backend/ServerEndpoints.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/LivesManager.h"
#include "economy/PopupNoLives.h"
#include "economy/RewardedVideos.h"
#include "engagement/PopupShareMoment.h"
#include "engagement/SeasonCompetition.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Text.h"
#include "gameplay/GameOverHalloweenDoubleDorixWidget.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/LevelManager.h"
#include "monetisation/Handler.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/PopupBase.h"
#include "shell/ScreenManager.h"
#include "tests/gameplay/VideoFixture.h"
#include "tests/support/RunUntil.h"
#include "tests/support/SeasonBackend.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackCompetitions.h"
#include "tests/support/loopback/LoopbackGameSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Core::Utils::SaveDataManager;
using GameplayTest::VideoFixture;
using Location = ScoreBar::GameoverLocation;

// A null reference counts as inactive, so an EXPECT_FALSE on it also passes when the object does
// not exist.
bool IsActive(const Engine::Ref<Engine::GameObject>& object) {
    return object && object->IsActiveSelf();
}

// Gives NONE when no screen is current, so that a comparison fails instead of dereferencing null.
ScreenID CurrentScreen() {
    UI::Screen* screen = UI::ScreenManager::Instance()->GetCurrentScreen();
    return screen != nullptr ? screen->GetScreenID() : ScreenID::NONE;
}

// The game-over panel of a game, with the rewarded videos and interstitials a test answers.
class GameOverPanel : public VideoFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, so that the ad functions assigned below are the ones in
        // force during the test.
        VideoFixture::SetUp();
        // m_continueVideo governs the continue offer alone; other locations report a video as
        // available. It is read at each call, so a test can change it in mid-game.
        RewardedVideos::CanShowUserRequestedAd = [this](const std::string& location) {
            return location != GameplayScreen::CONTINUE_VIDEO_LOCATION || m_continueVideo;
        };
        RewardedVideos::ShowUserRequestedAd = [](std::function<void(Video)> onFinish, const std::string&) {
            onFinish(Video::Finished);
        };
        RecordInterstitials();
        GameplayScreen::s_hasInternet = [] { return true; };
        Settings().oneMoreChanceVariant = false;
    }

    // Opens the adventure level on a fresh gameplay screen.
    void OpenLevel(int level) {
        // The level is chosen before the screen is replaced, so that the new screen is built for
        // it.
        LevelManager::Instance()->SetCurrentLevel(level);
        DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
        m_game.RunFrames(60);
        // Drops what was recorded before the new screen stood, so that the tests see only their
        // own game overs.
        m_gameOvers.clear();
    }
    // The parameters of the last record of that event.
    JsonTable LastOf(const std::string& name) {
        // Events may still be waiting for upload, and only uploaded ones appear in the records.
        Core::Analytics::Handler::FlushSession();
        // Stays an empty table when the event was not sent. A later match overwrites an earlier
        // one, which leaves the last.
        JsonTable found;
        for (const JsonTable& record : m_analytics.Records()) {
            if (record.Get("event_type").AsString() == name) {
                found = *record.Get("parameters").AsTable();
            }
        }
        return found;
    }

    bool m_continueVideo = true;
};

TEST_F(GameOverPanel, NoThanksSharesTheOutOfMovesBoardAndASecondGameOverANewOne) {
    // m_continueVideo is still true here, so the first game over stops at the try-again offer and
    // the panel comes only after the refusal.
    RunOutOfMoves();
    ASSERT_TRUE(Screen().IsTryAgainShown());
    Screen().OnNoThanksPressed();
    m_game.RunFrames(2);
    Dorix::PopupShareMoment* share = Dorix::PopupShareMoment::Current();
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(share->GetGameObject()->IsChildOf(Screen().m_shareMomentContainer.Get()));
    EXPECT_TRUE(IsActive(Screen().m_highscoreObject));

    // A retry closes it; without a video the next game over shares once its frame is drawn.
    Screen().OnGameOverRetryPressed();
    m_game.RunFrames(2);
    EXPECT_EQ(Dorix::PopupShareMoment::Current(), nullptr);
    m_continueVideo = false;
    RunOutOfMoves();
    // With no video to offer, the game over arrives straight away with GAME_OVER and its UI flag
    // set.
    ASSERT_EQ(m_gameOvers.back(), std::make_pair(true, Location::GAME_OVER));
    EXPECT_NE(Dorix::PopupShareMoment::Current(), nullptr);
}

TEST_F(GameOverPanel, AnAdventureGameOverHasNoContinueNoShareAndNoBestScore) {
    OpenLevel(0);
    RunOutOfMoves();
    // A continue video is available in this test, so its absence is due to the adventure level and
    // not to a lack of ads.
    EXPECT_FALSE(Screen().IsTryAgainShown());
    ASSERT_FALSE(m_gameOvers.empty());
    EXPECT_EQ(m_gameOvers.back(), std::make_pair(true, Location::GAME_OVER));
    // Gives a share popup the frames it would need to open, so that the null below is not merely
    // too early.
    m_game.RunFrames(3);
    EXPECT_EQ(Dorix::PopupShareMoment::Current(), nullptr);
    EXPECT_FALSE(IsActive(Screen().m_highscoreObject));
    EXPECT_TRUE(IsActive(Screen().m_options));
}

TEST_F(GameOverPanel, HomeWaitsForItsInterstitialBehindTheCoverAndLeavesOnce) {
    m_continueVideo = false;
    RunOutOfMoves();
    // The game over may have asked for an interstitial of its own; only the one for the home
    // button is to be counted.
    m_interstitials.clear();
    m_interstitialShows = true;
    Screen().OnGameOverHomePressed();
    // The second press comes while the ad is still pending. It must add no request, no analytics
    // event and no second screen change.
    Screen().OnGameOverHomePressed();
    EXPECT_EQ(m_interstitials, std::vector<std::string>{"DefaultInterstitial"});
    EXPECT_TRUE(IsActive(Screen().m_hideAllLayout));
    // The ad has not been closed yet, so the game has to stay on the gameplay screen however many
    // frames pass.
    m_game.RunFrames(5);
    EXPECT_EQ(CurrentScreen(), ScreenID::GAMEPLAY_SCREEN);
    const std::vector<std::string> names = Sent();
    EXPECT_EQ(std::count(names.begin(), names.end(), "game_over_home_pressed"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "pause_menu_quit_pressed"), 1);
    m_pendingInterstitial();
    // A repeated close callback must not leave twice. A single screen on the stack at the end
    // shows that it did not.
    m_pendingInterstitial();
    m_game.RunFrames(60);
    EXPECT_EQ(CurrentScreen(), ScreenID::START_SCREEN);
    EXPECT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), 1);
}

TEST_F(GameOverPanel, NextLevelBuildsTheNewLevelOnceAfterItsInterstitial) {
    OpenLevel(0);
    RunOutOfMoves();
    m_interstitials.clear();
    m_interstitialShows = true;
    const int before = LevelManager::Instance()->GetLevelNumber();
    Screen().OnNextLevelPressed();
    Screen().OnNextLevelPressed();
    // The level number moves at the press itself, before the ad is closed, and the second press
    // does not move it again. The old panel stays up until the callback runs.
    EXPECT_EQ(LevelManager::Instance()->GetLevelNumber(), before + 1);
    EXPECT_EQ(m_interstitials, std::vector<std::string>{"DefaultInterstitial"});
    EXPECT_TRUE(IsActive(Screen().m_gameOverUI));
    m_pendingInterstitial();
    // The second callback must not build the level again or send its event for another level.
    m_pendingInterstitial();
    m_game.RunFrames(2);
    EXPECT_FALSE(IsActive(Screen().m_gameOverUI));
    EXPECT_TRUE(IsActive(Screen().m_challengeBanner));
    const JsonTable next = LastOf("adventure_complete_next");
    EXPECT_EQ(next.Get("action").AsString(), "next_level");
    // The event carries the number of the level being entered, not of the one just finished.
    EXPECT_EQ(next.Get("level_number").AsInt(), before + 1);
    // The banner goes once it has played.
    m_game.RunSeconds(2.5);
    EXPECT_FALSE(IsActive(Screen().m_challengeBanner));
}

TEST_F(GameOverPanel, WithLivesOnAnEmptyRetryOrNextLevelAsksForALifeFirst) {
    // Lives are switched on before the level is opened, so the new screen starts under these
    // settings.
    auto lives = std::make_shared<DorixServerObjects::LivesSettings>();
    lives->enabled = true;
    lives->maxReplenishLives = 5;
    Settings().livesSettings = lives;
    OpenLevel(0);
    LivesManager& manager = *LivesManager::Instance();
    // The count is drained completely, because a single remaining life would let the buttons go
    // ahead without the popup.
    while (manager.GetNumLives() > 0) {
        manager.DeductLife();
    }
    RunOutOfMoves();
    // Both buttons share the same expectations, so they are called through member pointers. The
    // level is read anew in each round and must be unchanged after the press.
    for (auto press : {&GameplayScreen::OnGameOverRetryPressed, &GameplayScreen::OnNextLevelPressed}) {
        const int level = LevelManager::Instance()->GetLevelNumber();
        (Screen().*press)();
        m_game.RunFrames(5);
        // Exactly one popup in the second round also shows that the first one was really closed.
        EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 1);
        EXPECT_EQ(LevelManager::Instance()->GetLevelNumber(), level);
        EXPECT_TRUE(IsActive(Screen().m_gameOverUI));
        EXPECT_EQ(LastOf("out_of_lives_popup").Get("location").AsString(), "gameplay_screen");
        PopupNoLives* popup = Engine::SceneManager::FindFirstActive<PopupNoLives>();
        ASSERT_NE(popup, nullptr);
        // The popup has to be gone before the next round, and the frames after the close give it
        // time to leave.
        popup->OnClosePressed();
        m_game.RunFrames(30);
    }
}

// The seasonal competition against the loopback back end.
class GameOverCompetition : public GameOverPanel {
protected:
    void SetUp() override {
        // The back end has to be listening before the base set-up boots the game. A failed
        // assertion here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_season.Start());
        GameOverPanel::SetUp();
        ASSERT_TRUE(TestSupport::SeasonBackend::WaitUntilOnline(m_game));
        // Set again after going online, so that it also holds for settings that arrived during the
        // wait.
        Settings().oneMoreChanceVariant = false;
        SaveDataManager::SetString(SaveKeys::Competition::XMAS_COMPETITION_ID, "c1");
    }
    void TearDown() override {
        // The game goes first, so that it does not run on against a stopped back end.
        GameOverPanel::TearDown();
        m_season.Stop();
    }

    TestSupport::SeasonBackend m_season;
};

TEST_F(GameOverCompetition, TheGamesTensGoToTheTeamAndTheirDoublingOnlyForARealTeam) {
    GameOverHalloweenDoubleDorixWidget* widget = Screen().m_gameOverDoubleDorixHalloween.Get();
    ASSERT_NE(widget, nullptr);
    struct Row {
        const char* team;
        int tens;
        bool sent;
    };
    // The score the elf team is expected to start with. The first row takes it from 20 to 23 and
    // its doubling to 26, and the other two rows must leave it at 26.
    int elf = 20;
    // The two silent rows each lack one condition: the second has tens but no real team, the third
    // has a team but no tens.
    for (const Row row : {Row{"elf", 3, true}, Row{"none", 3, false}, Row{"elf", 0, false}}) {
        SCOPED_TRACE(std::string(row.team) + " " + std::to_string(row.tens));
        SaveDataManager::SetString(SaveKeys::Competition::XMAS_TEAM_ID, row.team);
        // Zeroed for each row, so that the progress read after the doubling belongs to this row
        // alone.
        SaveDataManager::SetInt(SaveKeys::Competition::XMAS_COMPETITION_PERSONAL_PROGRESS, 0);
        for (int i = 0; i < row.tens; ++i) {
            GameplayEvents::SendTenMadeEvent();
        }
        RunOutOfMoves();
        Screen().OnNoThanksPressed();
        if (row.sent) {
            elf += row.tens;
            // The score travels through the back end, so the test runs the game until it arrives.
            // The widget is waited for in the same way and is not there at once.
            ASSERT_TRUE(TestSupport::RunUntil(
                m_game, [&] { return m_season.competitions->TeamScore("c1", "elf") == elf; }));
            ASSERT_TRUE(
                TestSupport::RunUntil(m_game, [&] { return widget->GetGameObject()->IsActiveSelf(); }));
            EXPECT_EQ(widget->m_textPointsScored->GetText(), "+3");
            // The doubling counts the tens again for the side and the player.
            widget->OnWatchVideoForDouble();
            elf += row.tens;
            ASSERT_TRUE(TestSupport::RunUntil(
                m_game, [&] { return m_season.competitions->TeamScore("c1", "elf") == elf; }));
            EXPECT_EQ(widget->m_textPointsScored->GetText(), "+6");
            EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::Competition::XMAS_COMPETITION_PERSONAL_PROGRESS, 0),
                      3);
        } else {
            // Nothing signals that no request was sent, so the game gets a second in which a wrong
            // one would show up.
            m_game.RunSeconds(1.0);
            EXPECT_FALSE(widget->GetGameObject()->IsActiveSelf());
            EXPECT_EQ(m_season.competitions->TeamScore("c1", "elf"), elf);
            EXPECT_EQ(m_season.competitions->TeamScore("c1", "none"), 0);
        }
        Screen().OnGameOverRetryPressed();
        // The retry has to settle before the next row starts, and it must take the widget away so
        // that the next row begins with it hidden.
        RunUntilIdle();
        EXPECT_FALSE(widget->GetGameObject()->IsActiveSelf());
    }
}

} // namespace
