/*
 * Plays the dice skin shop as a player would, with the whole game running against a loopback back
 * end. The fixture replaces the rewarded video hooks, so a tap on a video skin leaves a callback
 * that the test answers later with a result. Skins are gained by coins, videos, level gifts, quest
 * rewards, experience levels and shares, then looked for in the shop cells, the unlock popup, the
 * inventory, the dice on the board and the back end's accounts. Screens and popups need frames to
 * open and close, so the helpers run the game for a while after acting.
 */
#include "economy/ShopScreen.h"
#include "backend/JSON.h"
#include "backend/MutationHistoryManager.h"
#include "backend/PlayerHandler.h"
#include "backend/Server.h"
#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "economy/DiceSkinArt.h"
#include "economy/InventoryItemManager.h"
#include "economy/PopupCoinShop.h"
#include "economy/PopupDiceUnlockWidget.h"
#include "economy/ProductManager.h"
#include "economy/Quest.h"
#include "economy/QuestEvents.h"
#include "economy/RewardedVideos.h"
#include "economy/ShopItemCell.h"
#include "economy/ThemeManager.h"
#include "economy/XPManager.h"
#include "engine/Clipboard.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GameplayScreen.h"
#include "platform/Sharing.h"
#include "settings/GameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Online.h"
#include "tests/support/RunUntil.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackPartialOnlineData.h"
#include "tests/support/loopback/SkinCatalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Core::Utils::SaveDataManager;
using Tarvo::Market::InventoryItemManager;
using Tarvo::Market::ProductManager;

// Client ids used to look up skins, products and inventory items. The notes beside them give the
// unlock conditions in the served catalogue, and the tests' numbers depend on them: 1000 coins buy
// Ocean at 500 but not Candy at 1200.
constexpr const char* CLASSIC = "Dice Skin 0 Classic";
constexpr const char* OCEAN = "Dice Skin 2 Ocean";         // 500 coins
constexpr const char* CANDY = "Dice Skin 4 Candy";         // 1200 coins
constexpr const char* MARBLE = "Dice Skin 5 Marble";       // one video
constexpr const char* LAVA = "Dice Skin 6 Lava";           // three videos
constexpr const char* NUMERICAL = "Dice Skin 7 Numerical"; // 800 coins
constexpr const char* FOREST = "Dice Skin 8 Forest";       // adventure level 10
constexpr const char* GOLD = "Dice Skin 9 Gold";           // 30 stars
constexpr const char* ARCADE = "Dice Skin 10 Arcade";      // experience level 5
constexpr const char* NEON = "Dice Skin 0 Neon";           // shown only once owned
constexpr const char* CONFETTI = "Dice Skin 11 Confetti";  // a share

// The whole game on a loopback back end serving the shipped skin catalogue; videos answer when the
// test says.
class ShopSessionTest : public ::testing::Test {
protected:
    // The back end and its catalogue have to be ready before the game boots, so booting is left to
    // each test through BootOnline.
    void SetUp() override {
        ASSERT_TRUE(TestSupport::StartLiveBackend(m_backend));
        ASSERT_TRUE(TestSupport::ServeSkinCatalogue(m_backend));
        RewardedVideos::CanShowUserRequestedAd = [](const std::string&) { return true; };
        // Keeps the callback instead of calling it, so a test can look at the shop while the video
        // is still playing.
        RewardedVideos::ShowUserRequestedAd = [this](std::function<void(RewardedVideos::VideoResult)> done,
                                                     const std::string& location) {
            m_videoLocation = location;
            m_pendingVideo = std::move(done);
        };
    }
    // The video hook captures this fixture, so it is cleared before the fixture goes away.
    void TearDown() override {
        RewardedVideos::CanShowUserRequestedAd = nullptr;
        RewardedVideos::ShowUserRequestedAd = nullptr;
        TestSupport::StopOnline(m_game, m_backend);
    }

