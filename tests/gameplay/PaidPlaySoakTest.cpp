/*
 * Plays two hundred short endless games with random drops, undos, shuffles and continues against a
 * loopback back end, then checks that the coins banked there match the changes the game recorded.
 * SetUp swaps the coin, video and interstitial hooks for its own, boots the game, changes the
 * settings and reads the opening balance. From then on the coin hook adds up what the ledger
 * accepts, and the video hook keeps the callback until AnswerVideo calls it. The test loop does
 * one action a pass until a game-over event reaches the fixture, and Settled must empty the ledger
 * before a balance is compared.
 */
#include "backend/MutationHistoryManager.h"
#include "backend/PlayerHandler.h"
#include "backend/Server.h"
#include "economy/CoinAccount.h"
#include "economy/RewardedVideos.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroupTrayShuffle.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/UndoButton.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/PopupBase.h"
#include "tests/gameplay/PlayFixture.h"
#include "tests/support/Online.h"
#include "tests/support/PlayBot.h"
#include "tests/support/RunUntil.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackPartialOnlineData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using GameplayTest::PlayBot;
using GameplayTest::PlayFixture;
using Video = RewardedVideos::VideoResult;

constexpr int GAMES = 200;
// Drops, undos, shuffles and answers in one game; none comes near it.
constexpr int MAX_ACTIONS_PER_GAME = 3000;
constexpr const char* GRANT = "Soak grant";
constexpr float TIME_SCALE = 8.0f;
constexpr int BOARD = 4;
// Each wait for the back end; the ledger's answers queue behind a busy machine's other tests.
constexpr double WAIT_SECONDS = 30;

// The endless game against the loopback back end, with coins per points, coin undos and shuffles,
// and rewarded videos answered on the next step, as a player on a slow network would see them.
class PaidPlaySoak : public PlayFixture {
protected:
    // The back end is started and the hooks are replaced before PlayFixture::SetUp, because that
    // call boots the game and runs its first frames. The settings can be changed only after it,
    // once the settings manager has something to hand out.
    void SetUp() override {
        ASSERT_TRUE(TestSupport::StartLiveBackend(m_backend));
        unsetenv(Tarvo::ServerEndpoints::ENV_TEST);
        // The hooks are static and outlive the fixture, so the previous ones are kept here for
        // TearDown to put back.
        m_recordHook = CoinAccount::RecordChange;
        m_showHook = RewardedVideos::ShowUserRequestedAd;
        m_canShowHook = RewardedVideos::CanShowUserRequestedAd;
        CoinAccount::RecordChange = [this](int amount, const std::string& description) {
            Tarvo::MutationHistoryManager* ledger = Tarvo::MutationHistoryManager::Instance();
            // A missing ledger counts as a refusal, so the caller gets false and the totals stay
            // as they were.
            const bool recorded =
                ledger != nullptr && ledger->DoBankTransaction(CoinAccount::COIN, amount, description);
            // Refused changes stay out of the sum, since the back end is not expected to hold
            // them.
            if (recorded) {
                m_coinsRecorded += amount;
                ++m_coinChanges;
            }
            return recorded;
        };
        RewardedVideos::CanShowUserRequestedAd = [](const std::string&) { return true; };
        RewardedVideos::ShowUserRequestedAd = [this](std::function<void(Video)> onFinish,
                                                     const std::string&) {
            // There is room for one callback. A second request before AnswerVideo runs would
            // replace the first, which would then never be answered.
            m_pendingVideo = std::move(onFinish);
        };
        // Reports that no interstitial was shown and leaves the callback it was handed uncalled.
        GameplayScreen::s_ads.showInterstitial = [](const std::string&, const std::function<void()>&) {
            return false;
        };
        PlayFixture::SetUp();
        ASSERT_TRUE(TestSupport::WaitUntilOnline(m_game, nullptr, WAIT_SECONDS));
        ASSERT_TRUE(Settled());

        auto& settings = *DorixGameSettingsManager::Instance()->GetGameSettings();
        settings.numUndos = 3;
        settings.undoUsesCoins = true;
        settings.coinShop->pointsPerCoin = 5.0f;
        // The shuffle block is a pointer that may be empty, so one is made before its field is
        // set.
        if (!settings.shuffleSettings) {
            settings.shuffleSettings =
                std::make_shared<DorixServerObjects::DorixGameSettings::ShuffleSettings>();
        }
        settings.shuffleSettings->usesCoins = true;
        // A smaller board: shorter games of the same kind, so two hundred of them stay quick.
        settings.levelSettings->gridWidth = BOARD;
        settings.levelSettings->gridHeight = BOARD;
        // Enough for every paid undo and shuffle of the run.
        ASSERT_TRUE(CoinAccount::Record(1000000, GRANT));
        // The grant has to be in the bank before the opening balance is read. The totals then
        // restart at zero, so nothing already in that balance is added again: with 1000000 read
        // here and later changes of -100 and +3, the test expects 999903.
        ASSERT_TRUE(Settled());
        m_bankBefore = Accounts().Bank(PlayerHandler::GetPlayerID(), CoinAccount::COIN);
        m_coinsRecorded = 0;
        m_coinChanges = 0;
        // The screen takes the shuffle's mode when it is made.
        DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
        // These frames bring up the replaced screen at normal speed; the faster clock and the
        // frame count for the report start afterwards.
        m_game.RunFrames(40);
        m_framesBefore = Engine::Application::FrameCount();
        // Every animation and wait runs in an eighth of its frames: the soak is about what happens,
        // not how long it looks.
        Engine::Time::SetTimeScale(TIME_SCALE);
    }
    // The game shuts down while the hooks and the back end are still in place, because the hooks
    // capture this fixture and the running game may still call them. The time scale is global as
    // well, so it goes back to 1 for the tests that follow.
    void TearDown() override {
        Engine::Time::SetTimeScale(1.0f);
        PlayFixture::TearDown();
        CoinAccount::RecordChange = m_recordHook;
        RewardedVideos::ShowUserRequestedAd = m_showHook;
        RewardedVideos::CanShowUserRequestedAd = m_canShowHook;
        GameplayScreen::s_ads = {};
        TestSupport::StopLiveBackend(m_backend);
    }

