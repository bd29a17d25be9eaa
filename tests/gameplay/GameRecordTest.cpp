/*
 * Checks what the score bar writes down when a game ends: analytics and ad events, stored
 * counters, lives, stars, best scores and the life owed for quitting. Tests feed it gameplay
 * events as a real game would, call HandleGameOver directly with a location, and then read the
 * analytics double or the stores. Analytics are flushed before they are read and cleared after
 * set-up, so that only the events of the game under test count. Restart stands in for closing and
 * reopening the application, which shows what is kept on disk and what only in memory.
 */
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/LivesManager.h"
#include "engine/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/LevelManager.h"
#include "monetisation/Handler.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "shell/DorixScreenManager.h"
#include "tests/gameplay/PlayFixture.h"
#include "tests/support/RecordingAnalytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Core::Utils::SaveDataManager;
using GameplayTest::PlayFixture;
using Location = ScoreBar::GameoverLocation;

// What the score bar records when a game ends: counters, analytics, lives and level progress.
class GameRecord : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        StartAnalytics();
    }
    void TearDown() override {
        // The hook is shared by the whole process and some tests replace it, so the value saved
        // with the fixture goes back before the base tears down.
        Tarvo::SettingsHooks::Current().adsEnabled = m_adsHook;
        PlayFixture::TearDown();
    }
    // The order matters: the user is set, then waiting events are uploaded, and only then are the
    // records cleared. Clearing first would let start-up events turn up later among those of the
    // test.
    void StartAnalytics() {
        Core::Analytics::Handler::SetUserId(std::string("p1"));
        Core::Analytics::Handler::FlushSession();
        m_analytics.Clear();
    }
    // The first adventure level: stars at 12, 22 and 34 points.
    void PlayFirstAdventureLevel() {
        // The level has to be current before the screen is replaced, or the new screen would start
        // in the previous mode.
        LevelManager::Instance()->SetCurrentLevel(0);
        DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
        m_game.RunFrames(40);
        m_analytics.Clear();
    }
    // The parameters of the last uploaded event of that name.
    std::optional<JsonTable> Last(const std::string& name) {
        Core::Analytics::Handler::FlushSession();
        // Stays empty when the event was not sent, so a test can tell a missing event from one
        // without parameters. Later matches overwrite earlier ones.
        std::optional<JsonTable> found;
        for (const JsonTable& record : m_analytics.Records()) {
            if (record.Get("event_type").AsString() == name) {
                found = *record.Get("parameters").AsTable();
            }
        }
        return found;
    }
    // The score and games ad events, in order.
    std::vector<std::string> AdEvents() const {
        std::vector<std::string> names;
        for (const auto& event : m_analytics.AppEvents()) {
            // Other app events are left out, so the expected lists need to name only these two
            // families.
            if (event.name.starts_with("score_") || event.name.starts_with("played_")) {
                names.push_back(event.name);
            }
        }
        return names;
    }
    static LivesManager& Lives() { return *LivesManager::Instance(); }
    // Gives -1 for a key that was never written, which keeps a stored 0 distinguishable from
    // nothing stored.
    static int Counter(const char* key) { return Engine::KeyValueStore::Current().GetInt(key, -1); }

    TestSupport::RecordingAnalytics m_analytics;
    // Taken when the fixture is constructed, before SetUp or a test can change the hook.
    std::function<bool()> m_adsHook = Tarvo::SettingsHooks::Current().adsEnabled;
};