    // Being connected is not enough: the shop needs products, item definitions and the player's
    // inventory, so the wait goes on until all three have arrived. Ocean stands in for the item
    // definitions. It can be called again after a Shutdown to act out a restart.
    void BootOnline() {
        m_game.BootWithTutorialDone();
        ASSERT_TRUE(TestSupport::WaitUntilOnline(m_game, [] {
            InventoryItemManager* inventory = InventoryItemManager::Instance();
            return ProductManager::Instance()->HasProducts() &&
                   inventory->GetInventoryItemWithClientID(OCEAN) && inventory->GetInventory();
        }));
        m_game.RunFrames(5);
    }

    // Runs a second so that the pushed screen becomes the current one. It returns a value, so it
    // cannot use ASSERT; the caller has to check for null before going on.
    ShopScreen* OpenShop() {
        DorixScreenManager::PushScreen(DorixScreenManager::SHOP_SCREEN, false);
        m_game.RunSeconds(1.0);
        auto* screen = dynamic_cast<ShopScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // Returns null when the skin has no cell, which is how the tests see that an unowned old skin
    // is hidden. References to destroyed cells are skipped.
    static ShopItemCell* Cell(ShopScreen* screen, const std::string& skin) {
        for (const auto& ref : screen->GetCells()) {
            ShopItemCell* cell = ref.Get();
            if (cell != nullptr && cell->GetDiceSkin() && cell->GetDiceSkin()->name == skin) {
                return cell;
            }
        }
        return nullptr;
    }

    // Taps the cell and waits out the tap's pause.
    void Tap(ShopScreen* screen, const std::string& skin) {
        ShopItemCell* cell = Cell(screen, skin);
        ASSERT_NE(cell, nullptr) << skin;
        cell->OnCellPressed();
        m_game.RunSeconds(0.5);
    }

    // The popup shows the skin; dismissing it closes it.
    void DismissUnlockPopup(const std::string& skin) {
        auto* popup = Engine::SceneManager::FindFirstActive<PopupDiceUnlockWidget>();
        ASSERT_NE(popup, nullptr) << skin;
        ASSERT_EQ(popup->GetSkins().size(), 1u);
        EXPECT_EQ(popup->GetSkins().front()->name, skin);
        popup->ClosePopup();
        m_game.RunSeconds(1.0);
        EXPECT_EQ(Engine::SceneManager::FindFirstActive<PopupDiceUnlockWidget>(), nullptr);
    }

    // Takes the callback out and clears the member before calling it, because the callback may ask
    // for another video and store a new one. Without the explicit null, the state of the
    // moved-from function would be unspecified.
    void Video(RewardedVideos::VideoResult result) {
        ASSERT_TRUE(m_pendingVideo);
        auto done = std::move(m_pendingVideo);
        m_pendingVideo = nullptr;
        done(result);
        m_game.RunFrames(2);
    }

    // The ledger and the back end know an item by its code, not by its client id. An unknown skin,
    // or one without a code, gives an empty string.
    std::string ItemCode(const std::string& skin) {
        const auto item = InventoryItemManager::Instance()->GetInventoryItemWithClientID(skin);
        return item && item->code ? *item->code : std::string();
    }

    TestSupport::LoopbackBackend m_backend;
    TestSupport::GameHarness m_game;
    // Empty while no video is playing.
    std::function<void(RewardedVideos::VideoResult)> m_pendingVideo;
    std::string m_videoLocation;
};

// The colour the board's dice of that skin wear, read from a die of the tray.
void ExpectTrayWears(const ShopDiceSkin& skin) {
    // A failed ASSERT leaves only this helper and not the calling test, so the caller's later
    // steps still run.
    auto* screen = Engine::SceneManager::FindFirstActive<GameplayScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetTray(), nullptr);
    const auto groups = screen->GetTray()->GetDiceGroups();
    ASSERT_FALSE(groups.empty());
    Dice* die = groups.front()->GetDice().front().Get();
    ASSERT_NE(die, nullptr);
    Engine::GameObject* visual = die->GetGameObject()->GetChild(0);
    Engine::Image* body = nullptr;
    bool numeral = false;
    // Body is a direct child of the visual, while a Numeral sits one level deeper, so both levels
    // are searched. The numeral tells the NUMERAL pip style from the others.
    for (std::size_t i = 0; i < visual->ChildCount(); ++i) {
        Engine::GameObject* child = visual->GetChild(i);
        if (child->GetName() == "Body") {
            body = child->GetComponent<Engine::Image>();
        }
        for (std::size_t j = 0; j < child->ChildCount(); ++j) {
            numeral = numeral || child->GetChild(j)->GetName() == "Numeral";
        }
    }
    ASSERT_NE(body, nullptr);
    // The expected colour depends on the die's own shape type, so the check holds for whichever
    // die comes first in the tray.
    EXPECT_EQ(body->GetColor(), DiceSkinArt::Colour(skin.primaryShapeColours, die->GetState().AsShapeType()));
    EXPECT_EQ(numeral, skin.pipStyle == ShopDiceSkin::PipStyle::NUMERAL);
}

