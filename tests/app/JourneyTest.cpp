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
#include "economy/DiceSkinArt.h"
#include "economy/InventoryItemManager.h"
#include "economy/LivesManager.h"
#include "economy/PopupDiceUnlockWidget.h"
#include "economy/RewardedVideos.h"
#include "economy/ShopItemCell.h"
#include "economy/ShopScreen.h"
#include "economy/ThemeManager.h"
#include "engagement/DailyBonusRules.h"
#include "engagement/FacebookAuth.h"
#include "engagement/PopupDailyBonus.h"
#include "engagement/RatingWidget.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/net/UrlOpener.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/ChallengeScreen.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/DiceGroupTrayShuffle.h"
#include "gameplay/DiceState.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LevelTile.h"
#include "gameplay/ScoreBar.h"
#include "gameplay/UndoButton.h"
#include "monetisation/AdsManager.h"
#include "monetisation/GDPRManager.h"
#include "monetisation/PopUpGDPR.h"
#include "platform/AttributionSdk.h"
#include "platform/DeviceLocation.h"
#include "platform/MediationOverlay.h"
#include "platform/MediationSdk.h"
#include "platform/SocialNetwork.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/GameSettingsManager.h"
#include "shell/PopupBase.h"
#include "shell/ScreenManager.h"
#include "tests/support/loopback/LoopbackConsent.h"
#include "tests/support/loopback/LoopbackFacebook.h"

#include "tests/support/DailyRollOffer.h"
#include "tests/support/NewPlayer.h"
#include "tests/support/RunUntil.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowGame.h"
#include "tests/support/WindowPlay.h"
#include "tests/support/loopback/LoopbackAnalytics.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackPartialOnlineData.h"
#include "tests/support/loopback/SkinCatalogue.h"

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
#include <stdexcept>
#include <string>

