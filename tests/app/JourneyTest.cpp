#include "backend/MutationHistoryManager.h"
#include "backend/PlayerHandler.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/ServerEndpoints.h"
#include "backend/TarvoEvents.h"
#include "backend/Users.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "economy/LivesManager.h"
#include "engagement/DailyBonusRules.h"
#include "engagement/FacebookAuth.h"
#include "engagement/PopupDailyBonus.h"
#include "engagement/RatingWidget.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/net/UrlOpener.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/ChallengeScreen.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/DiceGroupTrayShuffle.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LevelTile.h"
#include "gameplay/ScoreBar.h"
#include "gameplay/UndoButton.h"
#include "monetisation/GDPRManager.h"
#include "monetisation/PopUpGDPR.h"
#include "platform/AttributionSdk.h"
#include "platform/DeviceLocation.h"
#include "platform/SocialNetwork.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/GameSettingsManager.h"
#include "shell/PopupBase.h"
#include "shell/ScreenManager.h"
#include "tests/support/loopback/LoopbackConsent.h"
#include "tests/support/loopback/LoopbackFacebook.h"

#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowGame.h"
#include "tests/support/WindowPlay.h"
#include "tests/support/loopback/LoopbackAnalytics.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackPartialOnlineData.h"

#include <gtest/gtest.h>

#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GridCreator.h"
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