// Follows one player from the first coins to a restart. Four skins are gained in four ways, worn
// in turn on the board, compared with the back end's accounts and looked for again after a reboot.
// The steps build on each other: later counts and balances assume the earlier purchases.
TEST_F(ShopSessionTest, SkinsEarnedByCoinsVideoGiftAndQuestShowEquipWearAndSurviveARestart) {
    BootOnline();
    ASSERT_TRUE(CoinAccount::Record(1000, "test"));
    ShopScreen* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ThemeManager* themes = ThemeManager::Instance();
    // The default skin is owned and worn; the hidden old skin is missing until owned.
    EXPECT_FALSE(Cell(shop, CLASSIC)->IsLocked());
    EXPECT_TRUE(Cell(shop, CLASSIC)->IsEquipped());
    EXPECT_EQ(Cell(shop, NEON), nullptr);
    // Later counts are compared with this one, so the test does not depend on how many skins a new
    // player owns.
    const int startOwned = shop->GetOwnedCount();
    // Locked cells say what they take.
    EXPECT_EQ(Cell(shop, OCEAN)->GetLook(), ShopItemCell::LOOK_SOFT_CURRENCY);
    EXPECT_EQ(Cell(shop, MARBLE)->GetLook(), ShopItemCell::LOOK_VIDEO);
    EXPECT_EQ(Cell(shop, FOREST)->GetLook(), ShopItemCell::LOOK_CHALLENGE);
    EXPECT_EQ(Cell(shop, ARCADE)->GetLook(), ShopItemCell::LOOK_LEVEL);

    // Coins: too few for Candy opens the coin shop and buys nothing; Ocean is bought, worn and shown.
    Tap(shop, CANDY);
    auto* coinShop = Engine::SceneManager::FindFirstActive<PopupCoinShop>();
    ASSERT_NE(coinShop, nullptr);
    EXPECT_EQ(coinShop->GetState(), PopupCoinShop::State::OUT_OF_COINS);
    coinShop->OnClosePressed();
    m_game.RunSeconds(1.0);
    EXPECT_TRUE(Cell(shop, CANDY)->IsLocked());
    Tap(shop, OCEAN);
    DismissUnlockPopup(OCEAN);
    // 1000 - 500 = 500, so the refused Candy purchase took nothing.
    EXPECT_EQ(CoinAccount::Balance(), 500);
    EXPECT_FALSE(Cell(shop, OCEAN)->IsLocked());
    EXPECT_TRUE(Cell(shop, OCEAN)->IsEquipped());
    EXPECT_FALSE(Cell(shop, CLASSIC)->IsEquipped());

    // A video: a failed one frees the cells and counts nothing; a second tap while one plays waits.
    Tap(shop, LAVA);
    EXPECT_TRUE(shop->IsBusy());
    EXPECT_EQ(m_videoLocation, ShopScreen::VIDEO_LOCATION);
    // Tapped while Lava's video is still open, so the result that follows has to belong to Lava.
    Tap(shop, MARBLE);
    Video(RewardedVideos::VideoResult::Failed);
    EXPECT_FALSE(shop->IsBusy());
    EXPECT_EQ(ShopItemCell::VideosWatched(*themes->GetDiceSkinFromID(LAVA)), 0);
    // The failure leaves no video waiting, so the Marble tap made in the meantime was dropped and
    // not kept for later.
    EXPECT_FALSE(m_pendingVideo);
    Tap(shop, LAVA);
    Video(RewardedVideos::VideoResult::Finished);
    EXPECT_EQ(ShopItemCell::VideosWatched(*themes->GetDiceSkinFromID(LAVA)), 1);
    // Lava takes three videos, so one finished video counts but does not unlock it. Marble takes
    // one and unlocks at once.
    EXPECT_TRUE(Cell(shop, LAVA)->IsLocked());
    Tap(shop, MARBLE);
    Video(RewardedVideos::VideoResult::Finished);
    DismissUnlockPopup(MARBLE);
    EXPECT_FALSE(Cell(shop, MARBLE)->IsLocked());
    EXPECT_EQ(themes->GetCurrentDiceSkin()->name, MARBLE);

    // A level-up gift: the experience manager draws it, and it is granted as the gift screen grants.
    auto xpSettings = Tarvo::GameSettingsManager::Instance()->GetGameSettings()->xpSystemSettings;
    // A table with a single level, a 100 percent chance for dice and a fixed override leaves
    // nothing to luck: the draw has to be Gold.
    auto level = std::make_shared<TarvoObjects::GameSettings::XPLevelSettings>();
    level->levelNumber = 1;
    level->xpToComplete = 100;
    auto chance = std::make_shared<TarvoObjects::GameSettings::CategoryChance>();
    chance->category = ThemeManager::DICE_CATEGORY;
    chance->percentage = 100;
    level->categoryChance = std::vector{chance};
    level->unlockClientIDOverride = GOLD;
    xpSettings->xpLevelSettings = std::vector{level};
    const auto gift = Core::XP::XPManager::Instance()->CalculateItemToUnlock("", false);
    ASSERT_EQ(gift, GOLD);
    ASSERT_TRUE(Tarvo::MutationHistoryManager::Instance()->DoInventoryTransaction(ItemCode(*gift), 1));

    // A quest whose reward is the Forest dice, paid as the quest engine completes it.
    Quests::Quest quest("skin_quest", "Skin quest");
    quest.AddReward(1, ItemCode(FOREST), "inventory_item");
    // The quest is never added to the quest system. Sending the completion event directly is
    // enough to reach the code that pays rewards, which expects the item code as the reward's id.
    Core::Events::QuestEvents::QuestCompleted.Send(&quest);

    // The gift and the quest reward were granted outside the shop, so the open screen has to be
    // told to read ownership again.
    shop->UpdateShopItems();
    for (const char* skin : {OCEAN, MARBLE, GOLD, FOREST}) {
        EXPECT_FALSE(Cell(shop, skin)->IsLocked()) << skin;
    }
    // The four are Ocean, Marble, Gold and Forest. Lava, with one video of three, and Candy, never
    // paid for, do not count.
    EXPECT_EQ(shop->GetOwnedCount(), startOwned + 4);

    // Each one equips and the board's dice wear it.
    for (const char* skin : {OCEAN, MARBLE, GOLD, FOREST, CLASSIC}) {
        SCOPED_TRACE(skin);
        // The end of each pass replaces the screen, so the pointer from the previous pass must not
        // be used again.
        shop = dynamic_cast<ShopScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
        ASSERT_NE(shop, nullptr);
        Tap(shop, skin);
        EXPECT_TRUE(Cell(shop, skin)->IsEquipped());
        // Going back has to end on the game board, because ExpectTrayWears looks for an active
        // GameplayScreen and its tray.
        shop->SetReplaceOnBackClicked();
        shop->OnBackClicked();
        m_game.RunSeconds(1.5);
        ExpectTrayWears(*themes->GetDiceSkinFromID(skin));
        DorixScreenManager::ReplaceScreen(DorixScreenManager::SHOP_SCREEN, false);
        m_game.RunSeconds(1.0);
    }
    shop = dynamic_cast<ShopScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
    ASSERT_NE(shop, nullptr);
    // The loop ended on Classic, the default. Wearing Gold makes the check after the restart
    // meaningful, since a lost choice would not show up as Gold.
    Tap(shop, GOLD);

    // The back end's inventory holds what the collection shows as owned.
    const std::string player = PlayerHandler::GetPlayerID();
    auto& accounts = *m_backend.FeatureOf<TestSupport::LoopbackPartialOnlineData>();
    // Gains wait for a batch; a game's end sends them as this does.
    Tarvo::MutationHistoryManager::Instance()->RequestSendToServer(true);
    // The batch arrives over several frames, so the accounts are polled. Exactly one of each item
    // is required, which also catches a gain sent twice, and the coins have to match the local
    // balance.
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [&] {
        for (const char* skin : {OCEAN, MARBLE, GOLD, FOREST}) {
            if (accounts.Inventory(player, ItemCode(skin)) != 1) {
                return false;
            }
        }
        return accounts.Bank(player, CoinAccount::COIN) == CoinAccount::Balance();
    }));
    EXPECT_EQ(accounts.Inventory(player, ItemCode(CANDY)), 0);

    // After a restart the same skins are owned and the last one is still worn.
    m_game.Shutdown();
    // Only the game is restarted; the back end keeps running with its accounts. Pointers taken
    // before the shutdown are not reused, so the shop and the theme manager are fetched again.
    BootOnline();
    shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    for (const char* skin : {OCEAN, MARBLE, GOLD, FOREST}) {
        EXPECT_FALSE(Cell(shop, skin)->IsLocked()) << skin;
    }
    EXPECT_TRUE(Cell(shop, CANDY)->IsLocked());
    EXPECT_TRUE(Cell(shop, GOLD)->IsEquipped());
    EXPECT_EQ(ThemeManager::Instance()->GetCurrentDiceSkin()->name, GOLD);
    // The single video watched for Lava is kept too, so the player does not start again from zero.
    EXPECT_EQ(ShopItemCell::VideosWatched(*ThemeManager::Instance()->GetDiceSkinFromID(LAVA)), 1);
}

} // namespace

