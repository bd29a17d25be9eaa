/*
 * Cross-checks the shipped dice skins against the product catalogue and the cosmetic items, then
 * checks how dice are drawn and how equipping changes the look. The fixture boots a game harness
 * before each of its tests, which then work through the ThemeManager and InventoryItemThemeManager
 * singletons. A skin's name is the key that joins these sources: it is the product's client_id and
 * the id its item is looked up by. The art test needs no booted game and builds dice directly from
 * a ShopDiceSkin.
 */
#include "backend/JSON.h"
#include "economy/DiceSkinArt.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class SkinLooksTest : public ::testing::Test {
protected:
    void SetUp() override { m_game.Boot(); }
    TestSupport::GameHarness m_game;
};

// The shipped skins, their back-end catalogue and the cosmetic items name one another.
TEST_F(SkinLooksTest, EveryShippedSkinHasItsColoursItsProductAndItsCosmeticItem) {
    ThemeManager* themes = ThemeManager::Instance();
    const auto& skins = themes->GetShopDiceSkins();
    // An assertion rather than an expectation, since the loop below would pass without checking
    // anything if the list were empty.
    ASSERT_GE(skins.size(), 20u);
    const std::optional<std::string> text = Engine::Resources::LoadText("items/skin_catalogue");
    ASSERT_TRUE(text);
    bool decoded = false;
    // The decoder reports success through its second argument, so the flag starts false and is
    // asserted before the table is read.
    const JsonValue catalogue = JSON::JsonDecode(*text, decoded);
    ASSERT_TRUE(decoded);
    std::set<std::string> productClientIds;
    // The hits are keyed by product id, but a skin is matched by client_id, so those are gathered
    // into a set for the lookups below.
    for (const auto& [id, product] : *catalogue.Get("products").Get("hits").AsTable()) {
        productClientIds.insert(product.Get("client_id").AsString());
    }
    std::set<std::string> names;
    for (const auto& skin : skins) {
        SCOPED_TRACE(skin->name);
        // The second member is false when the name was already in the set, so two skins sharing a
        // name fail here.
        EXPECT_TRUE(names.insert(skin->name).second);
        EXPECT_GE(skin->primaryShapeColours.size(), 6u);
        // Equal lengths mean that a shape index valid in one list is valid in the other.
        EXPECT_EQ(skin->primaryShapeColours.size(), skin->secondaryShapeColours.size());
        EXPECT_TRUE(productClientIds.count(skin->name));
        const InventoryItemAccessor* item =
            InventoryItemThemeManager::Instance()->GetItemInformation(skin->name);
        // The next two lines dereference the item, so a skin without one ends the test here.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->category, ThemeManager::DICE_CATEGORY);
        EXPECT_EQ(item->isDefault, skin->isDefault);
    }
    ASSERT_TRUE(themes->GetRateUsDiceSkin());
    for (const auto& theme : themes->GetThemes()) {
        // A theme with an empty itemID names no item, so it is skipped rather than failed.
        if (!theme->itemID.empty()) {
            EXPECT_NE(InventoryItemThemeManager::Instance()->GetItemInformation(theme->itemID), nullptr)
                << theme->name;
        }
    }
}

