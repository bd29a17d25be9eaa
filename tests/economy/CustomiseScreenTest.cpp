/*
 * Opens the customisation screen on a booted game and checks what its cells show, what a tap does
 * and how the screen is left. The fixture's Boot supplies two category rows and grants one dice
 * item, Open pushes the screen, and CellOf and StateOf find a cell by the client ID of its item.
 * Taps are made by calling OnCellPressed directly, after which the state is read back from the
 * cell. Videos, connection and the no-ads purchase are replaced through hooks, so each outcome can
 * be chosen by a test. The last test follows the hint on the start screen's button over several
 * boots that share saved data.
 */
#include "economy/CustomiseScreen.h"
#include "backend/MutationHistoryManager.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/Category.h"
#include "economy/CustomiseButton.h"
#include "economy/InventoryItem.h"
#include "economy/InventoryItemCell.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/RewardedVideos.h"
#include "economy/XPBar.h"
#include "economy/XPRewardScreen.h"
#include "engine/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "monetisation/Handler.h"
#include "settings/SettingsHooks.h"
#include "shell/ScreenManager.h"
#include "tests/economy/XPFixture.h"
#include "tests/support/RecordingAnalytics.h"

#include <map>
#include <string>
#include <vector>

namespace {

using State = InventoryItemCellBase::CellState;
using Video = RewardedVideos::VideoResult;
using GS = TarvoObjects::GameSettings;

// Client IDs as the inventory knows them. The classic dice and the normal board are the defaults
// of their categories, so they count as owned without a grant.
constexpr const char* CLASSIC = "Dice Skin 0 Classic";
constexpr const char* MIDNIGHT = "Dice Skin 1 Midnight";
constexpr const char* OCEAN = "Dice Skin 2 Ocean";
constexpr const char* NORMAL_BOARD = "inventory_board_normal";
constexpr const char* SUNSET_BOARD = "inventory_board_sunset";

class CustomiseScreenTest : public XPFixture {
protected:
    void TearDown() override {
        // The hook is global and would otherwise carry one test's answer into the next.
        Tarvo::SettingsHooks::Current().hasPurchasedNoAds = nullptr;
        XPFixture::TearDown();
    }