namespace {

// Checks the popup's two sides: it stays away when there is nothing to show, and with several
// skins it works as a queue in which closing one skin leads to the next.
TEST_F(ShopSessionTest, TheUnlockPopupShowsEachSkinInTurnAndOpensOnlyForSkins) {
    BootOnline();
    ThemeManager* themes = ThemeManager::Instance();
    // Nothing queued, or a queue of nothing: no popup.
    EXPECT_EQ(themes->GetRecentlyUnlocked(), nullptr);
    themes->PlayUnlockedNewDiceForRecentlyUnlocked();
    EXPECT_EQ(PopupDiceUnlockWidget::ShowFor(nullptr), nullptr);
    EXPECT_EQ(PopupDiceUnlockWidget::ShowFor(std::make_unique<PopupDiceUnlockWidget::SkinList>()), nullptr);
    EXPECT_FALSE(Core::Utils::PopupBase::IsTherePopupActive());

    // Three skins, one after another; the free one is titled as free although its product has a text.
    for (const char* skin : {OCEAN, CLASSIC, LAVA}) {
        // UnlockSkin puts the skin in the recently unlocked queue, which the call after the loop
        // turns into one popup.
        themes->UnlockSkin(themes->GetDiceSkinFromID(skin));
    }
    themes->PlayUnlockedNewDiceForRecentlyUnlocked();
    // Playing the queue also empties it, so the same skins are not shown a second time.
    EXPECT_EQ(themes->GetRecentlyUnlocked(), nullptr);
    auto* popup = Engine::SceneManager::FindFirstActive<PopupDiceUnlockWidget>();
    ASSERT_NE(popup, nullptr);
    const std::vector<std::string> titles = {
        "Ocean", Core::Localisation::TextManager::Get("ShopScreen.FreeDiceTitle"), "Lava"};
    // ClosePopup moves on while skins remain: the first two calls go from index 0 to 1 and from 1
    // to 2, and the third closes the popup.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(popup->GetCurrentIndex(), i);
        EXPECT_EQ(popup->m_diceName->GetText(), titles[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(popup->IsClosing());
        popup->ClosePopup();
    }
    EXPECT_TRUE(popup->IsClosing());
    m_game.RunSeconds(1.0);
    EXPECT_EQ(Engine::SceneManager::FindFirstActive<PopupDiceUnlockWidget>(), nullptr);
}

TEST_F(ShopSessionTest, BackLeavesOnceAndAnOldSkinJoinsTheCollectionOnceOwned) {
    BootOnline();
    ShopScreen* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // The number of cells before Neon is owned. The total on screen has to match it, so a hidden
    // skin is not counted there.
    const std::size_t cells = shop->GetCells().size();
    EXPECT_EQ(shop->m_totalNumber->GetText(), "/ " + std::to_string(cells));
    EXPECT_EQ(Cell(shop, NEON), nullptr);
    // Owned elsewhere while the screen is open: a refresh does not add it, the next showing does.
    InventoryItemManager::Instance()->PurchaseInventoryItemsFromProduct(
        *ProductManager::Instance()->GetProductWithClientID(NEON));
    shop->UpdateShopItems();
    // UpdateShopItems refreshes the cells that exist but does not build new ones.
    EXPECT_EQ(Cell(shop, NEON), nullptr);

    auto* start = UI::ScreenManager::Instance()->GetCurrentScreen();
    shop->OnBackClicked();
    // The second press comes while the first is still closing the screen and must not go back a
    // further step.
    shop->OnBackClicked();
    m_game.RunSeconds(1.5);
    EXPECT_NE(dynamic_cast<ShopScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen()), shop);
    EXPECT_EQ(Engine::SceneManager::FindFirstActive<ShopScreen>(), nullptr);
    (void)start;

    shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // One more cell than before, the one for Neon, built because the screen was opened anew.
    EXPECT_EQ(shop->GetCells().size(), cells + 1);
    ASSERT_NE(Cell(shop, NEON), nullptr);
    EXPECT_FALSE(Cell(shop, NEON)->IsLocked());
}

} // namespace

