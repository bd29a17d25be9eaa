#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engine/Time.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "monetisation/AdsManager.h"
#include "platform/MediationSdk.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/GameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlayBot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using Core::Ads::AdsManager;
using Sdk = Platform::MediationSdk;
using AdSettings = TarvoObjects::GameSettings::AdSettings;
using InterstitialLocation = TarvoObjects::GameSettings::InterstitialLocation;

// What the player does at a moment of the session.
enum class Act {
    GAME_OVER, // plays the endless game into no moves: the game asks before its game-over panel
    RETRY,     // the panel's retry: asks before the new game
    HOME,      // the panel's home: asks before the start screen
    PLAY,      // the start screen's play (no ad asked)
    VIDEO,     // watches a rewarded video to its end (the coin shop's row)
};

struct Step {
    double at; // seconds since start-up when the player acts
    Act act;
    bool interstitial; // an interstitial card comes up because of this act
};

enum class Owner { NONE, NO_ADS, AD_FREE_MINUTE };

struct Session {
    const char* name;
    bool returning;           // a later run (boot count 2) rather than the first
    bool beforeGameOverShows; // the location before the game-over panel is switched on
    Owner owner;
    bool consentRefused;
    std::vector<Step> steps;
};

std::shared_ptr<InterstitialLocation> Location(const char* name, bool canShow, std::int64_t cooldown) {
    auto entry = std::make_shared<InterstitialLocation>();
    entry->location = name;
    entry->canShow = canShow;
    entry->cooldown = cooldown;
    return entry;
}

// A returning player's figures of the kind the back end sends: 30 s before the first interstitial
// of a run (2 min on the very first run), 60 s between any two, 30 s after a rewarded video, 90 s
// between two at the same location; the timed-ad location is not listed.
std::shared_ptr<AdSettings> ShippedLikeAds(bool beforeGameOverShows) {
    auto ad = std::make_shared<AdSettings>();
    ad->interstitialStartDelay = 30000;
    ad->firstTimeInterstitialStartDelay = 120000;
    ad->interstitialGlobalCoolDown = 60000;
    ad->rewardAdInterstitialCooldown = 30000;
    ad->interstitialLocationSettings =
        std::vector{Location("DefaultInterstitial", true, 90000),
                    Location("int_before_game_over_popup", beforeGameOverShows, 0)};
    return ad;
}

// The whole game headless with the mediation stand-in filling every interstitial; the scripted
// player closes each card as soon as its close button is there. Every frame is watched, so a card
// that comes up at any moment of the session is seen and put down to the act that was running.
class InterstitialPacingSession : public ::testing::Test {
protected:
    void TearDown() override {
        GameplayEvents::GameOver.Unsubscribe(
            Core::Events::Delegate<bool, ScoreBar::GameoverLocation>::FromFunction(this, nullptr));
        if (m_game && m_game->IsBooted()) {
            m_game->Shutdown();
        }
        m_game.reset();
        Tarvo::SettingsHooks::Current() = {};
    }

    void Start(const Session& session) {
        // Each session is a player of its own, in a data folder of its own.
        m_game.emplace();
        if (session.returning) {
            m_game->BootWithTutorialDone();
        } else {
            m_game->Boot();
            LevelManager::SetFTUECompeleted();
        }
        ASSERT_EQ(Core::Utils::SaveDataManager::GetInt(SaveKeys::UseStats::STATS_BOOT_COUNT, 0),
                  session.returning ? 2 : 1);
        DorixGameSettingsManager::Instance()->GetGameSettings()->adSettings =
            ShippedLikeAds(session.beforeGameOverShows);
        auto& gdpr = Tarvo::GameSettingsManager::Instance()->HeldSettings()->gdpr;
        gdpr->interstitialGlobalCoolDownNoConsentMultiplier = 2.0f;
        if (session.consentRefused) {
            Tarvo::SettingsHooks::Current().hasAnsweredGDPR = [] { return true; };
            Tarvo::SettingsHooks::Current().hasGivenConsent = [] { return false; };
        }
        Sdk::SetDefaultLoad(Sdk::AdKind::INTERSTITIAL, Sdk::LoadStep::Fill());
        Sdk::SetDefaultShow(Sdk::AdKind::INTERSTITIAL, Sdk::ShowStep::CloseAfter(0));
        // A session that watches a video gets one fill, watched before its first game over: no
        // continue offer then waits at a game-over panel.
        if (WatchesAVideo(session)) {
            Sdk::QueueLoad(Sdk::AdKind::REWARDED, Sdk::LoadStep::Fill());
        }
        Sdk::SetDefaultShow(Sdk::AdKind::REWARDED,
                            Sdk::ShowStep::CloseAfter(Sdk::REWARDED_COUNTDOWN_SECONDS + 0.5));
        GameplayEvents::GameOver.Subscribe(
            Core::Events::Delegate<bool, ScoreBar::GameoverLocation>::FromFunction(
                this, [this](bool, ScoreBar::GameoverLocation) { ++m_gameOvers; }));
        if (session.owner == Owner::NO_ADS) {
            Tarvo::SettingsHooks::Current().hasPurchasedNoAds = [] { return true; };
            AdsManager::Instance()->HandleInventoryFetched(false);
        } else if (session.owner == Owner::AD_FREE_MINUTE) {
            AdsManager::Instance()->GiveFreeNoAdsTime(60000);
        }
        if (session.returning) {
            DorixScreenManager::PushScreen(DorixScreenManager::GAMEPLAY_SCREEN);
        } else {
            DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
        }
        Frames(60);
    }
    static bool WatchesAVideo(const Session& session) {
        return std::any_of(session.steps.begin(), session.steps.end(),
                           [](const Step& step) { return step.act == Act::VIDEO; });
    }