TEST_F(GameRecord, EachEndSendsItsLocationAndTheScoreAndGamesAdEventsItReached) {
    struct Row {
        int score;
        Location location;
        int gamesBefore;
        const char* locationText; // null: nothing sent
        std::vector<std::string> adEvents;
    };
    // A score event needs more than its number: 100 sends none, 101 sends score_100_or_more. One
    // game sends an event for each mark it passed, so 501 sends four. The games events go by the
    // exact new count: 4 + 1 sends played_5_games and 9 + 1 played_10_games, but 10 + 1 sends
    // none.
    const Row rows[] = {
        {100, Location::GAME_OVER, 0, "game_over", {}},
        {101, Location::PAUSE_QUIT, 4, "pause_quit", {"score_100_or_more", "played_5_games"}},
        {501,
         Location::PAUSE_RETRY,
         9,
         "pause_retry",
         {"score_100_or_more", "score_200_or_more", "score_300_or_more", "score_500_or_more",
          "played_10_games"}},
        {2001,
         Location::VIDEO_NO_THANKS,
         10,
         "continue_no_thanks",
         {"score_100_or_more", "score_200_or_more", "score_300_or_more", "score_500_or_more",
          "score_750_or_more", "score_1000_or_more", "score_1500_or_more", "score_2000_or_more"}},
        {40, Location::CHALLENGE_COMPLETE, 0, nullptr, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.score);
        // The count is read when a level starts.
        GamePlaySaveManager::SetInt(GamePlaySaveManager::GAMES_PLAYED, row.gamesBefore);
        // Reload takes in the count just written, and the restart then clears the score of the
        // previous row.
        Score().Reload();
        GameplayEvents::SendRestartEvent();
        Core::Analytics::Handler::FlushSession();
        // The restart may have sent events of its own, which must not be taken for those of the
        // game over.
        m_analytics.Clear();
        GameplayEvents::SendAddToScoreEvent(row.score);
        Score().HandleGameOver(false, row.location);

        EXPECT_EQ(AdEvents(), row.adEvents);
        // The game is counted whatever the location, even for the row that sends no analytics.
        EXPECT_EQ(GamePlaySaveManager::GetInt(GamePlaySaveManager::GAMES_PLAYED, 0), row.gamesBefore + 1);
        const auto stats = Last("dorix_game_over_stats");
        const auto over = Last("game_over");
        if (row.locationText == nullptr) {
            EXPECT_FALSE(stats.has_value());
            EXPECT_FALSE(over.has_value());
            continue;
        }
        ASSERT_TRUE(stats.has_value());
        ASSERT_TRUE(over.has_value());
        EXPECT_EQ(stats->Get("location").AsString(), row.locationText);
        EXPECT_EQ(stats->Get("score").AsInt(), row.score);
        // These games are played in endless mode, which is reported as level -1.
        EXPECT_EQ(stats->Get("level_number").AsInt(), -1);
        EXPECT_EQ(over->Get("reason").AsString(), row.locationText);
        EXPECT_EQ(over->Get("score").AsInt(), row.score);
    }
}

TEST_F(GameRecord, TheGameCountersSurviveARestartOfTheApplicationAndStartAgainAfterTheGameOver) {
    // A save followed by an undo, two shuffles and a bomb give each counter a known value before
    // the restart: 1 undo, 2 shuffles and the bomb used.
    GameplayEvents::SendAddToScoreEvent(8);
    GameplayEvents::SendSaveEvent(1);
    GameplayEvents::SendAddToScoreEvent(4);
    GameplayEvents::SendUndoEvent(1);
    GameplayEvents::SendTrayShuffledEvent(true, 200, 3);
    GameplayEvents::SendTrayShuffledEvent(false, 0, 1);
    GameplayEvents::SendActivateBombEvent();
    const auto shuffle = Last("shuffle_used");
    ASSERT_TRUE(shuffle.has_value());
    // The event read is that of the second shuffle: the count is the running total, while the
    // method and the dice come from that call alone.
    EXPECT_EQ(shuffle->Get("count").AsInt(), 2);
    EXPECT_EQ(shuffle->Get("method").AsString(), "video");
    EXPECT_EQ(shuffle->Get("dice").AsInt(), 1);

    Restart();
    // The restart brings up a new session, so the user is set again and its start-up events are
    // dropped.
    StartAnalytics();
    // A player whose ads are off used the bomb for free.
    DorixGameSettingsManager::Instance()->GetGameSettings()->noAdsGivesFreeBomb = true;
    // The bomb was used before these two changes, yet it is reported as free: the method is worked
    // out at the game over, not when the bomb goes off.
    Tarvo::SettingsHooks::Current().adsEnabled = [] { return false; };
    Score().HandleGameOver(false, Location::GAME_OVER);
    const auto stats = Last("dorix_game_over_stats");
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->Get("undos_used").AsInt(), 1);
    EXPECT_EQ(stats->Get("shuffles_used").AsInt(), 2);
    EXPECT_TRUE(stats->Get("bomb_used").AsBool());
    EXPECT_EQ(stats->Get("bomb_used_method").AsString(), "free");
    for (const char* key :
         {SaveKeys::Plain::UNDOS_USED, SaveKeys::Plain::SHUFFLES_USED, SaveKeys::Plain::BOMB_USED}) {
        // Counter would give -1 for a missing key, so this shows that zeros were written to the
        // store for the next game.
        EXPECT_EQ(Counter(key), 0) << key;
    }

    // The next game starts from nothing; a bomb with ads on went through a video.
    Tarvo::SettingsHooks::Current().adsEnabled = [] { return true; };
    // Starts the next game within the same session, so the counters in memory have to be clear as
    // well as the stored ones.
    GameplayEvents::SendRestartEvent();
    GameplayEvents::SendActivateBombEvent();
    Score().HandleGameOver(false, Location::GAME_OVER);
    const auto next = Last("dorix_game_over_stats");
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->Get("undos_used").AsInt(), 0);
    EXPECT_EQ(next->Get("bomb_used_method").AsString(), "video");
}