    // Gives the back end's own accounts, so a balance read here is independent of the sum the coin
    // hook keeps in the game.
    TestSupport::LoopbackPartialOnlineData& Accounts() {
        return *m_backend.FeatureOf<TestSupport::LoopbackPartialOnlineData>();
    }
    // Every coin change recorded has been acknowledged by the back end.
    bool Settled() {
        Tarvo::MutationHistoryManager* ledger = Tarvo::MutationHistoryManager::Instance();
        // Each frame sends the batch again; a frame every two milliseconds keeps that to a pace the
        // back end answers between two.
        return TestSupport::RunUntil([this] { m_game.RunFrames(1); },
                                     [ledger] {
                                         // The request is made before the check, so changes
                                         // recorded since the last look are sent too. An empty
                                         // pending list means that nothing is left to acknowledge.
                                         ledger->RequestSendToServer(true);
                                         return ledger->GetPendingMutations().empty();
                                     },
                                     WAIT_SECONDS, std::chrono::milliseconds(2));
    }
    void AnswerVideo() {
        if (!m_pendingVideo) {
            return;
        }
        // The slot is emptied before the callback runs, because the callback may itself ask for a
        // video. Clearing it afterwards would throw that new request away.
        auto answer = std::move(m_pendingVideo);
        m_pendingVideo = nullptr;
        // Draws 0 to 84 finish the video and 85 to 99 skip it, so both the paid and the refused
        // path turn up during the run.
        answer(Chance(85) ? Video::Finished : Video::Skipped);
        m_game.RunFrames(2);
    }
    // Builds the text for the stuck-game assertion: the latest actions, the flags that decide
    // whether a game can end, and the pieces in the tray.
    std::string State() {
        // Keeps the last 200 characters of the log: a log of 250 starts at 50, a shorter one is
        // taken whole.
        std::string state = m_log.substr(m_log.size() > 200 ? m_log.size() - 200 : 0) + "; board over " +
                            std::to_string(Grid().IsGameOverSet()) + ", score over " +
                            std::to_string(Score().IsGameOver()) + ", continue pending " +
                            std::to_string(Screen().IsContinuePending()) + ", menu " +
                            std::to_string(Screen().IsMenuPopupActive()) + ", fits none " +
                            std::to_string(Grid().IsGameOver(Tray().GetDiceGroups())) + ", pieces:";
        for (DiceGroup* piece : Tray().GetDiceGroups()) {
            state += " [slot " + std::to_string(piece->GetTraySlotId()) + " disabled " +
                     std::to_string(piece->IsDisabled()) + " home " + std::to_string(piece->IsHome()) + " " +
                     piece->GetState().ToJson() + "]";
        }
        return state;
    }
    // Game time, on the faster clock.
    void Wait(double seconds) { m_game.RunFrames(static_cast<int64_t>(seconds * 60.0 / TIME_SCALE) + 1); }
    // The draw runs from 0 to 99, so 0 percent is never true and 100 always is.
    bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(m_random) < percent; }

    TestSupport::LoopbackBackend m_backend;
    // A fixed seed repeats the same draws from run to run. The bot has a seed of its own, so its
    // choices do not shift these.
    std::mt19937 m_random{20261226};
    std::function<void(Video)> m_pendingVideo;
    std::int64_t m_bankBefore = 0;
    std::int64_t m_coinsRecorded = 0;
    int m_coinChanges = 0;
    // Runs on through all the games, so the tail shown on a failure can reach back into the
    // previous one.
    std::string m_log;
    std::int64_t m_framesBefore = 0;