    static double SinceStart() { return Engine::Time::RealtimeSinceStartup(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            m_game->RunFrames(1);
            if (Sdk::IsFullscreenAdShowing() && Sdk::ShowingKind() == Sdk::AdKind::INTERSTITIAL &&
                Sdk::CardSerial() != m_lastCard) {
                m_lastCard = Sdk::CardSerial();
                m_cards.push_back({SinceStart(), m_currentStep});
            }
        }
    }
    void Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60.0))); }
    // The player is away from the ads for a while (reading the board, say): time passes in one
    // stretch, then the frames after it run.
    void IdleUntil(double at) {
        const double gap = at - SinceStart();
        ASSERT_GE(gap, 0.0) << "the session's acts overran their times at " << at << " s";
        if (gap > 1.0) {
            Engine::Time::GetManualClock()->AdvanceMillis(static_cast<std::int64_t>((gap - 0.5) * 1000.0));
        }
        while (SinceStart() < at) {
            Frames(1);
        }
    }
    // Frames until the condition holds (bounded); cards shown meanwhile are closed by the script.
    template <class Condition>
    bool RunUntil(Condition condition, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition() && !Sdk::IsFullscreenAdShowing()) {
                return true;
            }
            Frames(1);
        }
        return false;
    }

    static GameplayScreen* Screen() { return GameplayScreen::GetCurrent(); }

    void RunOutOfMoves() {
        GameplayScreen* screen = Screen();
        ASSERT_NE(screen, nullptr);
        GridCreator& grid = *screen->GetGrid();
        const std::vector<std::string> rows = {".1111", "11111", "11.11", "11111", "11111"};
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 5; ++column) {
                GridPiece& cell = *grid.GetGridPiece(row, column);
                cell.DestroyDice();
                const char c = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
                if (c != '.') {
                    cell.LoadDice(DiceState{c - '0', 0, -1});
                }
            }
        }
        GameplayEvents::SendGridHasChangedEvent();
        Frames(2);
        DiceGroupTray& tray = *screen->GetTray();
        tray.ClearTray();
        DiceGroup::State single;
        single.shape = static_cast<int>(DiceGroup::Shape::SINGLE);
        single.diceNumbers = std::vector<int>{1};
        DiceGroup::State pair;
        pair.shape = static_cast<int>(DiceGroup::Shape::DOUBLE);
        pair.diceNumbers = std::vector<int>{1, 1};
        DiceGroup* piece = tray.CreateDiceGroup(0, single);
        tray.CreateDiceGroup(1, pair);
        Frames(2);
        const int before = m_gameOvers;
        GameplayTest::PlayBot::DragPiece(grid, *piece, 0, 0);
        ASSERT_TRUE(RunUntil([&] { return m_gameOvers > before; }, 3000)) << "no game over";
        Frames(5);
    }

    void Act(const Step& step) {
        switch (step.act) {
        case Act::GAME_OVER:
            RunOutOfMoves();
            break;
        case Act::RETRY:
            ASSERT_NE(Screen(), nullptr);
            Screen()->OnGameOverRetryPressed();
            Frames(2);
            ASSERT_TRUE(RunUntil([] { return Screen() != nullptr; }));
            break;
        case Act::HOME:
            ASSERT_NE(Screen(), nullptr);
            Screen()->OnGameOverHomePressed();
            ASSERT_TRUE(RunUntil([] {
                UI::Screen* current = UI::ScreenManager::Instance()->GetCurrentScreen();
                return current != nullptr && current->GetScreenID() == ScreenID::START_SCREEN;
            })) << "the start screen never came";
            break;
        case Act::PLAY:
            DorixScreenManager::PushScreen(DorixScreenManager::GAMEPLAY_SCREEN);
            ASSERT_TRUE(RunUntil([] { return Screen() != nullptr; }));
            Frames(30);
            break;
        case Act::VIDEO: {
            AdsManager* ads = AdsManager::Instance();
            ASSERT_TRUE(ads->CanShowUserRequestedAd("ad_for_coins"));
            bool finished = false;
            ads->ShowUserRequestedAd(
                [&finished](AdsManager::VideoResult result) {
                    finished = result == AdsManager::VideoResult::Finished;
                },
                "ad_for_coins");
            ASSERT_TRUE(RunUntil([&finished] { return finished; }));
            break;
        }
        }
        // A card that the act brought up is closed by the script once its button is there.
        ASSERT_TRUE(RunUntil([] { return true; }));
        Frames(10);
    }

    void Play(const Session& session) {
        Start(session);
        if (HasFatalFailure()) {
            return;
        }
        if (WatchesAVideo(session)) {
            ASSERT_TRUE(
                RunUntil([] { return AdsManager::Instance()->CanShowUserRequestedAd("ad_for_coins"); }));
        }
        std::vector<int> expected;
        for (std::size_t i = 0; i < session.steps.size(); ++i) {
            const Step& step = session.steps[i];
            SCOPED_TRACE(testing::Message() << "step " << i << " at " << step.at << " s");
            IdleUntil(step.at);
            if (HasFatalFailure()) {
                return;
            }
            m_currentStep = static_cast<int>(i);
            Act(step);
            if (HasFatalFailure()) {
                return;
            }
            m_currentStep = -1;
            if (step.interstitial) {
                expected.push_back(static_cast<int>(i));
            }
        }
        std::vector<int> shownAt;
        for (const Card& card : m_cards) {
            shownAt.push_back(card.step);
        }
        EXPECT_EQ(shownAt, expected) << "the steps whose act brought up an interstitial (-1: between acts)";
    }

    struct Card {
        double at;
        int step;
    };

    std::optional<TestSupport::GameHarness> m_game;
    int m_gameOvers = 0;
    std::uint64_t m_lastCard = 0;
    int m_currentStep = -1;
    std::vector<Card> m_cards;
};