TEST_F(GameRecord, AFailedAdventureLevelCostsOneLifeWhereverItEndsAndNeverGoesBelowNone) {
    struct Row {
        const char* name;
        Location location;
        bool livesEnabled;
        int livesBefore;
        int livesAfter;
    };
    // The fourth row starts with no life and must stay at 0 rather than go to -1. The last one
    // takes the same ending as the first, so only the switch makes the difference.
    const Row rows[] = {
        {"out of moves", Location::GAME_OVER, true, 5, 4},
        {"quit from the pause menu", Location::PAUSE_QUIT, true, 3, 2},
        {"retry from the pause menu", Location::PAUSE_RETRY, true, 1, 0},
        {"no life left", Location::GAME_OVER, true, 0, 0},
        {"lives switched off", Location::GAME_OVER, false, 5, 5},
    };
    PlayFirstAdventureLevel();
    auto& settings = *DorixGameSettingsManager::Instance()->GetGameSettings();
    // Without this the assignment in the loop could go through a null pointer. Settings that
    // already exist keep their limits.
    if (!settings.livesSettings) {
        settings.livesSettings = std::make_shared<DorixServerObjects::LivesSettings>();
        settings.livesSettings->maxReplenishLives = 5;
        settings.livesSettings->replenishTime = 1200000;
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings.livesSettings->enabled = row.livesEnabled;
        GameplayEvents::SendRestartEvent();
        // Brings the count to the row's start by adding the difference, which may be negative: the
        // first row leaves 4 and the second wants 3, so it adds -1.
        Lives().AddLife(row.livesBefore - Lives().GetNumLives());
        // 5 points stay below the first star at 12, which makes the level a failed one.
        GameplayEvents::SendAddToScoreEvent(5);
        Score().HandleGameOver(true, row.location);
        EXPECT_EQ(Lives().GetNumLives(), row.livesAfter);
        EXPECT_EQ(LevelManager::Instance()->GetJustCompletedLevel(), LevelManager::NO_LEVEL_COMPLETED);
        // The panel's texts and button are checked only where the screen has them; the life count
        // above is checked regardless.
        if (row.livesEnabled && Score().m_livesAfterText) {
            EXPECT_EQ(Score().m_livesBeforeText->GetText(), std::to_string(row.livesBefore));
            EXPECT_EQ(Score().m_livesAfterText->GetText(), std::to_string(row.livesAfter));
        }
        // The panel's buttons wait for the loss to be shown.
        if (row.livesEnabled && Score().m_restartButton) {
            EXPECT_FALSE(Score().m_restartButton->GetInteractable());
        }
        // Lets the loss finish playing, after which the button must be usable again. It also keeps
        // one row's animation from running into the next.
        m_game.RunSeconds(3.0);
        if (Score().m_restartButton) {
            EXPECT_TRUE(Score().m_restartButton->GetInteractable());
        }
    }
    // Five failed games in a row must not have unlocked the next level.
    EXPECT_EQ(LevelManager::GetCurrentUnlockedLevel(), 0);
}

