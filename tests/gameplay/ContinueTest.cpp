/*
 * Drives the choice shown when an endless game runs out of moves: continue with a bomb, paid by a
 * video or free, or end the game. The fixture replaces the video, interstitial and connection
 * hooks, and keeps each video callback until the test answers it, so the state in between can be
 * checked. The tests then follow both ways out: play going on, or one game over event with its
 * location and panel. Whether the offer was already made in this game is read back from the save.
 */
#include "backend/MutationHistoryManager.h"
#include "economy/RewardedVideos.h"
#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "gameplay/Counter.h"
#include "gameplay/GameOverDoubleCoinsWidget.h"
#include "gameplay/GameOverWatchVideoWidget.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridPiece.h"
#include "gameplay/WatchVideoCountdownButtonWidget.h"
#include "monetisation/Handler.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "shell/PopupBase.h"
#include "tests/gameplay/VideoFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using GameplayTest::VideoFixture;
using Location = ScoreBar::GameoverLocation;

// A null reference counts as inactive, so an expectation of false also holds for an object that
// does not exist.
bool IsActive(const Engine::Ref<Engine::GameObject>& object) {
    return object && object->IsActiveSelf();
}

// Out of moves in the endless game, with rewarded videos and interstitials a test answers.
class Continue : public VideoFixture {
protected:
    // The base fixture goes first, and the hooks and settings below are then set over what it
    // prepared.
    void SetUp() override {
        VideoFixture::SetUp();
        // The hooks read the members at call time through the captured fixture, so a test can take
        // the video or the connection away in the middle of a game.
        RewardedVideos::CanShowUserRequestedAd = [this](const std::string&) { return m_videoAvailable; };
        RewardedVideos::ShowUserRequestedAd = [this](std::function<void(Video)> onFinish,
                                                     const std::string& location) {
            m_videoLocations.push_back(location);
            m_pendingVideo = std::move(onFinish);
        };
        RecordInterstitials();
        GameplayScreen::s_hasInternet = [this] { return m_internet; };
        // Both variants start switched off, so a test gets the plain choice and the ordinary bomb
        // unless it turns one on itself.
        Settings().oneMoreChanceVariant = false;
        Settings().centreBombContinue = false;
    }