private:
    std::function<bool(int, const std::string&)> m_recordHook;
    std::function<void(std::function<void(Video)>, const std::string&)> m_showHook;
    std::function<bool(const std::string&)> m_canShowHook;
};

// Every pass first answers a waiting video, then deals with a continue offer, a waiting bomb, an
// undo, a shuffle or a drop, in that order. What must be answered comes before what may be chosen,
// or a random action would land on a game that is waiting for something else.
TEST_F(PaidPlaySoak, TwoHundredGamesWithRandomUndosShufflesAndContinuesEndAndEveryCoinReachesTheBackEndOnce) {
    PlayBot bot(20261227);
    bot.SetLiftFrames(2);
    int undos = 0;
    int shuffles = 0;
    int continues = 0;
    int turns = 0;
    for (int game = 0; game < GAMES; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        // A game has ended when the fixture's game-over list grows past this size.
        const std::size_t oversBefore = m_gameOvers.size();
        bool offered = false;
        int idleRounds = 0;
        for (int action = 0; m_gameOvers.size() == oversBefore; ++action) {
            ASSERT_LT(action, MAX_ACTIONS_PER_GAME) << "the game never ended";
            // A video asked for late in the previous pass is answered here, before the next action
            // is picked.
            AnswerVideo();
            ASSERT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0) << "a popup waits for an answer";
            if (Screen().IsTryAgainShown()) {
                ASSERT_FALSE(offered) << "a second continue in one game";
                offered = true;
                if (Chance(50)) {
                    ++continues;
                    m_log += " continue";
                    Screen().OnContinuePressed();
                    // The extra tenth of a second carries the wait past the delay. A video asked
                    // for meanwhile is answered next, and the longer wait lets its result play
                    // out.
                    Wait(GameplayScreen::CONTINUE_DELAY_SECONDS + 0.1);
                    AnswerVideo();
                    Wait(2.0);
                    RunUntilIdle();
                } else {
                    m_log += " no-thanks";
                    Screen().OnNoThanksPressed();
                    m_game.RunFrames(3);
                }
                continue;
            }
            if (Counter::IsBombAnimating()) {
                // The continue's line bomb waits for a row or column to be picked.
                const std::vector<Counter*> counters = Engine::SceneManager::FindAll<Counter>();
                // With no counters, size() - 1 below would wrap round to a huge index.
                ASSERT_FALSE(counters.empty());
                m_log += " bomb";
                counters[std::uniform_int_distribution<std::size_t>(0, counters.size() - 1)(m_random)]
                    ->OnClicked();
                // At eight times speed one second is 60 / 8 = 7.5 frames, cut to 7, plus 1: eight
                // frames.
                Wait(1.0);
                RunUntilIdle();
                continue;
            }
            auto* undo = Engine::SceneManager::FindFirstActive<UndoButton>();
            // Null when the tray is of another kind; the shuffle branch is then passed over.
            auto* tray = dynamic_cast<DiceGroupTrayShuffle*>(&Tray());
            // One draw serves both tests below: 0 to 7 undoes, 8 to 12 shuffles, the rest drops a
            // piece. When undo is not available its share falls through, so a 3 becomes a shuffle
            // if the tray allows one.
            const int pick = std::uniform_int_distribution<int>(0, 99)(m_random);
            if (pick < 8 && undo != nullptr && undo->IsEnabled()) {
                // Counts presses, including those whose payment is refused or whose video is
                // skipped.
                ++undos;
                m_log += " undo";
                undo->TryUndo();
                m_game.RunFrames(3);
                AnswerVideo();
                RunUntilIdle();
                continue;
            }
            if (pick < 13 && tray != nullptr && !tray->IsShuffling() && !tray->GetDiceGroups().empty()) {
                ++shuffles;
                m_log += " shuffle";
                tray->OnShufflePressed();
                Wait(DiceGroupTrayShuffle::REEL_SECONDS + 0.1);
                continue;
            }
            if (bot.PlayRandomDrop(Grid(), Tray())) {
                m_log += " drop";
                ++turns;
                idleRounds = 0;
                continue;
            }
            // The bot returns false both when it has nothing to drop and when a turn hangs; this
            // tells the two apart.
            ASSERT_FALSE(bot.Hung()) << "a turn never ended";
            // Nothing to drop: the end of the game (or its offer) is on its way.
            RunUntilIdle();
            m_game.RunFrames(10);
            // Only a drop resets the count, so the twentieth idle round since the last one fails,
            // long before the action limit would.
            ASSERT_LT(++idleRounds, 20)
                << "nothing to drop, and the game neither offers nor ends: " << State();
        }
        // The game-over event can come while effects are still running, so they get time to finish
        // before the flags are checked.
        RunUntilIdle();
        EXPECT_FALSE(Counter::IsAnimating());
        EXPECT_FALSE(Dice::IsAnimating());
        EXPECT_FALSE(ScoreBar::IsAnimating());
        EXPECT_FALSE(GridCreator::IsCentreBombAnimating());
        // A failed EXPECT does not stop the test by itself. Leaving here keeps one broken game
        // from filling the output with failures from the games after it.
        if (HasFailure()) {
            return;
        }
        // Starts the next game on the same screen, so anything left over from one game would show
        // up in the next.
        Screen().OnGameOverRetryPressed();
        m_game.RunFrames(3);
    }
    ASSERT_TRUE(Settled());
    // These three guard the test itself: a run that never undid, shuffled or continued would prove
    // nothing about paying for them.
    EXPECT_GT(undos, 0);
    EXPECT_GT(shuffles, 0);
    EXPECT_GT(continues, 0);
    // A change lost on the way leaves the bank off by its amount, and so does one applied twice.
    EXPECT_EQ(Accounts().Bank(PlayerHandler::GetPlayerID(), CoinAccount::COIN),
              m_bankBefore + m_coinsRecorded);
    std::printf(
        "paid soak: %d games, %d turns, %d undos, %d shuffles, %d continues, %d coin changes (%lld coins), "
        "%lld frames, %.1f a turn\n",
        GAMES, turns, undos, shuffles, continues, m_coinChanges, static_cast<long long>(m_coinsRecorded),
        static_cast<long long>(Engine::Application::FrameCount() - m_framesBefore),
        static_cast<double>(bot.FramesInTurns()) / turns);
}

} // namespace
