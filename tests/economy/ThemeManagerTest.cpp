/*
 * Checks how ThemeManager picks the dice skin and board, on a fresh install, from older stored
 * data and from selections that match nothing. A skin is stored by id, while older data holds an
 * index under another key, so several tests rewrite those keys and reboot to make the start-up
 * choice run again. Expert mode is a switch on top of the chosen board.
 */
#include "economy/ThemeManager.h"
#include "core/SaveDataManager.h"
#include "engine/storage/KeyValueStore.h"
#include "gameplay/BubbleColours.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using Core::Utils::SaveDataManager;

class ThemeManagerTest : public ::testing::Test {
protected:
    void SetUp() override { m_game.Boot(); }

    TestSupport::GameHarness m_game;
};

TEST_F(ThemeManagerTest, AFreshInstallSelectsTheFirstOldSkinAndTheNormalBoard) {
    ThemeManager* themes = ThemeManager::Instance();
    ASSERT_GE(themes->GetShopDiceSkins().size(), 1u);
    ASSERT_GE(themes->GetThemes().size(), 2u);
    // Start-up stores the id by itself; nothing in this test selects a skin.
    EXPECT_EQ(SaveDataManager::GetString(ThemeManager::SELECTED_SKIN_ID_KEY, ""), "Dice Skin 0 Classic");
    const auto skin = themes->GetCurrentDiceSkin();
    ASSERT_TRUE(skin);
    EXPECT_TRUE(skin->isDefault);
    // Single, double and the four turns of an L each have their colours.
    EXPECT_GE(skin->primaryShapeColours.size(), 6u);
    EXPECT_EQ(skin->primaryShapeColours.size(), skin->secondaryShapeColours.size());
    EXPECT_TRUE(themes->HasEquippedDiceSkin(skin.get()));

    EXPECT_FALSE(themes->GetCurrentTheme()->isExpert);
    themes->SetExpertMode(true);
    EXPECT_TRUE(themes->GetCurrentTheme()->isExpert);
    EXPECT_EQ(themes->GetGridPiecePrefab(), "Prefabs/Gameplay/GridPieceExpert");
    themes->SetExpertMode(false);
    EXPECT_EQ(themes->GetGridPiecePrefab(), "Prefabs/Gameplay/GridPiece");
    // Each total range has its own bubble colour.
    const BubbleColours bubbles = themes->GetBubbleColours();
    // The colours are picked by range index, and neighbouring ranges must differ to be told apart.
    EXPECT_NE(bubbles.colours[BubbleColours::UP_TO_FIVE], bubbles.colours[BubbleColours::SIX_TO_TEN]);
    EXPECT_NE(bubbles.colours[BubbleColours::ELEVEN_TO_THIRTEEN],
              bubbles.colours[BubbleColours::ABOVE_THIRTEEN]);
}

// The first run's board has already chosen a skin; these start a later run from older stored data.
void ForgetTheSelectionAndReboot(TestSupport::GameHarness& game) {
    // The key is deleted while the game still runs, so the next boot finds no selection and has to
    // choose.
    SaveDataManager::DeleteKey(ThemeManager::SELECTED_SKIN_ID_KEY);
    game.Shutdown();
    game.Boot();
}

TEST_F(ThemeManagerTest, AnOldSkinIndexIsConvertedOnceAndAnExistingSelectionIsKept) {
    SaveDataManager::DeleteKey(ThemeManager::SELECTED_SKIN_ID_KEY);
    // Written straight to the underlying storage, while the next test sets the same key through
    // SaveDataManager. Index 1 must become Midnight.
    SaveDataManager::Instance()->GetStore()->GetStorage().SetInt(ThemeManager::SELECTED_SKIN_KEY, 1);
    m_game.Shutdown();
    m_game.Boot();
    EXPECT_EQ(ThemeManager::Instance()->GetCurrentDiceSkin()->name, "Dice Skin 1 Midnight");

    m_game.Shutdown();
    m_game.Boot();
    // Index 0 would mean Classic, but the id stored by the earlier conversion wins.
    SaveDataManager::SetInt(ThemeManager::SELECTED_SKIN_KEY, 0);
    EXPECT_EQ(ThemeManager::Instance()->GetCurrentDiceSkin()->name, "Dice Skin 1 Midnight");
}

TEST_F(ThemeManagerTest, SelectionsThatNameNothingFallBackSoDiceAndBoardsCanStillBeBuilt) {
    // No skin has index 40, so the id stays empty and the current skin is null. Code that must
    // build dice asks for the current skin or the default instead.
    SaveDataManager::SetInt(ThemeManager::SELECTED_SKIN_KEY, 40);
    ForgetTheSelectionAndReboot(m_game);
    ThemeManager* themes = ThemeManager::Instance();
    EXPECT_EQ(SaveDataManager::GetString(ThemeManager::SELECTED_SKIN_ID_KEY, ""), "");
    EXPECT_FALSE(themes->GetCurrentDiceSkin());
    ASSERT_TRUE(themes->GetCurrentDiceSkinOrDefault());
    EXPECT_TRUE(themes->GetCurrentDiceSkinOrDefault()->isDefault);

    themes->SetCurrentDiceSkin(1);
    EXPECT_EQ(themes->GetCurrentDiceSkin()->name, "Dice Skin 1 Midnight");
    // An index outside the list is ignored, and Midnight stays selected.
    themes->SetCurrentDiceSkin(99);
    EXPECT_EQ(themes->GetCurrentDiceSkin()->name, "Dice Skin 1 Midnight");

    // A board index that matches nothing gives the first theme, so this getter has its own
    // fallback, unlike the one for the current skin.
    SaveDataManager::SetInt(ThemeManager::SELECTED_THEME_KEY, 7);
    EXPECT_EQ(themes->GetCurrentTheme(), themes->GetThemes().front());
}

} // namespace