// A player's first week in one window on a virtual display, against the loopback back end, on the
// manual clock: each step as a player takes it, with the mouse, and a picture of the window after it
// in the test's output folder ("journey" under the working folder, or DORIX_JOURNEY_SHOTS).
namespace {

using Engine::RectTransform;
using TestSupport::RunUntil;
using TestSupport::WindowPlay;

using Sdk = Platform::MediationSdk;

constexpr const char* CLASSIC = "Dice Skin 0 Classic";
constexpr const char* OCEAN = "Dice Skin 2 Ocean"; // 500 coins
constexpr int OCEAN_PRICE = 500;
// Enough for the skin, an undo and a shuffle.
constexpr int DAILY_BONUS = 800;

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
        // The collection's skins, as the dev server serves them.
        ASSERT_TRUE(TestSupport::ServeSkinCatalogue(m_backend));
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
        return RunUntil(
            m_game,
            [&] {
                return Tarvo::MutationHistoryManager::Instance()->GetPendingMutations().empty() &&
                       bank->Bank(player, CoinAccount::COIN) == CoinAccount::Balance();
            },
            60);
    }
    static ShopScreen* Shop() {
        return dynamic_cast<ShopScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
    }
    // The collection's cell of that skin (cells are made again after every change made from it).
    static ShopItemCell* Cell(const std::string& skin) {
        ShopScreen* shop = Shop();
        for (const auto& ref :
             shop != nullptr ? shop->GetCells() : std::vector<Engine::Ref<ShopItemCell>>{}) {
            ShopItemCell* cell = ref.Get();
            if (cell != nullptr && cell->GetDiceSkin() && cell->GetDiceSkin()->name == skin) {
                return cell;
            }
        }
        return nullptr;
    }
    // The board wears the skin: the body of every die in the tray is drawn in the skin's colour for
    // its shape, and the classic's would differ.
    static void ExpectTheDiceWear(const std::string& skinName) {
        const auto skin = ThemeManager::Instance()->GetDiceSkinFromID(skinName);
        const auto classic = ThemeManager::Instance()->GetDiceSkinFromID(CLASSIC);
        ASSERT_TRUE(skin && classic);
        int seen = 0;
        for (DiceGroup* piece : Game().GetTray()->GetDiceGroups()) {
            for (const auto& ref : piece->GetDice()) {
                Dice* die = ref.Get();
                Engine::GameObject* body = die != nullptr ? Find(die->GetGameObject(), "Body") : nullptr;
                ASSERT_NE(body, nullptr);
                const int shape = die->GetState().AsShapeType();
                const Engine::ColorF drawn = body->GetComponent<Engine::Image>()->GetColor();
                EXPECT_EQ(drawn, DiceSkinArt::Colour(skin->primaryShapeColours, shape)) << skinName;
                EXPECT_NE(drawn, DiceSkinArt::Colour(classic->primaryShapeColours, shape)) << skinName;
                ++seen;
            }
        }
        EXPECT_GT(seen, 0) << "no dice in the tray";
    }
    // A full board with one hole, and a single and a pair in the tray: the single fills the hole by
    // the pointer and the pair fits nowhere.
    void RunOutOfMoves() {
        GridCreator& grid = *Game().GetGrid();
        for (int row = 0; row < grid.GetGridHeight(); ++row) {
            for (int column = 0; column < grid.GetGridWidth(); ++column) {
                GridPiece* cell = grid.GetGridPiece(row, column);
                cell->DestroyDice();
                if (row != 0 || column != 0) {
                    cell->LoadDice(DiceState{1, 0, -1});
                }
            }
        }
        GameplayEvents::SendGridHasChangedEvent();
        DiceGroupTray& tray = *Game().GetTray();
        tray.ClearTray();
        DiceGroup::State single;
        single.shape = static_cast<int>(DiceGroup::Shape::SINGLE);
        single.diceNumbers = std::vector<int>{1};
        DiceGroup::State pair;
        pair.shape = static_cast<int>(DiceGroup::Shape::DOUBLE);
        pair.diceNumbers = std::vector<int>{1, 1};
        tray.CreateDiceGroup(0, single);
        tray.CreateDiceGroup(1, pair);
        m_game.RunFrames(20);
        ASSERT_TRUE(m_play.DropCovering(*WindowPlay::PieceInSlot(0), {{0, 0}}));
    }
    // The column's total above the board, where the bomb is aimed.
    static Counter& ColumnCounter(int column) {
        Engine::GameObject* cell = Game().GetGrid()->GetGridPiece(0, column)->GetGameObject();
        for (std::size_t i = 0; i < cell->ChildCount(); ++i) {
            Counter* counter = cell->GetChild(i)->GetComponent<Counter>();
            if (counter != nullptr && counter->GetDirection() == Counter::Axis::COLUMN) {
                return *counter;
            }
        }
        throw std::logic_error("no column counter");
    }
    static std::shared_ptr<DorixServerObjects::DorixGameSettings> Settings() {
        return DorixGameSettingsManager::Instance()->GetGameSettings();
    }
    // The settings of the week, as the back end would send them: the daily bonus on, three levels
    // before the rating prompt, undos for coins. Each run reads them again.
    static void ApplyTheWeeksSettings() {
        TestSupport::SwitchOnDailyBonus(std::vector<int32_t>(7, DAILY_BONUS));
        const auto settings = Settings();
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
        ASSERT_TRUE(m_play.WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
        ASSERT_EQ(LevelManager::Instance()->GetLevelNumber(), level);
        ASSERT_TRUE(m_play.PlayToTheEnd(m_random, 300));
        Step("adventure-level-" + std::to_string(level + 1) + "-over");
        Engine::GameObject* home = Game().m_gameOverUI->FindChild("Card/Options/HomeButton");
        ASSERT_TRUE(m_game.RunUntil([home] { return home != nullptr && home->IsActiveInHierarchy(); }));
        ASSERT_TRUE(ClickOn(home));
        ASSERT_TRUE(m_play.WaitForScreen(ScreenID::CHALLENGES_SCREEN));
    }
    static ChallengeScreen* Map() {
        return dynamic_cast<ChallengeScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
    }
    // Another player on the back end, made without adopting it on this device.
    std::string OtherPlayer() {
        const auto created =
            TestSupport::CreatePlayer([this](const auto& done) { return RunUntil(m_game, done); });
        EXPECT_TRUE(created != nullptr);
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
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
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
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));
    EXPECT_EQ(CoinAccount::Balance(), coins);
    ASSERT_TRUE(RunUntil(
        m_game, [this] { return !PlayerId().empty(); }, 60))
        << "no player made";
    auto* analytics = m_backend.FeatureOf<TestSupport::LoopbackAnalytics>();
    ASSERT_TRUE(RunUntil(
        m_game, [&] { return !analytics->EventBatches().empty(); }, 60))
        << "no analytics page uploaded";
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
    ASSERT_TRUE(RunUntil(
        m_game, [this] { return !m_backend.FeatureOf<TestSupport::LoopbackConsent>()->Uploads().empty(); }));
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
    EXPECT_GE(CoinAccount::Balance(), coins + DAILY_BONUS);
    // The first change after the player exists sent what the offline run had earned; what came after
    // waits for the next batch. The back end's bank and the ledger's pending sum make the balance.
    ASSERT_TRUE(RunUntil(
        m_game,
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
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::CHALLENGES_SCREEN));
    Step("adventure-map");
    PlayAdventureLevel(0);
    PlayAdventureLevel(1);

    // A skin from the collection, bought with coins that leave through the ledger and worn at once.
    ASSERT_TRUE(ClickOn(Map()->GetGameObject()->FindChild("Header/BackButton")));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));
    ASSERT_TRUE(ClickOnTop("ShopButton"));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::SHOP_SCREEN));
    ASSERT_TRUE(m_game.RunUntil([] { return Cell(OCEAN) != nullptr; })) << "no skins in the collection";
    if (Engine::GameObject* explainer = Shop()->m_shopFTUEObject.Get();
        explainer && explainer->IsActiveInHierarchy()) {
        ASSERT_TRUE(ClickOnTop("GotItButton", "ShopExplainer"));
        ASSERT_TRUE(m_game.RunUntil([explainer] { return !explainer->IsActiveInHierarchy(); }));
    }
    EXPECT_TRUE(Cell(CLASSIC)->IsEquipped());
    ASSERT_TRUE(Cell(OCEAN)->IsLocked());
    EXPECT_EQ(Cell(OCEAN)->GetLook(), ShopItemCell::LOOK_SOFT_CURRENCY);
    const int coinsBeforeTheSkin = CoinAccount::Balance();
    ASSERT_GE(coinsBeforeTheSkin, OCEAN_PRICE);
    ASSERT_TRUE(ClickOn(Cell(OCEAN)->GetGameObject()));
    ASSERT_TRUE(
        m_game.RunUntil([] { return Engine::SceneManager::FindFirstActive<PopupDiceUnlockWidget>(); }));
    Step("skin-bought");
    EXPECT_EQ(CoinAccount::Balance(), coinsBeforeTheSkin - OCEAN_PRICE);
    ASSERT_TRUE(ClickOnTop("CloseButton", "PopUpDiceUnlock"));
    ASSERT_TRUE(
        m_game.RunUntil([] { return !Engine::SceneManager::FindFirstActive<PopupDiceUnlockWidget>(); }));
    EXPECT_FALSE(Cell(OCEAN)->IsLocked());
    EXPECT_TRUE(Cell(OCEAN)->IsEquipped());
    // Owned skins are worn by a tap: the classic again, then the new one.
    ASSERT_TRUE(ClickOn(Cell(CLASSIC)->GetGameObject()));
    ASSERT_TRUE(m_game.RunUntil([] { return Cell(CLASSIC)->IsEquipped() && !Cell(OCEAN)->IsEquipped(); }));
    ASSERT_TRUE(ClickOn(Cell(OCEAN)->GetGameObject()));
    ASSERT_TRUE(m_game.RunUntil([] { return Cell(OCEAN)->IsEquipped() && !Cell(CLASSIC)->IsEquipped(); }));
    m_game.RunFrames(30);
    Step("skin-equipped");
    EXPECT_EQ(ThemeManager::Instance()->GetCurrentDiceSkin()->name, OCEAN);
    ASSERT_TRUE(ClickOn(Shop()->m_backButton->GetGameObject()));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));
    ASSERT_TRUE(ClickOnTop("PlayButton"));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::CHALLENGES_SCREEN));

    // Level three is left by closing the window: a life is lost, and comes back on the clock.
    const int lives = LivesManager::Instance()->GetNumLives();
    {
        ChallengeScreen* map = Map();
        ASSERT_NE(map, nullptr);
        m_game.RunFrames(60);
        ASSERT_TRUE(m_game.Click(RectTransform::Of(map->FindTile(2)->m_face->GetGameObject())));
        ASSERT_TRUE(m_play.WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
        ExpectTheDiceWear(OCEAN);
        ASSERT_TRUE(m_play.PlayTurns(m_random, 3));
        Step("adventure-level-3-left");
    }
    m_game.Close();
    ASSERT_TRUE(m_game.Launch(5));
    ASSERT_TRUE(m_game.RunUntil([] { return WindowPlay::TopScreen() != ScreenID::NONE; }));
    ApplyTheWeeksSettings();
    m_game.RunFrames(30);
    EXPECT_EQ(LivesManager::Instance()->GetNumLives(), lives - 1);
    EXPECT_EQ(ThemeManager::Instance()->GetCurrentDiceSkin()->name, OCEAN) << "the skin is still worn";
    Step("a-life-lost");
    const auto refill = LivesManager::GetLivesSettings()->replenishTime;
    Clock().AdvanceMillis(refill + 1000);
    ASSERT_TRUE(m_game.RunUntil([lives] { return LivesManager::Instance()->GetNumLives() == lives; }));
    Step("the-life-refilled");

    // Level three again, to its end; the third level done brings the rating prompt on the map.
    if (WindowPlay::TopScreen() == ScreenID::GAMEPLAY_SCREEN) {
        ASSERT_TRUE(m_play.PlayToTheEnd(m_random, 300));
        Engine::GameObject* home = Game().m_gameOverUI->FindChild("Card/Options/HomeButton");
        ASSERT_TRUE(m_game.RunUntil([home] { return home != nullptr && home->IsActiveInHierarchy(); }));
        ASSERT_TRUE(ClickOn(home));
    } else {
        if (WindowPlay::TopScreen() != ScreenID::CHALLENGES_SCREEN) {
            ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));
            ASSERT_TRUE(ClickOnTop("PlayButton"));
        }
        ASSERT_TRUE(m_play.WaitForScreen(ScreenID::CHALLENGES_SCREEN));
        PlayAdventureLevel(2);
    }
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::CHALLENGES_SCREEN));
    ASSERT_TRUE(m_game.RunUntil([] { return Map()->m_ratingWidget && Map()->m_ratingWidget->IsShown(); }));
    Step("rating-prompt");
    // A game's end sent the skin and the coins it cost.
    {
        const auto item =
            Tarvo::Market::InventoryItemManager::Instance()->GetInventoryItemWithClientID(OCEAN);
        ASSERT_TRUE(item && item->code);
        const std::string player = PlayerId();
        auto* online = m_backend.FeatureOf<TestSupport::LoopbackPartialOnlineData>();
        EXPECT_TRUE(RunUntil(
            m_game, [&] { return online->Inventory(player, *item->code) == 1; }, 60));
        EXPECT_TRUE(LedgerReachedTheBackEnd()) << "back end bank " << online->Bank(player, CoinAccount::COIN)
                                               << ", game " << CoinAccount::Balance();
    }
    ASSERT_TRUE(ClickOn(Find(Map()->m_ratingWidget->GetGameObject(), "Star5")));
    ASSERT_TRUE(ClickOn(Find(Map()->m_ratingWidget->GetGameObject(), "ConfirmButton")));
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://store.invalid/dorix"});

    // An endless game with a paid shuffle and a paid undo.
    ASSERT_TRUE(ClickOn(Map()->GetGameObject()->FindChild("Header/BackButton")));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));
    ASSERT_TRUE(ClickOnTop("SecondPlayButton"));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
    ExpectTheDiceWear(OCEAN);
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

    // Out of moves with a video to watch: the continue plays it, and the bomb it pays for clears a
    // column so that the pair that did not fit goes in.
    Settings()->centreBombContinue = false;
    Settings()->oneMoreChanceVariant = false;
    Sdk::SetDefaultLoad(Sdk::AdKind::REWARDED, Sdk::LoadStep::Fill());
    // The provider tries again at most a minute after its last no-fill.
    Clock().Advance(65.0);
    ASSERT_TRUE(m_game.RunUntil(
        [] { return RewardedVideos::CanShow(GameplayScreen::CONTINUE_VIDEO_LOCATION); }, 600));
    RunOutOfMoves();
    ASSERT_TRUE(m_game.RunUntil([] { return Game().IsTryAgainShown(); }, 600));
    m_game.RunFrames(40);
    Step("continue-offered");
    ASSERT_TRUE(ClickOn(Find(Game().m_noMovesLeftOptions.Get(), "ContinueButton")));
    ASSERT_TRUE(m_game.RunUntil([] { return Sdk::IsFullscreenAdShowing(); }));
    EXPECT_EQ(Sdk::ShowingKind(), Sdk::AdKind::REWARDED);
    m_game.RunFrames(90);
    Step("continue-video");
    // The stand-in's countdown runs on the manual clock; the player closes the card after it.
    ASSERT_TRUE(m_game.RunUntil([] { return Sdk::RewardCountdownSeconds() == 0; }, 400));
    ASSERT_NE(Platform::MediationOverlay::Current(), nullptr);
    ASSERT_TRUE(ClickOn(Platform::MediationOverlay::Current()->GetCloseButton()));
    ASSERT_TRUE(m_game.RunUntil([] { return !Core::Ads::AdsManager::IsAdPlaying(); }));
    ASSERT_TRUE(m_game.RunUntil([] { return Counter::IsBombAnimating(); }));
    EXPECT_FALSE(Game().IsTryAgainShown());
    m_game.RunFrames(30);
    Step("continue-bomb");
    ASSERT_TRUE(ClickOn(ColumnCounter(1).GetGameObject()));
    ASSERT_TRUE(m_game.RunUntil([] { return !Counter::IsBombAnimating() && WindowPlay::IsIdle(); }, 600));
    for (int row = 0; row < Game().GetGrid()->GetGridHeight(); ++row) {
        EXPECT_EQ(Game().GetGrid()->GetGridPiece(row, 1)->GetDice(), nullptr) << "row " << row;
    }
    // The pair goes into the cleared column.
    DiceGroup* pair = WindowPlay::PieceInSlot(1);
    ASSERT_NE(pair, nullptr);
    ASSERT_TRUE(m_play.DropCovering(*pair, {{0, 1}, {1, 1}}));
    int inTheColumn = 0;
    for (int row = 0; row < Game().GetGrid()->GetGridHeight(); ++row) {
        inTheColumn += Game().GetGrid()->GetGridPiece(row, 1)->GetDice() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(inTheColumn, 2) << "the game goes on";
    m_game.RunFrames(30);
    Step("played-on-after-the-bomb");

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
    ASSERT_TRUE(RunUntil(m_game, [] { return FacebookAuth::IsSwapAccountPopupPresent(); }));
    Step("swap-account-question");
    ASSERT_TRUE(ClickOnTop("YesButton", "PopupYesNo"));
    ASSERT_TRUE(RunUntil(
        m_game,
        [] {
            return UI::ScreenManager::Instance()->GetScreenStackCount() == 1 &&
                   WindowPlay::TopScreen() == ScreenID::START_SCREEN;
        },
        60));
    EXPECT_EQ(PlayerId(), other);
    // The other account never bought the ocean skin: once its inventory is in, the classic is worn.
    EXPECT_TRUE(RunUntil(m_game, [] {
        return ThemeManager::Instance()->GetCurrentDiceSkinOrDefault()->name == CLASSIC;
    })) << ThemeManager::Instance()->GetCurrentDiceSkinOrDefault()->name;
    Step("swapped-account");

    // Quit and start again: everything as it was.
    m_game.RunFrames(60);
    const int coinsAtQuit = CoinAccount::Balance();
    const int livesAtQuit = LivesManager::Instance()->GetNumLives();
    const std::string skinAtQuit = ThemeManager::Instance()->GetCurrentDiceSkinOrDefault()->name;
    const int starsAtQuit = LevelTile::GetNumberStars(0, LevelManager::Instance()->GetChallenges()[0].get());
    m_game.Close();
    ASSERT_TRUE(m_game.Launch(6));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));
    m_game.RunFrames(60);
    Step("restarted");
    EXPECT_EQ(PlayerId(), other);
    EXPECT_EQ(CoinAccount::Balance(), coinsAtQuit);
    EXPECT_EQ(LivesManager::Instance()->GetNumLives(), livesAtQuit);
    EXPECT_EQ(ThemeManager::Instance()->GetCurrentDiceSkinOrDefault()->name, skinAtQuit);
    EXPECT_EQ(LevelTile::GetNumberStars(0, LevelManager::Instance()->GetChallenges()[0].get()), starsAtQuit);
    EXPECT_NE(me, other);
    // What the ledger held at the quit goes out at the start, and the back end's bank agrees.
    EXPECT_TRUE(LedgerReachedTheBackEnd())
        << "back end bank "
        << m_backend.FeatureOf<TestSupport::LoopbackPartialOnlineData>()->Bank(PlayerId(), CoinAccount::COIN)
        << ", game " << CoinAccount::Balance();
}

} // namespace