    // Rows for the dice and the boards; the player owns the midnight dice.
    void Boot(const std::function<void(Settings&)>& adjust = nullptr) {
        // The adjust function is captured by value, so the callback does not depend on the
        // caller's argument staying alive.
        BootToStartScreen([adjust](Settings& xp) {
            std::vector<std::shared_ptr<GS::CustomiseCatergies>> rows;
            for (const auto& [code, title] :
                 {std::pair{"dice", "Customise.Dice"}, std::pair{"board", "Customise.Board"}}) {
                auto row = std::make_shared<GS::CustomiseCatergies>();
                row->customiseCategories = std::string(code);
                row->customiseCategoriesLocalisationName = std::string(title);
                rows.push_back(row);
            }
            xp.customiseSettings = rows;
            // Runs after the default rows are in place, so a test can change or replace them as
            // well as the other settings.
            if (adjust) {
                adjust(xp);
            }
        });
        // The grant goes through the mutation ledger once the game is up, and the screen must see
        // it as owned without any purchase.
        Tarvo::MutationHistoryManager::Instance()->DoInventoryTransaction(MIDNIGHT, 1);
    }
    // Pushes the screen and gives it 40 frames before a test touches it. EXPECT is used because
    // ASSERT cannot return from a function that has a result. The screen belongs to the screen
    // manager, not to the caller.
    CustomiseScreen* Open() {
        auto* screen = dynamic_cast<CustomiseScreen*>(
            UI::ScreenManager::Instance()->PushScreen(CustomiseScreen::TEMPLATE_PATH, false));
        EXPECT_NE(screen, nullptr);
        m_game.RunFrames(40);
        return screen;
    }
    // Searches row by row and returns the first cell whose item has this client ID, or null. Empty
    // cells and cells without an item are passed over, so a partly filled row is fine.
    static InventoryItemCell* CellOf(CustomiseScreen* screen, const std::string& clientID) {
        for (const auto& row : screen->GetRows()) {
            for (const auto& cell : row->GetCells()) {
                if (cell && cell->GetItem() && cell->GetItem()->clientID == clientID) {
                    return cell.Get();
                }
            }
        }
        return nullptr;
    }
    // A missing cell is reported and read as NUM, which no test expects, so the comparison fails
    // without following a null pointer.
    static State StateOf(CustomiseScreen* screen, const std::string& clientID) {
        InventoryItemCell* cell = CellOf(screen, clientID);
        EXPECT_NE(cell, nullptr) << clientID;
        return cell != nullptr ? cell->GetState() : State::NUM;
    }
};

// One row per category, owned items first; the default item is worn while nothing else is, a bought
// one equips with a tap, and at the refresh the default item turns owned-but-not-worn.
TEST_F(CustomiseScreenTest, StatesFollowOwnershipAndTheEquippedItem) {
    Boot();
    CustomiseScreen* screen = Open();
    // One row for each of the two categories set in Boot, in the same order, which is why index 0
    // below is the dice row.
    ASSERT_EQ(screen->GetRows().size(), 2u);
    EXPECT_FALSE(screen->GetXPBar() != nullptr && screen->GetXPBar()->GetGameObject()->IsActiveSelf())
        << "the bar stays hidden";
    const auto& dice = screen->GetRows()[0]->GetCells();
    ASSERT_GE(dice.size(), 3u);
    EXPECT_EQ(dice[0]->GetItem()->clientID, CLASSIC);
    EXPECT_EQ(dice[1]->GetItem()->clientID, MIDNIGHT) << "owned items first";

    // Midnight is owned but not worn, so it is UNLOCKED. The board row has its own worn item,
    // independent of the dice.
    const std::map<std::string, State> before = {{CLASSIC, State::EQUIPPED},
                                                 {MIDNIGHT, State::UNLOCKED},
                                                 {OCEAN, State::LOCKED},
                                                 {NORMAL_BOARD, State::EQUIPPED}};
    for (const auto& [item, state] : before) {
        EXPECT_EQ(StateOf(screen, item), state) << item;
    }
    EXPECT_FLOAT_EQ(CellOf(screen, OCEAN)->m_image->GetAlpha(), InventoryItemCellBase::LOCKED_ALPHA);
    // On a locked cell m_unlockedOverlay is the active one, together with the dimmed picture.
    EXPECT_TRUE(CellOf(screen, OCEAN)->m_unlockedOverlay->IsActiveSelf());
    // A locked item hides its title but its plate still names it; an owned one shows the title alone.
    for (const auto& [item, name] : {std::pair{OCEAN, "Ocean"}, std::pair{SUNSET_BOARD, "Sunset table"},
                                     std::pair{MIDNIGHT, "Midnight"}}) {
        SCOPED_TRACE(item);
        InventoryItemCell* cell = CellOf(screen, item);
        ASSERT_NE(cell, nullptr);
        // The state decides which of the two title objects is read. The last two checks then prove
        // that exactly one of them is visible, so a cell never shows both names or none.
        const bool locked = cell->GetState() == State::LOCKED;
        const Engine::Text* shown = locked ? cell->m_lockedTitle.Get() : cell->m_title.Get();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->GetGameObject()->IsActiveInHierarchy());
        EXPECT_EQ(shown->GetText(), name);
        EXPECT_EQ(cell->m_title->GetGameObject()->IsActiveInHierarchy(), !locked);
        EXPECT_EQ(cell->m_lockedTitle->GetGameObject()->IsActiveInHierarchy(), locked);
    }

    CellOf(screen, OCEAN)->OnCellPressed();
    EXPECT_EQ(StateOf(screen, OCEAN), State::LOCKED) << "a locked item does not equip";
    CellOf(screen, MIDNIGHT)->OnCellPressed();
    // Wearing Midnight takes Classic off within the same category. The locked dice and the board
    // row keep their states.
    const std::map<std::string, State> after = {{CLASSIC, State::UNLOCKED},
                                                {MIDNIGHT, State::EQUIPPED},
                                                {OCEAN, State::LOCKED},
                                                {NORMAL_BOARD, State::EQUIPPED}};
    for (const auto& [item, state] : after) {
        EXPECT_EQ(StateOf(screen, item), state) << item;
    }
    EXPECT_TRUE(InventoryItemThemeManager::Instance()->IsItemEquipped(MIDNIGHT));
    EXPECT_TRUE(screen->HasUserChangedItems());
}