    void AnswerVideo(Video result) {
        ASSERT_TRUE(m_pendingVideo) << "no video was asked for";
        // The callback is moved out and the member cleared before the call. If the answer leads to
        // another video request, that new callback is stored and not wiped afterwards, and one
        // request cannot be answered twice.
        auto answer = std::move(m_pendingVideo);
        m_pendingVideo = nullptr;
        answer(result);
        m_game.RunFrames(2);
    }
    // The run of 0.3 seconds outlasts the 0.2 seconds between the press and the video request, so
    // on return the request has been made if there is to be one.
    void PressContinue() {
        Screen().OnContinuePressed();
        m_game.RunSeconds(0.3);
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    bool m_videoAvailable = true;
    bool m_internet = true;
    // Holds the callback of a video that was asked for and not yet answered; empty otherwise.
    std::function<void(Video)> m_pendingVideo;
};

TEST_F(Continue, OnlyAFinishedVideoBuysTheBombAnyOtherEndingEndsTheGame) {
    struct Row {
        Video video;
        bool bomb;
    };
    for (const Row row : {Row{Video::Finished, true}, Row{Video::Skipped, false}, Row{Video::Failed, false},
                          Row{Video::FailedNoInternet, false}}) {
        SCOPED_TRACE(static_cast<int>(row.video));
        // The rows share one game, and each leaves it in a different state. After a lost continue
        // the game over panel is up and its retry button starts the next game; on the first row,
        // or with a bomb still running, there is no panel and the restart event does it.
        if (IsActive(Screen().m_gameOverUI)) {
            Screen().OnGameOverRetryPressed();
        } else {
            GameplayEvents::SendRestartEvent();
        }
        RunUntilIdle();
        // The records of the row before, and of the restart itself, must go, or the checks for
        // empty lists and for a single game over below would count them.
        m_gameOvers.clear();
        m_videoLocations.clear();
        m_interstitials.clear();
        Sent();
        m_analytics.Clear();

        RunOutOfMoves();
        ASSERT_TRUE(Screen().IsTryAgainShown());
        // While the choice is open the usual options stay hidden, and neither a game over nor an
        // interstitial has happened yet.
        EXPECT_FALSE(IsActive(Screen().m_options));
        EXPECT_TRUE(m_gameOvers.empty());
        EXPECT_TRUE(m_interstitials.empty());

        Screen().OnContinuePressed();
        m_game.RunSeconds(0.1);
        // The video waits a fifth of a second after the press.
        EXPECT_TRUE(m_videoLocations.empty());
        m_game.RunSeconds(0.2);
        EXPECT_EQ(m_videoLocations, std::vector<std::string>{"game_over_continue"});
        // The offer is stored as used while the video is still unanswered, so how the video ends
        // has no effect on it.
        EXPECT_EQ(PlayFixture::StoredInt(GamePlaySaveManager::VIDEO_OFFERED, "", 0), 1);
        EXPECT_FALSE(IsActive(Screen().m_gameOverUI));
        AnswerVideo(row.video);

        // The result decides both the bomb and the continue event: Finished gives both, and the
        // three other endings give neither.
        EXPECT_EQ(Counter::IsBombAnimating(), row.bomb);
        EXPECT_EQ(Has(Sent(), "ad_video_continue"), row.bomb);
        if (row.bomb) {
            EXPECT_TRUE(m_gameOvers.empty());
            EXPECT_FALSE(Screen().IsTryAgainShown());
            EXPECT_FALSE(Screen().IsMenuPopupActive());
        } else {
            ASSERT_EQ(m_gameOvers.size(), 1u);
            EXPECT_EQ(m_gameOvers[0], std::make_pair(true, Location::GAME_OVER));
            EXPECT_TRUE(IsActive(Screen().m_gameOverUI));
            EXPECT_TRUE(IsActive(Screen().m_options));
            EXPECT_FALSE(IsActive(Screen().m_noMovesLeftOptions));
        }
    }
}

TEST_F(Continue, TheCentreBombClearsTheMiddleAndPlayGoesOnWithNoSecondContinue) {
    Settings().centreBombContinue = true;
    RunOutOfMoves();
    ASSERT_TRUE(Screen().IsTryAgainShown());
    PressContinue();
    // Taken before the video is answered, so that the turn the bomb itself completes is counted.
    const int turns = m_turnsComplete;
    AnswerVideo(Video::Finished);
    // The centre bomb does not use the counter's bomb animation, unlike the continue in the test
    // above.
    EXPECT_FALSE(Counter::IsBombAnimating());
    m_game.RunSeconds(2.0);
    RunUntilIdle();
    // Clearing the centre counts as exactly one completed turn.
    EXPECT_EQ(m_turnsComplete, turns + 1);
    // Rows and columns 1 to 3 are the nine cells the bomb has to empty.
    for (int row = 1; row < 4; ++row) {
        for (int column = 1; column < 4; ++column) {
            EXPECT_TRUE(Cell(row, column).IsEmpty()) << row << "," << column;
        }
    }
    EXPECT_TRUE(m_gameOvers.empty());
    // Play on: the piece that did not fit goes in.
    Drop(*Offer({Double(1, 1)})[0], 2, 2);
    EXPECT_EQ(m_turnsComplete, turns + 2);

    // The next out of moves of this game goes to the interstitial and the game over.
    m_videoLocations.clear();
    // The offer of this game has been used, so running out again skips the choice although a video
    // is still available.
    RunOutOfMoves();
    EXPECT_FALSE(Screen().IsTryAgainShown());
    EXPECT_EQ(m_interstitials, std::vector<std::string>{"int_before_game_over_popup"});
    ASSERT_EQ(m_gameOvers.size(), 1u);
    EXPECT_EQ(m_gameOvers[0], std::make_pair(true, Location::GAME_OVER));

    // A new game offers it again.
    Screen().OnGameOverRetryPressed();
    RunUntilIdle();
    EXPECT_EQ(PlayFixture::StoredInt(GamePlaySaveManager::VIDEO_OFFERED, "", 1), 0);
    RunOutOfMoves();
    EXPECT_TRUE(Screen().IsTryAgainShown());
}

TEST_F(Continue, WithoutAVideoTheInterstitialComesFirstAndItsStepRunsOnce) {
    m_videoAvailable = false;
    // With a video available the choice would come first. Without one, the interstitial is shown
    // at once and its closing callback carries the step to the game over.
    m_interstitialShows = true;
    RunOutOfMoves();
    EXPECT_FALSE(Screen().IsTryAgainShown());
    EXPECT_EQ(m_interstitials, std::vector<std::string>{"int_before_game_over_popup"});
    // The panel waits for the interstitial to close.
    EXPECT_TRUE(m_gameOvers.empty());
    ASSERT_TRUE(m_pendingInterstitial);
    // The callback is called twice on purpose: a second close must not send a second game over,
    // hence the size of 1 below.
    m_pendingInterstitial();
    m_pendingInterstitial();
    m_game.RunFrames(2);
    ASSERT_EQ(m_gameOvers.size(), 1u);
    EXPECT_EQ(m_gameOvers[0], std::make_pair(true, Location::GAME_OVER));
    EXPECT_TRUE(IsActive(Screen().m_gameOverUI));
    EXPECT_TRUE(IsActive(Screen().m_options));
}

TEST_F(Continue, AFreeBombNeedsNoVideoAndNoConnection) {
    // The free bomb takes this setting together with ads being off, which the hook on the next
    // line reports.
    Settings().noAdsGivesFreeBomb = true;
    Tarvo::SettingsHooks::Current().adsEnabled = [] { return false; };
    RunOutOfMoves();
    ASSERT_TRUE(Screen().IsTryAgainShown());
    PressContinue();
    EXPECT_TRUE(m_videoLocations.empty());
    EXPECT_TRUE(Counter::IsBombAnimating());
    EXPECT_FALSE(IsActive(Screen().m_gameOverUI));
    EXPECT_TRUE(m_gameOvers.empty());
    // A free continue uses up the offer of this game just as a video does.
    EXPECT_EQ(PlayFixture::StoredInt(GamePlaySaveManager::VIDEO_OFFERED, "", 0), 1);
}

TEST_F(Continue, NoThanksEndsTheGameOnceWithTheDoubleCoinsOffer) {
    auto& settings = Settings();
    // At ten points per coin, the 50 points scored below make the 5 coins the offer is expected to
    // hold.
    settings.coinShop->pointsPerCoin = 10.0f;
    using SoftCurrency = DorixServerObjects::DorixGameSettings::SoftCurrencySettings;
    if (!settings.softCurrencySettings) {
        settings.softCurrencySettings = std::make_shared<SoftCurrency>();
    }
    auto step = std::make_shared<SoftCurrency::CoinThreshold>();
    // A threshold of 0 is reached by any score here, and with these probabilities the test expects
    // the offer to appear with a multiplier of 3.
    step->threshold = 0;
    step->appearanceProb = 100;
    step->prob3x = 1;
    auto probabilities = std::make_shared<SoftCurrency::GameOverProbabilities>();
    probabilities->coinThresholds = std::vector<Tarvo::ServerRecord<SoftCurrency::CoinThreshold>>{step};
    settings.softCurrencySettings->gameOverProb = probabilities;

    GameplayEvents::SendAddToScoreEvent(50);
    RunOutOfMoves();
    ASSERT_TRUE(Screen().IsTryAgainShown());
    // The second press stands for a double tap: one game over and one analytics event must come
    // out of the two.
    Screen().OnNoThanksPressed();
    Screen().OnNoThanksPressed();
    m_game.RunFrames(2);
    ASSERT_EQ(m_gameOvers.size(), 1u);
    EXPECT_EQ(m_gameOvers[0], std::make_pair(true, Location::VIDEO_NO_THANKS));
    const std::vector<std::string> names = Sent();
    EXPECT_EQ(std::count(names.begin(), names.end(), "game_over_no_thanks_pressed"), 1);
    EXPECT_TRUE(Has(names, "double_coins_displayed"));
    EXPECT_TRUE(IsActive(Screen().m_gameOverUI));
    EXPECT_TRUE(IsActive(Screen().m_options));
    EXPECT_TRUE(IsActive(Screen().m_highscoreObject));
    EXPECT_FALSE(IsActive(Screen().m_noMovesLeftOptions));

    GameOverDoubleCoinsWidget* offer = Screen().m_gameOverDoubleCoins.Get();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(offer->GetCoins(), 5);
    EXPECT_EQ(offer->GetMultiplier(), 3.0f);
    auto& ledger = *Tarvo::MutationHistoryManager::Instance();
    // The bank is compared before and after the video, so only what the video pays is measured.
    // Tripling 5 coins adds two more shares, 5 * (3 - 1) = 10, and not the full 15.
    const int before = ledger.GetBankMutation("coin");
    offer->OnWatchVideoForDouble();
    AnswerVideo(Video::Finished);
    EXPECT_EQ(ledger.GetBankMutation("coin") - before, 10);
    EXPECT_EQ(ledger.GetPendingMutations().back().description, "Double your coins");

    // A retry hides the offer and the panel.
    Screen().OnGameOverRetryPressed();
    m_game.RunFrames(2);
    EXPECT_FALSE(offer->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(IsActive(Screen().m_gameOverUI));
}

TEST_F(Continue, WithoutAConnectionTheChoiceStaysAndTheContinueCanBePressedAgain) {
    RunOutOfMoves();
    ASSERT_TRUE(Screen().IsTryAgainShown());
    // The connection goes only after the choice is on screen, so it is the press that meets the
    // missing connection.
    m_internet = false;
    PressContinue();
    EXPECT_TRUE(m_videoLocations.empty());
    // The press opens one popup and asks for no video. The choice stays open behind it, and the
    // stored offer, already 1, does not stop the second press from working.
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 1);
    EXPECT_TRUE(Screen().IsTryAgainShown());
    EXPECT_EQ(PlayFixture::StoredInt(GamePlaySaveManager::VIDEO_OFFERED, "", 0), 1);
    m_internet = true;
    PressContinue();
    EXPECT_EQ(m_videoLocations, std::vector<std::string>{"game_over_continue"});
}

TEST_F(Continue, TheCountdownEndsTheGameAsNoThanksUnlessTheVideoIsTaken) {
    Settings().oneMoreChanceVariant = true;
    Settings().oneMoreChanceCountdownTime = 4.0f;
    RunOutOfMoves();
    ASSERT_TRUE(Screen().IsTryAgainShown());
    GameOverWatchVideoWidget* variant = Screen().m_gameOverWatchVideo.Get();
    ASSERT_NE(variant, nullptr);
    WatchVideoCountdownButtonWidget* countdown = variant->m_watchVideoCountdownButtonWidget.Get();
    ASSERT_NE(countdown, nullptr);
    // In this variant the countdown button takes the place of both the continue and the no thanks
    // button.
    EXPECT_TRUE(countdown->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(variant->m_ContinuePlayingButton->IsActiveSelf());
    EXPECT_FALSE(variant->m_noThanksButton->IsActiveSelf());
    Engine::Animator* animator = countdown->m_uiAnimator.Get();

    // In after 0.4 s, then four seconds of countdown, then out, then the game over.
    m_game.RunSeconds(0.5);
    EXPECT_TRUE(animator->IsInState(WatchVideoCountdownButtonWidget::ANIM_BUTTON_IN));
    m_game.RunSeconds(0.5);
    EXPECT_TRUE(animator->IsInState(WatchVideoCountdownButtonWidget::ANIM_COUNTDOWN));
    // This reaches 4.6 seconds in all, with the countdown still running. At 5.1 seconds the button
    // is on its way out, and by 5.6 the game has ended with the no thanks location, although
    // nothing was pressed.
    m_game.RunSeconds(3.6);
    EXPECT_TRUE(animator->IsInState(WatchVideoCountdownButtonWidget::ANIM_COUNTDOWN));
    EXPECT_TRUE(m_gameOvers.empty());
    m_game.RunSeconds(0.5);
    EXPECT_TRUE(animator->IsInState(WatchVideoCountdownButtonWidget::ANIM_BUTTON_OUT));
    m_game.RunSeconds(0.5);
    ASSERT_EQ(m_gameOvers.size(), 1u);
    EXPECT_EQ(m_gameOvers[0], std::make_pair(true, Location::VIDEO_NO_THANKS));
    EXPECT_TRUE(Has(Sent(), "game_over_no_thanks_pressed"));

    // Taken during the countdown: the countdown never ends the game.
    Screen().OnGameOverRetryPressed();
    RunUntilIdle();
    m_gameOvers.clear();
    RunOutOfMoves();
    ASSERT_TRUE(Screen().IsTryAgainShown());
    // After 1.5 seconds the countdown is running, as the first half of the test showed at 1.0
    // seconds.
    m_game.RunSeconds(1.5);
    PressContinue();
    AnswerVideo(Video::Finished);
    // Six seconds is longer than the whole sequence of 5.6 above, so a countdown that had not been
    // stopped would have ended the game by now.
    m_game.RunSeconds(6.0);
    EXPECT_TRUE(m_gameOvers.empty());
    EXPECT_FALSE(countdown->IsCountingDown());
}

} // namespace