TEST_F(InterstitialPacingSession, InterstitialsShowExactlyWhereAndWhenThePacingRuleAllows) {
    const std::vector<Session> sessions = {
        {"a returning player: the start delay, the global and the location's cool-downs",
         true,
         false,
         Owner::NONE,
         false,
         {
             {10, Act::GAME_OVER, false},
             {12, Act::RETRY, false}, // 30 s after the start at the earliest
             {35, Act::GAME_OVER, false},
             {36, Act::RETRY, true},
             {45, Act::GAME_OVER, false},
             {46, Act::RETRY, false}, // 60 s since the last
             {105, Act::GAME_OVER, false},
             {106, Act::HOME, false}, // the global cool-down is over, the location's 90 s are not
             {110, Act::PLAY, false},
             {135, Act::GAME_OVER, false},
             {136, Act::HOME, true},
             {145, Act::PLAY, false},
         }},
        {"the first run waits two minutes",
         false,
         false,
         Owner::NONE,
         false,
         {
             {35, Act::GAME_OVER, false},
             {36, Act::RETRY, false},
             {100, Act::GAME_OVER, false},
             {101, Act::RETRY, false},
             {121, Act::GAME_OVER, false},
             {122, Act::RETRY, true},
         }},
        {"a location switched on before the game-over panel",
         true,
         true,
         Owner::NONE,
         false,
         {
             {35, Act::GAME_OVER, true},
             {45, Act::RETRY, false}, // another location, but within the global cool-down
             {110, Act::GAME_OVER, true},
             {120, Act::RETRY, false},
         }},
        {"a rewarded video holds interstitials back for 30 s",
         true,
         false,
         Owner::NONE,
         false,
         {
             {20, Act::VIDEO, false},
             {40, Act::GAME_OVER, false},
             {41, Act::RETRY, false},
             {60, Act::GAME_OVER, false},
             {61, Act::RETRY, true},
         }},
        {"a refused consent doubles the global cool-down",
         true,
         false,
         Owner::NONE,
         true,
         {
             {35, Act::GAME_OVER, false},
             {36, Act::RETRY, true},
             {135, Act::GAME_OVER, false},
             {136, Act::HOME, false}, // past the location's cool-down, not the doubled global one
             {140, Act::PLAY, false},
             {165, Act::GAME_OVER, false},
             {166, Act::HOME, true},
         }},
        {"an ad-free minute",
         true,
         true,
         Owner::AD_FREE_MINUTE,
         false,
         {
             {35, Act::GAME_OVER, false},
             {36, Act::RETRY, false},
             {50, Act::GAME_OVER, false},
             {65, Act::RETRY, true},
             {130, Act::GAME_OVER, true},
         }},
        {"the no-ads product's owner sees none",
         true,
         true,
         Owner::NO_ADS,
         false,
         {
             {35, Act::GAME_OVER, false},
             {36, Act::RETRY, false},
             {100, Act::GAME_OVER, false},
             {101, Act::HOME, false},
             {200, Act::PLAY, false},
             {201, Act::GAME_OVER, false},
             {202, Act::RETRY, false},
         }},
    };
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.name);
        Play(session);
        TearDown();
        m_cards.clear();
        m_lastCard = 0;
        m_gameOvers = 0;
        if (HasFatalFailure()) {
            return;
        }
    }
}

} // namespace