// With videos to equip on, online and without the no-ads product a tap plays the video and equips only
// on a finished one; offline the same tap equips at once.
TEST_F(CustomiseScreenTest, AnEquipBehindAVideo) {
    Boot([](Settings& xp) { xp.watchVideoToEquip = true; });
    // The video is asked for only while this answers false, so the test sets it explicitly.
    Tarvo::SettingsHooks::Current().hasPurchasedNoAds = [] { return false; };
    std::vector<Video> results;
    int shown = 0;
    // Stands in for the video player: it counts the request, takes the next prepared result and
    // reports it before returning. The list must hold a result for each expected video, since
    // front() on an empty vector is undefined.
    RewardedVideos::ShowUserRequestedAd = [&](std::function<void(Video)> onFinish,
                                              const std::string& location) {
        EXPECT_EQ(location, InventoryItemCellBase::CUSTOMISE_SCREEN_EQUIP_REWARD_AD);
        ++shown;
        Video result = results.front();
        results.erase(results.begin());
        onFinish(result);
    };
    CustomiseScreen* screen = Open();
    InventoryItemCell* midnight = CellOf(screen, MIDNIGHT);
    EXPECT_TRUE(midnight->m_equipButtonVideoIcon->IsActiveSelf());
    // A skipped video must leave the item owned but not worn, so the same cell can be tapped again
    // straight away.
    results = {Video::Skipped};
    midnight->OnCellPressed();
    EXPECT_EQ(midnight->GetState(), State::UNLOCKED);
    results = {Video::Finished};
    midnight->OnCellPressed();
    EXPECT_EQ(midnight->GetState(), State::EQUIPPED);
    EXPECT_EQ(shown, 2);

    // From here the list of results is empty and the count must stay at 2. Classic was taken off
    // by the previous equip, so this tap has something to change.
    XPRewardScreen::HasConnection = [] { return false; };
    CellOf(screen, CLASSIC)->OnCellPressed();
    EXPECT_EQ(StateOf(screen, CLASSIC), State::EQUIPPED);
    EXPECT_EQ(shown, 2) << "offline: no video";
}

// The back button pressed twice leaves once: one pop, one callback and one "costmetics_changed".
TEST_F(CustomiseScreenTest, BackTwiceLeavesOnce) {
    Boot();
    TestSupport::RecordingAnalytics analytics;
    Core::Analytics::Handler::SetUserId(std::string("p1"));
    CustomiseScreen* screen = Open();
    int closed = 0;
    screen->Config([&closed] { ++closed; });
    // Changes the worn dice first, so that leaving has a change to report.
    CellOf(screen, MIDNIGHT)->OnCellPressed();
    // Counted with the screen already on the stack, hence the expected count of one less after a
    // single pop.
    const int stack = UI::ScreenManager::Instance()->GetScreenStackCount();
    // Two direct presses are followed by the back key, all before a frame has run. The later ones
    // arrive while the first is still being handled and must do nothing.
    screen->OnBackButtonPressed();
    screen->OnBackButtonPressed();
    m_game.PressBack();
    m_game.RunFrames(40);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), stack - 1);
    // Sends out what the session has gathered, so that the recorder holds the event before the
    // records are searched.
    Core::Analytics::Handler::FlushSession();
    int changed = 0;
    for (const JsonTable& record : analytics.Records()) {
        if (record.Get("event_type").AsString() == "costmetics_changed") {
            ++changed;
            EXPECT_EQ(record.Get("parameters").AsTable()->Get("location").AsString(), "menu");
        }
    }
    EXPECT_EQ(changed, 1);
}

// The hint shows once the player has reached the level, never below it, and never again once the
// customisation screen has been opened.
TEST_F(CustomiseScreenTest, TheHintShowsFromItsLevelAndOnlyUntilTheScreenIsOpened) {
    // Looks the button up on each call, because every boot and screen change can replace it. No
    // active button counts as no hint.
    const auto hint = [] {
        CustomiseButton* button = Engine::SceneManager::FindFirstActive<CustomiseButton>();
        return button != nullptr && button->FTUEIsPlaying();
    };
    Boot([](Settings& xp) { xp.forceFTUEAfterXLevels = 2; });
    m_game.RunFrames(20);
    EXPECT_FALSE(hint()) << "level 1 of 2";
    // The hint was not shown, so it must not be marked as seen either, or it could not appear at
    // level 2.
    EXPECT_FALSE(Core::Utils::SaveDataManager::GetBool(SaveKeys::XP::HAS_SEEN_FTUE, false));

    // Saved values survive the next Boot, which is how the player arrives at level 2 without
    // earning XP.
    Core::Utils::SaveDataManager::SetInt(SaveKeys::XP::LEVEL, 2);
    Boot([](Settings& xp) { xp.forceFTUEAfterXLevels = 2; });
    m_game.RunFrames(20);
    EXPECT_TRUE(hint());
    Engine::SceneManager::FindFirstActive<CustomiseButton>()->OnCustomisePressed();
    m_game.RunFrames(40);
    EXPECT_NE(dynamic_cast<CustomiseScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen()), nullptr);
    EXPECT_FALSE(hint());

    // The level is still 2 here, so the only thing that can hold the hint back is the earlier
    // visit to the screen.
    Boot([](Settings& xp) { xp.forceFTUEAfterXLevels = 2; });
    m_game.RunFrames(20);
    EXPECT_FALSE(hint());
}

} // namespace