namespace {

// Climbs level by level to show that Arcade comes exactly at experience level 5, neither earlier
// nor a second time afterwards.
TEST_F(ShopSessionTest, ReachingTheExperienceLevelGrantsAndQueuesItsSkin) {
    BootOnline();
    auto xpSettings = Tarvo::GameSettingsManager::Instance()->GetGameSettings()->xpSystemSettings;
    std::vector<std::shared_ptr<TarvoObjects::GameSettings::XPLevelSettings>> levels;
    for (int number = 1; number <= 8; ++number) {
        auto level = std::make_shared<TarvoObjects::GameSettings::XPLevelSettings>();
        level->levelNumber = number;
        // Each level costs the same 10 points, so one GiveXP(10) in the helper below is meant to
        // fill one level.
        level->xpToComplete = 10;
        levels.push_back(level);
    }
    xpSettings->xpLevelSettings = levels;
    const auto product = ProductManager::Instance()->GetProductWithClientID(ARCADE);
    ASSERT_TRUE(product);
    Core::XP::XPManager* xp = Core::XP::XPManager::Instance();
    // Below the requirement nothing is given; the level-up that reaches it grants and queues the skin.
    // The bar levels up once the points reach the level's requirement.
    const auto levelUpTo = [xp](int target) {
        // The limit of 20 rounds ends the loop if levelling stops working, and the returned level
        // then fails the caller's check instead of hanging the test.
        for (int i = 0; i < 20 && xp->GetLevel() < target; ++i) {
            xp->GiveXP(10);
            xp->CheckLevelUpSinceReturning();
        }
        return xp->GetLevel();
    };
    // Level 4 is one short of the requirement, so neither the product nor the queue may have
    // changed yet.
    ASSERT_EQ(levelUpTo(4), 4);
    EXPECT_FALSE(InventoryItemManager::Instance()->HasPurchasedProduct(product.get()));
    EXPECT_EQ(ThemeManager::Instance()->GetRecentlyUnlocked(), nullptr);
    ASSERT_EQ(levelUpTo(5), 5);
    EXPECT_TRUE(InventoryItemManager::Instance()->HasPurchasedProduct(product.get()));
    // Reading the queue takes it, so it is kept in a variable for the checks that follow.
    auto queued = ThemeManager::Instance()->GetRecentlyUnlocked();
    ASSERT_TRUE(queued);
    ASSERT_EQ(queued->size(), 1u);
    EXPECT_EQ(queued->front()->name, ARCADE);
    levelUpTo(6);
    // Null shows two things: the earlier read emptied the queue, and passing level 6 did not grant
    // Arcade again.
    EXPECT_EQ(ThemeManager::Instance()->GetRecentlyUnlocked(), nullptr);
}

} // namespace