TEST(SkinArtTest, EachMarkStyleDrawsEveryFace) {
    struct Case {
        ShopDiceSkin::PipStyle style;
        std::size_t marks;
    };
    // Pips 1 + 2 + ... + 6 = 21; a numeral is one mark a face.
    for (const Case& c : {Case{ShopDiceSkin::PipStyle::ROUND, 21}, Case{ShopDiceSkin::PipStyle::SQUARE, 21},
                          Case{ShopDiceSkin::PipStyle::RING, 21}, Case{ShopDiceSkin::PipStyle::GLYPH, 21},
                          Case{ShopDiceSkin::PipStyle::NUMERAL, 6}}) {
        // A fresh skin on each pass leaves the mark style as the one thing that differs between
        // the dice.
        ShopDiceSkin skin;
        skin.pipStyle = c.style;
        Engine::GameObject* visual = Engine::RectTransform::Create("Visual")->GetGameObject();
        const DiceSkinArt::Parts parts = DiceSkinArt::BuildDie(visual, 150.0f, skin);
        ASSERT_EQ(parts.faces.size(), 7u);
        for (Engine::GameObject* face : parts.faces) {
            EXPECT_NE(face, nullptr);
        }
        EXPECT_EQ(parts.pips.size(), c.marks) << static_cast<int>(c.style);
        // The cast reveals how a mark is drawn: numerals and glyphs are Text, while round, square
        // and ring marks are not.
        const bool text = dynamic_cast<Engine::Text*>(parts.pips.front()) != nullptr;
        EXPECT_EQ(text,
                  c.style == ShopDiceSkin::PipStyle::NUMERAL || c.style == ShopDiceSkin::PipStyle::GLYPH);
        Engine::Object::DestroyImmediate(visual);
    }
    // A preview's colours come from the skin, clamped to its list.
    ShopDiceSkin skin;
    skin.primaryShapeColours = {Engine::ColorF::FromRgba(0x112233FF), Engine::ColorF::FromRgba(0x445566FF)};
    // With two colours, index 9 is clamped to 1 and index -1 to 0.
    EXPECT_EQ(DiceSkinArt::Colour(skin.primaryShapeColours, 9), skin.primaryShapeColours[1]);
    EXPECT_EQ(DiceSkinArt::Colour(skin.primaryShapeColours, -1), skin.primaryShapeColours[0]);
    EXPECT_EQ(DiceSkinArt::ParseFaceShape("round"), ShopDiceSkin::FaceShape::ROUND);
    // A shape name that is not recognised falls back to ROUNDED, which is a different value from
    // the ROUND given for "round".
    EXPECT_EQ(DiceSkinArt::ParseFaceShape("hexagon"), ShopDiceSkin::FaceShape::ROUNDED);
}

TEST_F(SkinLooksTest, EquippedItemsChooseTheSkinAndTheNormalBoardsLook) {
    ThemeManager* themes = ThemeManager::Instance();
    InventoryItemThemeManager* items = InventoryItemThemeManager::Instance();
    EXPECT_EQ(themes->GetCurrentTheme()->name, "Normal");

    items->EquipItem("inventory_board_sunset", "");
    EXPECT_EQ(themes->GetCurrentTheme()->name, "Sunset");
    // Sunset changes the theme but keeps the same piece prefab as the normal board.
    EXPECT_EQ(themes->GetGridPiecePrefab(), "Prefabs/Gameplay/GridPiece");
    // The expert board keeps its own look whatever is equipped.
    themes->SetExpertMode(true);
    EXPECT_EQ(themes->GetCurrentTheme()->name, "Expert");
    themes->SetExpertMode(false);
    items->EquipItem("inventory_board_normal", "");
    EXPECT_EQ(themes->GetCurrentTheme()->name, "Normal");

    // The dice item and the selected skin follow each other either way.
    items->EquipItem("Dice Skin 2 Ocean", "");
    EXPECT_EQ(themes->GetCurrentDiceSkin()->name, "Dice Skin 2 Ocean");
    themes->SetCurrentDiceSkin(*themes->GetDiceSkinFromID("Dice Skin 7 Numerical"));
    EXPECT_TRUE(items->IsItemEquipped("Dice Skin 7 Numerical", ThemeManager::DICE_CATEGORY));

    // After a restart the choice has to come from saved data, and the manager is fetched again
    // instead of reusing the earlier pointer.
    m_game.Shutdown();
    m_game.Boot();
    EXPECT_EQ(ThemeManager::Instance()->GetCurrentDiceSkin()->name, "Dice Skin 7 Numerical");
}

} // namespace
