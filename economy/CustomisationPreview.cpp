/*
 * Draws an item's picture out of plain widgets, sized from the shorter side of the place it is
 * given. The item's category picks the drawing, and its client ID then picks the skin or theme
 * that supplies the colours. When the theme manager or a match is missing, the lookups give null
 * and the drawing uses the stock colours, so a picture still results.
 */
#include "economy/CustomisationPreview.h"

#include "economy/DiceSkinArt.h"
#include "economy/InventoryItemAccessor.h"
#include "economy/ShopDiceSkin.h"
#include "economy/Theme.h"
#include "economy/ThemeManager.h"

#include <algorithm>

namespace {

using namespace WidgetKit;

ThemeManager* Themes() {
    return ThemeManager::IsInitialized() ? ThemeManager::Instance() : nullptr;
}

// A dice item is named after its skin.
std::shared_ptr<ShopDiceSkin> SkinOf(const InventoryItemAccessor& item) {
    ThemeManager* themes = Themes();
    if (themes == nullptr) {
        return nullptr;
    }
    if (auto skin = themes->GetDiceSkinFromID(item.clientID)) {
        return skin;
    }
    // A default item whose ID names no skin takes the skin in use or the default one; any other
    // item gets null and so plain dice.
    return item.isDefault ? themes->GetCurrentDiceSkinOrDefault() : nullptr;
}

// A board item is worn by the look that names it; the normal and expert boards name none.
std::shared_ptr<Theme> ThemeOf(const InventoryItemAccessor& item) {
    ThemeManager* themes = Themes();
    if (themes == nullptr) {
        return nullptr;
    }
    // An exact ID match wins wherever it stands in the list. Failing that, the first theme without
    // an item ID is used whose expert flag agrees with the item, which counts as expert when its
    // ID contains "expert".
    const bool expert = item.clientID.find("expert") != std::string::npos;
    std::shared_ptr<Theme> plain;
    for (const auto& theme : themes->GetThemes()) {
        if (!theme) {
            continue;
        }
        if (theme->itemID == item.clientID ||
            (theme->itemID.empty() && theme->isExpert == expert && !plain)) {
            if (theme->itemID == item.clientID) {
                return theme;
            }
            plain = theme;
        }
    }
    return plain;
}

void Dice(Engine::GameObject* object, float side, const InventoryItemAccessor& item) {
    const auto skin = SkinOf(item);
    const float die = side * 0.46f;
    // Centres are fractions of the side, with y upwards: a side of 200 gives dice of 92 centred at
    // (-44, 32), (44, 32) and (0, -32).
    const struct {
        float x, y;
        int value;
    } dice[] = {{-0.22f, 0.16f, 5}, {0.22f, 0.16f, 3}, {0.0f, -0.16f, 6}};
    int i = 0;
    for (const auto& d : dice) {
        if (skin) {
            RectTransform* rect =
                Rect("Die" + std::to_string(i), object, {{die, die}, {d.x * side, d.y * side}});
            DiceSkinArt::BuildPreview(rect->GetGameObject(), die, *skin, d.value, i);
        } else {
            DieFace("Die" + std::to_string(i), object, {{die, die}, {d.x * side, d.y * side}}, d.value,
                    i == 2 ? ACTION : DIE_FACE, i == 2 ? WHITE : INK);
        }
        ++i;
    }
}

void Board(Engine::GameObject* object, float side, const InventoryItemAccessor& item) {
    const auto theme = ThemeOf(item);
    const ColorF board = theme ? theme->boardColour : BOARD;
    const ColorF cell = theme ? theme->cellColour : BOARD_CELL;
    const ColorF shadow = theme ? theme->cellShadowColour : BOARD_TABLE;
    const float size = side * 0.86f;
    RectTransform* frame = Rect("Board", object, {{size, size}});
    Paint(frame, board, size * 0.1f)->SetShadow(SHADOW, {0.0f, -side * 0.03f});
    // For a side of 200 the frame is 172, and the cells are about 44 wide and 51.6 apart, which
    // leaves gaps between them and a rim around the nine.
    const float step = size * 0.3f;
    const float cellSize = step * 0.86f;
    // Row 0 is the top one, as y grows upwards. Row 0, column 2 therefore lies at (step, step),
    // the cell on which the die is placed afterwards.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            RectTransform* slot = Rect("Cell", frame->GetGameObject(),
                                       {{cellSize, cellSize}, {(column - 1) * step, (1 - row) * step}});
            Paint(slot, cell, cellSize * 0.2f)->SetShadow(shadow, {0.0f, -cellSize * 0.06f});
        }
    }
    // A die resting on the board shows how the theme sets it off.
    DieFace("Die", frame->GetGameObject(), {{cellSize * 0.9f, cellSize * 0.9f}, {step, step}}, 4, DIE_FACE,
            INK);
}

} // namespace

Engine::RectTransform* CustomisationPreview::Build(const std::string& name, Engine::GameObject* parent,
                                                   const Place& place, const InventoryItemAccessor* item) {
    RectTransform* root = Rect(name, parent, place);
    const float side = std::min(place.size.x, place.size.y);
    if (item != nullptr && item->category == "dice") {
        Dice(root->GetGameObject(), side, *item);
    } else if (item != nullptr && item->category == "board") {
        Board(root->GetGameObject(), side, *item);
    } else {
        Paint(Rect("Star", root->GetGameObject(), {{side * 0.6f, side * 0.6f}}), GOLD, side * 0.3f)
            ->SetShadow(SHADOW, {0.0f, -side * 0.03f});
    }
    return root;
}