// A player's first week in one window on a virtual display, against the loopback back end, on the
// manual clock: each step as a player takes it, with the mouse, and a picture of the window after it
// in the test's output folder ("journey" under the working folder, or DORIX_JOURNEY_SHOTS).
namespace {

using Engine::RectTransform;
using TestSupport::WindowPlay;

ScreenID TopScreen() {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    UI::Screen* top = screens != nullptr ? screens->GetCurrentScreen() : nullptr;
    return top != nullptr ? top->GetScreenID() : ScreenID::NONE;
}

class JourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_display.Problem().empty()) {
            GTEST_SKIP() << m_display.Problem();
        }
        const char* folder = std::getenv("DORIX_JOURNEY_SHOTS");
        m_shots =
            folder != nullptr ? std::filesystem::path(folder) : std::filesystem::current_path() / "journey";
        std::filesystem::remove_all(m_shots);
        // A player in the EU.
        Platform::DeviceLocation::SetCountry("DE");
        Platform::AttributionSdk::Reset();
        m_oldLauncher = Engine::Net::UrlOpener::SetLauncher([this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        });
        // The back end's address is known from the start; it answers only once it is up.
        m_port = m_backend.Start();
        ASSERT_GT(m_port, 0);
        m_backend.Stop();
        setenv(Tarvo::ServerEndpoints::ENV_LIVE, ("http://127.0.0.1:" + std::to_string(m_port) + "/").c_str(),
               1);
    }
    void TearDown() override {
        Engine::Net::UrlOpener::SetLauncher(m_oldLauncher);
        Platform::SocialNetwork::Reset();
        if (m_game.IsLaunched()) {
            m_game.Close();
        }
        Platform::DeviceLocation::Reset();
        m_backend.Stop();
        unsetenv(Tarvo::ServerEndpoints::ENV_LIVE);
    }

    // Frames until done holds; the back end answers in real time, so frames wait a little for it.
    bool Pump(const std::function<bool()>& done, int seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            m_game.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool WaitForScreen(ScreenID id) {
        return m_game.RunUntil(
            [id] { return TopScreen() == id && !UI::ScreenManager::Instance()->IsTransitionInProgress(); });
    }
    void Step(const std::string& name) {
        std::ostringstream file;
        file << std::setw(2) << std::setfill('0') << ++m_step << "-" << name << ".png";
        m_game.RunFrames(2);
        EXPECT_TRUE(WindowPlay::Shot(m_shots / file.str())) << name;
    }
    static GameplayScreen& Game() { return *GameplayScreen::GetCurrent(); }
    static Engine::ManualClock& Clock() { return *Engine::Time::GetManualClock(); }
    std::string PlayerId() const { return PlayerHandler::GetPlayerID(); }

    // The first-time lesson as a player takes it: the trio, a press, the single die that makes ten, a
    // press, the pair, the free undo, a press.
    void TakeTheTutorial() {
        FTUE& ftue = *Game().m_ftue.Get();
        ASSERT_TRUE(ftue.IsStarted());
        const auto untilStep = [&](int step) {
            return m_game.RunUntil([&ftue, step] { return ftue.GetCurrentStep() == step; }, 3000);
        };
        const auto tapAway = [&] {
            ASSERT_TRUE(m_game.MoveTo(Engine::Vector2{20.0f, 20.0f}));
            ASSERT_TRUE(m_game.Press());
            ASSERT_TRUE(m_game.Release());
        };
        ASSERT_TRUE(m_play.DropCovering(*WindowPlay::PieceInSlot(1), {{1, 2}, {2, 2}, {2, 3}}));
        ASSERT_TRUE(untilStep(1));
        Step("tutorial-first-piece");
        tapAway();
        ASSERT_TRUE(untilStep(2));
        ASSERT_TRUE(m_play.DropCovering(*WindowPlay::PieceInSlot(0), {{2, 4}}));
        ASSERT_TRUE(untilStep(3));
        tapAway();
        ASSERT_TRUE(untilStep(5));
        Step("tutorial-line-of-ten");
        ASSERT_TRUE(m_play.DropCovering(*WindowPlay::PieceInSlot(2), {{3, 4}, {4, 4}}));
        ASSERT_TRUE(untilStep(6));
        ASSERT_TRUE(m_game.Click(RectTransform::Of(Game().m_undoButton->GetGameObject())));
        ASSERT_TRUE(untilStep(7));
        ASSERT_TRUE(m_game.RunUntil([] { return WindowPlay::IsIdle(); }));
        tapAway();
        ASSERT_TRUE(untilStep(FTUE::LAST_STEP));
        EXPECT_TRUE(LevelManager::GetFTUECompeleted());
    }

    // The first descendant of that name, however deep.
    static Engine::GameObject* Find(Engine::GameObject* root, const std::string& name) {
        if (root == nullptr) {
            return nullptr;
        }
        for (std::size_t i = 0; i < root->ChildCount(); ++i) {
            Engine::GameObject* child = root->GetChild(i);
            if (child->GetName() == name) {
                return child;
            }
            if (Engine::GameObject* found = Find(child, name)) {
                return found;
            }
        }
        return nullptr;
    }
    static Engine::GameObject* Canvas() { return UI::ScreenManager::Instance()->GetCanvasObject(); }
    static Engine::GameObject* OnTop(const std::string& name) { return Find(Canvas(), name); }
    bool ClickOn(Engine::GameObject* object) {
        return object != nullptr && m_game.Click(RectTransform::Of(object));
    }
    // A button of the canvas, or of the popup named first.
    bool ClickOnTop(const std::string& name, const std::string& within = {}) {
        Engine::GameObject* object = nullptr;
        if (!m_game.RunUntil([&] {
                object = within.empty() ? OnTop(name) : Find(OnTop(within), name);
                return object != nullptr && object->IsActiveInHierarchy();
            })) {
            return false;
        }
        m_game.RunFrames(40); // a popup's card has popped in
        return ClickOn(object);
    }
    bool LedgerReachedTheBackEnd() {
        const std::string player = PlayerId();
        auto* bank = m_backend.FeatureOf<TestSupport::LoopbackPartialOnlineData>();
        return Pump(
            [&] {
                return Tarvo::MutationHistoryManager::Instance()->GetPendingMutations().empty() &&
                       bank->Bank(player, CoinAccount::COIN) == CoinAccount::Balance();
            },
            60);
    }
    static std::shared_ptr<DorixServerObjects::DorixGameSettings> Settings() {
        return DorixGameSettingsManager::Instance()->GetGameSettings();
    }
    // The settings of the week, as the back end would send them: the daily bonus on, three levels
    // before the rating prompt, undos for coins. Each run reads them again.
    static void ApplyTheWeeksSettings() {
        const auto settings = Settings();
        settings->dailyBonusMasterSwitch = true;
        settings->dailyBonusArray = std::vector<int32_t>{300, 300, 300, 300, 300, 300, 300};
        settings->dailyBonusAltDiceBonus = 250;
        auto set = std::make_shared<DorixServerObjects::DorixGameSettings::DailyBonusSet>();
        set->dice7orLess = 1.0f;
        set->doubleDice = 1.0f;
        settings->dailyBonusProbabilitySets =
            std::vector<Tarvo::ServerRecord<DorixServerObjects::DorixGameSettings::DailyBonusSet>>{set};
        auto& rating = settings->ratingsSettings;
        rating->ratingSessionsSinceUpdate = 1;
        rating->ratingChallenges = 3;
        rating->ratingReviewThreshold = 3;
        settings->links->appstoreURL = "https://store.invalid/dorix";
        settings->undoUsesCoins = true;
        Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    }
    // A level of the adventure map played from its tile to the map again.
    void PlayAdventureLevel(int level) {
        auto* map = dynamic_cast<ChallengeScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
        ASSERT_NE(map, nullptr);
        m_game.RunFrames(60);
        LevelTile* tile = map->FindTile(level);
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(tile->IsInteractable()) << "level " << level;
        ASSERT_TRUE(m_game.Click(RectTransform::Of(tile->m_face->GetGameObject())));
        ASSERT_TRUE(WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
        ASSERT_EQ(LevelManager::Instance()->GetLevelNumber(), level);
        ASSERT_TRUE(m_play.PlayToTheEnd(m_random, 300));
        Step("adventure-level-" + std::to_string(level + 1) + "-over");
        Engine::GameObject* home = Game().m_gameOverUI->FindChild("Card/Options/HomeButton");
        ASSERT_TRUE(m_game.RunUntil([home] { return home != nullptr && home->IsActiveInHierarchy(); }));
        ASSERT_TRUE(ClickOn(home));
        ASSERT_TRUE(WaitForScreen(ScreenID::CHALLENGES_SCREEN));
    }
    static ChallengeScreen* Map() {
        return dynamic_cast<ChallengeScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
    }
    // Another player on the back end, made without adopting it on this device.
    std::string OtherPlayer() {
        std::shared_ptr<Tarvo::ResponseObjectHandler> created;
        TarvoRequests::Users::CreateUser(
            "en", nullptr,
            [&](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) { created = answer; }, nullptr,
            std::nullopt);
        EXPECT_TRUE(Pump([&] { return created != nullptr; }));
        return created && created->GetObjectId() ? *created->GetObjectId() : std::string();
    }

    TestSupport::VirtualDisplay m_display{1366, 768};
    TestSupport::WindowGame m_game{m_display};
    WindowPlay m_play{m_game};
    TestSupport::LoopbackBackend m_backend;
    int m_port = 0;
    std::filesystem::path m_shots;
    int m_step = 0;
    std::mt19937 m_random{11};
    std::vector<std::string> m_opened;
    Engine::Net::UrlOpener::Launcher m_oldLauncher;
};

TEST_F(JourneyTest, AFirstWeekInOneWindow) {
    // Day one, offline: the tutorial, then the endless game it leads into earns coins.
    ASSERT_TRUE(m_game.Launch(3));
    ASSERT_TRUE(WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
    Step("first-run-offline");
    TakeTheTutorial();
    const int coinsAfterTutorial = CoinAccount::Balance();
    ASSERT_TRUE(m_play.PlayToTheEnd(m_random, 300));
    const int firstScore = Game().GetScoreBar()->Score();
    EXPECT_GE(firstScore, 100);
    EXPECT_EQ(CoinAccount::Balance(), coinsAfterTutorial + firstScore / 100) << "a coin for every 100 points";
    EXPECT_TRUE(PlayerId().empty()) << "no back end yet";
    Step("first-endless-game-over-offline");
    const int coins = CoinAccount::Balance();

    // The back end comes up before the next start: the player is made, the analytics pages and the
    // ledger reach it.
    ASSERT_EQ(m_backend.Start(m_port), m_port);
    m_game.Close();
    ASSERT_TRUE(m_game.Launch(4));
    ASSERT_TRUE(WaitForScreen(ScreenID::START_SCREEN));
    EXPECT_EQ(CoinAccount::Balance(), coins);
    ASSERT_TRUE(Pump([this] { return !PlayerId().empty(); }, 60)) << "no player made";
    auto* analytics = m_backend.FeatureOf<TestSupport::LoopbackAnalytics>();
    ASSERT_TRUE(Pump([&] { return !analytics->EventBatches().empty(); }, 60)) << "no analytics page uploaded";
    Step("back-end-up");

    ApplyTheWeeksSettings();

    // Consent switched on by the settings: the classic popup comes at the next return to the game,
    // once for its version; the answer reaches the back end once and tracking follows it.
    {
        auto& gdpr = Tarvo::GameSettingsManager::Instance()->HeldSettings()->gdpr;
        gdpr->enabled = true;
        gdpr->useOneTapGDPRPopUp = false;
        gdpr->allowNoConsent = false;
    }
    Engine::Application::SetPaused(true);
    Engine::Application::SetPaused(false);
    ASSERT_TRUE(ClickOnTop("TickBox", "PopUpGDPR"));
    Step("consent-asked");
    ASSERT_TRUE(ClickOnTop("OkButton", "PopUpGDPR"));
    ASSERT_TRUE(ClickOnTop("CloseButton", "RevokeGroup"));
    ASSERT_TRUE(m_game.RunUntil([] { return OnTop("PopUpGDPR") == nullptr; }));
    EXPECT_TRUE(Core::GDPR::GDPRManager::Instance()->CanTrack());
    EXPECT_TRUE(Platform::AttributionSdk::IsStarted());
    ASSERT_TRUE(
        Pump([this] { return !m_backend.FeatureOf<TestSupport::LoopbackConsent>()->Uploads().empty(); }));
    Engine::Application::SetPaused(true);
    Engine::Application::SetPaused(false);
    m_game.RunFrames(60);
    EXPECT_EQ(OnTop("PopUpGDPR"), nullptr) << "asked once for its version";

    // The daily bonus: the roll, the coins, and the ledger's batch acknowledged by the back end.
    Engine::KeyValueStore::Current().SetString(
        SaveKeys::Plain::DAILY_BONUS_PREVIOUS_PLAY_TIME,
        DailyBonusRules::EncodeStoredDate(DailyBonusRules::LocalMidnight(Engine::Time::EpochMillis()) -
                                          DailyBonusRules::REAL_DAY_MS / 2));
    PopupDailyBonus::CheckForDailyBonusPopup(PopupDailyBonus::Locations::START_SCREEN);
    ASSERT_TRUE(ClickOnTop("RollButton"));
    m_game.RunFrames(200);
    Step("daily-bonus");
    ASSERT_TRUE(ClickOnTop("CollectButton"));
    ASSERT_TRUE(m_game.RunUntil([] { return OnTop("PopupDailyBonus") == nullptr; }));
    EXPECT_GE(CoinAccount::Balance(), coins + 300);
    // The first change after the player exists sent what the offline run had earned; what came after
    // waits for the next batch. The back end's bank and the ledger's pending sum make the balance.
    ASSERT_TRUE(Pump(
        [this, coins] {
            int pending = 0;
            for (const auto& change : Tarvo::MutationHistoryManager::Instance()->GetPendingMutations()) {
                pending += change.objectKey == CoinAccount::COIN ? change.amount : 0;
            }
            const auto bank = m_backend.FeatureOf<TestSupport::LoopbackPartialOnlineData>()->Bank(
                PlayerId(), CoinAccount::COIN);
            return bank >= coins && bank + pending == CoinAccount::Balance();
        },
        60));

    // The adventure: levels one and two from the map.
    ASSERT_TRUE(ClickOnTop("PlayButton"));
    ASSERT_TRUE(WaitForScreen(ScreenID::CHALLENGES_SCREEN));
    Step("adventure-map");
    PlayAdventureLevel(0);
    PlayAdventureLevel(1);

    // Level three is left by closing the window: a life is lost, and comes back on the clock.
    const int lives = LivesManager::Instance()->GetNumLives();
    {
        ChallengeScreen* map = Map();
        ASSERT_NE(map, nullptr);
        m_game.RunFrames(60);
        ASSERT_TRUE(m_game.Click(RectTransform::Of(map->FindTile(2)->m_face->GetGameObject())));
        ASSERT_TRUE(WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
        ASSERT_TRUE(m_play.PlayTurns(m_random, 3));
        Step("adventure-level-3-left");
    }
    m_game.Close();
    ASSERT_TRUE(m_game.Launch(5));
    ASSERT_TRUE(m_game.RunUntil([] { return TopScreen() != ScreenID::NONE; }));
    ApplyTheWeeksSettings();
    m_game.RunFrames(30);
    EXPECT_EQ(LivesManager::Instance()->GetNumLives(), lives - 1);
    Step("a-life-lost");
    const auto refill = LivesManager::GetLivesSettings()->replenishTime;
    Clock().AdvanceMillis(refill + 1000);
    ASSERT_TRUE(m_game.RunUntil([lives] { return LivesManager::Instance()->GetNumLives() == lives; }));
    Step("the-life-refilled");

    // Level three again, to its end; the third level done brings the rating prompt on the map.
    if (TopScreen() == ScreenID::GAMEPLAY_SCREEN) {
        ASSERT_TRUE(m_play.PlayToTheEnd(m_random, 300));
        Engine::GameObject* home = Game().m_gameOverUI->FindChild("Card/Options/HomeButton");
        ASSERT_TRUE(m_game.RunUntil([home] { return home != nullptr && home->IsActiveInHierarchy(); }));
        ASSERT_TRUE(ClickOn(home));
    } else {
        if (TopScreen() != ScreenID::CHALLENGES_SCREEN) {
            ASSERT_TRUE(WaitForScreen(ScreenID::START_SCREEN));
            ASSERT_TRUE(ClickOnTop("PlayButton"));
        }
        ASSERT_TRUE(WaitForScreen(ScreenID::CHALLENGES_SCREEN));
        PlayAdventureLevel(2);
    }
    ASSERT_TRUE(WaitForScreen(ScreenID::CHALLENGES_SCREEN));
    ASSERT_TRUE(m_game.RunUntil([] { return Map()->m_ratingWidget && Map()->m_ratingWidget->IsShown(); }));
    Step("rating-prompt");
    ASSERT_TRUE(ClickOn(Find(Map()->m_ratingWidget->GetGameObject(), "Star5")));
    ASSERT_TRUE(ClickOn(Find(Map()->m_ratingWidget->GetGameObject(), "ConfirmButton")));
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://store.invalid/dorix"});

    // An endless game with a paid shuffle and a paid undo.
    ASSERT_TRUE(ClickOn(Map()->GetGameObject()->FindChild("Header/BackButton")));
    ASSERT_TRUE(WaitForScreen(ScreenID::START_SCREEN));
    ASSERT_TRUE(ClickOnTop("SecondPlayButton"));
    ASSERT_TRUE(WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
    // The first undo of a game may be on the house; the next one is paid.
    const auto undo = [this] {
        ASSERT_TRUE(m_play.PlayTurns(m_random, 2));
        const int used = Game().m_undoButton->GetUndosUsed();
        ASSERT_TRUE(m_game.Click(RectTransform::Of(Game().m_undoButton->GetGameObject())));
        ASSERT_TRUE(m_game.RunUntil([] { return WindowPlay::IsIdle(); }));
        m_game.RunFrames(30);
        EXPECT_EQ(Game().m_undoButton->GetUndosUsed(), used + 1);
    };
    undo();
    int before = CoinAccount::Balance();
    undo();
    EXPECT_LT(CoinAccount::Balance(), before) << "the undo is paid";
    Step("undo-paid");
    before = CoinAccount::Balance();
    ASSERT_TRUE(ClickOnTop("ShuffleButton"));
    ASSERT_TRUE(m_game.RunUntil([] { return WindowPlay::IsIdle(); }));
    m_game.RunFrames(60);
    EXPECT_LT(CoinAccount::Balance(), before) << "the shuffle is paid";
    Step("shuffle-paid");

    // A social login whose account belongs to another player: the swap adopts it.
    const std::string me = PlayerId();
    const std::string other = OtherPlayer();
    ASSERT_FALSE(other.empty());
    Platform::SocialNetwork::Profile profile;
    profile.me = {"4242", "Ann Lee", 0, ""};
    profile.firstName = "Ann";
    profile.lastName = "Lee";
    Platform::SocialNetwork::SetProfile(profile);
    m_backend.FeatureOf<TestSupport::LoopbackFacebook>()->Link("4242", other);
    FacebookAuth::CheckReadPermissionsOrLogin([] {}, [](FacebookAuth::LoginType) {}, [] {});
    ASSERT_TRUE(Pump([] { return FacebookAuth::IsSwapAccountPopupPresent(); }));
    Step("swap-account-question");
    ASSERT_TRUE(ClickOnTop("YesButton", "PopupYesNo"));
    ASSERT_TRUE(Pump(
        [] {
            return UI::ScreenManager::Instance()->GetScreenStackCount() == 1 &&
                   TopScreen() == ScreenID::START_SCREEN;
        },
        60));
    EXPECT_EQ(PlayerId(), other);
    Step("swapped-account");

    // Quit and start again: everything as it was.
    m_game.RunFrames(60);
    const int coinsAtQuit = CoinAccount::Balance();
    const int livesAtQuit = LivesManager::Instance()->GetNumLives();
    const int starsAtQuit = LevelTile::GetNumberStars(0, LevelManager::Instance()->GetChallenges()[0].get());
    m_game.Close();
    ASSERT_TRUE(m_game.Launch(6));
    ASSERT_TRUE(WaitForScreen(ScreenID::START_SCREEN));
    m_game.RunFrames(60);
    Step("restarted");
    EXPECT_EQ(PlayerId(), other);
    EXPECT_EQ(CoinAccount::Balance(), coinsAtQuit);
    EXPECT_EQ(LivesManager::Instance()->GetNumLives(), livesAtQuit);
    EXPECT_EQ(LevelTile::GetNumberStars(0, LevelManager::Instance()->GetChallenges()[0].get()), starsAtQuit);
    EXPECT_NE(me, other);
    // What the ledger held at the quit goes out at the start, and the back end's bank agrees.
    EXPECT_TRUE(LedgerReachedTheBackEnd())
        << "back end bank "
        << m_backend.FeatureOf<TestSupport::LoopbackPartialOnlineData>()->Bank(PlayerId(), CoinAccount::COIN)
        << ", game " << CoinAccount::Balance();
}

} // namespace