TEST_F(GameRecord, APassedLevelRaisesTheDifficultyAndCountsAStarReachedTwiceOnce) {
    PlayFirstAdventureLevel();
    const int difficulty = Lives().GetDifficulty();
    const int lives = Lives().GetNumLives();
    // 15 points earn the first star, at 12. The save comes before the next 10 points, so the undo
    // takes the score from 25 back to 15, and the last 10 pass the 22 of the second star once
    // more. Counting crossings would give 3 stars.
    GameplayEvents::SendAddToScoreEvent(15);
    GameplayEvents::SendSaveEvent(1);
    GameplayEvents::SendAddToScoreEvent(10); // 25: the second star
    GameplayEvents::SendUndoEvent(1);
    GameplayEvents::SendAddToScoreEvent(10); // the second star again
    EXPECT_EQ(Score().GetCurrentStarsEarned(), 2);
    Score().HandleGameOver(false, Location::GAME_OVER);

    EXPECT_EQ(Lives().GetNumLives(), lives);
    // The difficulty may already be at its cap, in which case it must stay there.
    EXPECT_EQ(Lives().GetDifficulty(),
              std::min(difficulty + 1, LivesManager::GetLivesSettings()->difficultyCap));
    EXPECT_EQ(LevelManager::GetCurrentUnlockedLevel(), 1);
    EXPECT_EQ(SaveDataManager::GetInt(LevelManager::MAX_STARS_KEY, "0", 0), 2);
    // The undone points are gone: the best score is 15 + 10 = 25, not 35.
    EXPECT_EQ(SaveDataManager::GetInt(GamePlaySaveManager::HIGHSCORE, "0", 0), 25);
    // Kept in the stored bucket, not in the level's own values, so that it counts across levels.
    EXPECT_EQ(SaveDataManager::GetInt(GamePlaySaveManager::CHALLENGES_BEATEN, 0), 1);
    const auto complete = Last("adventure_complete");
    ASSERT_TRUE(complete.has_value());
    EXPECT_EQ(complete->Get("stars").AsInt(), 2);
}

TEST_F(GameRecord, GamesPlayedAndALevelsBestScoreCountAcrossLevelsAndModes) {
    // Starts at 3 so that the second game is the fifth and sends its ad event. The count then goes
    // 4, 5 and 6 across two adventure games and an endless one.
    SaveDataManager::SetInt(GamePlaySaveManager::GAMES_PLAYED, 3);
    PlayFirstAdventureLevel();
    GameplayEvents::SendAddToScoreEvent(25);
    Score().HandleGameOver(false, Location::GAME_OVER);
    EXPECT_EQ(SaveDataManager::GetInt(GamePlaySaveManager::GAMES_PLAYED, 0), 4);

    // The same level again, a worse game: its fifth game overall, and the best stays.
    PlayFirstAdventureLevel();
    // 13 still passes the first star at 12 but is below the 25 of the first game, so it must not
    // replace the best.
    GameplayEvents::SendAddToScoreEvent(13);
    Score().HandleGameOver(false, Location::GAME_OVER);
    // Opening the level again cleared the analytics, so the list holds the events of this second
    // game only.
    EXPECT_EQ(AdEvents(), std::vector<std::string>{"played_5_games"});
    EXPECT_EQ(SaveDataManager::GetInt(GamePlaySaveManager::HIGHSCORE, "0", 0), 25);
    if (Score().m_gameOverBestScoreText) {
        EXPECT_EQ(Score().m_gameOverBestScoreText->GetText(), "25");
    }

    LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
    m_game.RunFrames(40);
    Score().HandleGameOver(false, Location::GAME_OVER);
    EXPECT_EQ(SaveDataManager::GetInt(GamePlaySaveManager::GAMES_PLAYED, 0), 6);
}

TEST_F(GameRecord, QuittingDuringAnAdventureGameOwesALifeButQuittingAfterItsEndDoesNot) {
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "after the game over" : "during the game");
        // Each round writes 0 first, so that the debt of the round before cannot be taken for its
        // own.
        SaveDataManager::SetInt(SaveKeys::Start::DEDUCT_LIFE_ON_BOOT, 0);
        PlayFirstAdventureLevel();
        if (over) {
            Score().HandleGameOver(false, Location::GAME_OVER);
        }
        Engine::Application::Quit();
        // The 1 is a debt to be settled at the next start. A finished game has already been
        // accounted for, so quitting after it must leave the 0.
        EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::Start::DEDUCT_LIFE_ON_BOOT, -1), over ? 0 : 1);
        // The application has quit, so the next round needs a freshly started one.
        Restart();
    }
}

TEST_F(GameRecord, QuittingTheEndlessGameOwesNothing) {
    Engine::Application::Quit();
    // Getting the default back means the key was not written at all, not even with 0.
    EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::Start::DEDUCT_LIFE_ON_BOOT, -1), -1);
}

} // namespace