namespace {

// The skin that a share unlocks: only a share that went through unlocks it. One that reached nowhere
// (no window), or that the clipboard refused, leaves the cell locked, and a later share still works.
TEST_F(ShopSessionTest, ASkinUnlockedBySharingUnlocksOnlyAfterAShareThatWentThrough) {
    BootOnline();
    ShopScreen* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(Cell(shop, CONFETTI), nullptr);
    EXPECT_EQ(Cell(shop, CONFETTI)->GetLook(), ShopItemCell::LOOK_FACEBOOK);
    // The skin's data holds a text key and not the link itself, so the link is looked up the way a
    // text is.
    const std::string link = Core::Localisation::TextManager::Get(
        ThemeManager::Instance()->GetDiceSkinFromID(CONFETTI)->facebookData.front());
    ASSERT_FALSE(link.empty());

    // The desktop's share of a link is a copy to the clipboard.
    struct Clipboard {
        // Starts by refusing, so the first share that reaches the clipboard fails.
        bool accepts = false;
        std::vector<std::string> copied;
        Engine::Clipboard::Writer previous;
        Clipboard() {
            // The writer captures this object, so it must not stay installed after the object is
            // gone; the destructor puts the previous writer back.
            previous = Engine::Clipboard::SetWriter([this](const std::string& shared) {
                if (accepts) {
                    copied.push_back(shared);
                }
                return accepts;
            });
        }
        // A destructor also runs when an ASSERT leaves the test early, so later tests do not
        // inherit the writer or the sharing setting.
        ~Clipboard() {
            Engine::Clipboard::SetWriter(std::move(previous));
            Platform::Sharing::Reset();
        }
    } clipboard;
    bool& accepts = clipboard.accepts;
    const std::vector<std::string>& copied = clipboard.copied;
    // Runs a few frames first, so that a late unlock or popup would be caught.
    const auto expectLocked = [&](const char* why) {
        m_game.RunFrames(3);
        EXPECT_TRUE(Cell(shop, CONFETTI)->IsLocked()) << why;
        EXPECT_EQ(Engine::SceneManager::FindFirstActive<PopupDiceUnlockWidget>(), nullptr) << why;
    };
    Tap(shop, CONFETTI);
    expectLocked("no window to share to");
    // Lets a share go ahead without a window, so the next tap gets as far as the clipboard, which
    // still refuses.
    Platform::Sharing::SetSavesWithoutWindow(true);
    Tap(shop, CONFETTI);
    expectLocked("the clipboard refused");
    EXPECT_TRUE(copied.empty());

    accepts = true;
    Tap(shop, CONFETTI);
    m_game.RunFrames(3);
    DismissUnlockPopup(CONFETTI);
    // Exactly one copy: the two failed attempts were not kept and sent along with this one.
    EXPECT_EQ(copied, std::vector<std::string>{link});
    EXPECT_FALSE(Cell(shop, CONFETTI)->IsLocked());
    // Checks the inventory as well, so the skin is really owned and not just drawn as unlocked.
    EXPECT_TRUE(InventoryItemManager::Instance()->HasPurchasedProduct(
        ProductManager::Instance()->GetProductWithClientID(CONFETTI).get()));
}

} // namespace
