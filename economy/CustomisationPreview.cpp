#include "economy/CustomisationPreview.h"

#include "economy/InventoryItemAccessor.h"
#include "economy/ShopDiceSkin.h"
#include "economy/Theme.h"
#include "economy/ThemeManager.h"

#include <algorithm>
#include <cctype>

namespace {

using namespace WidgetKit;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The last word of a client id ("inventory_dice_midnight" -> "midnight").
std::string Suffix(const std::string& clientID) {
    const auto at = clientID.rfind('_');
    return Lower(at == std::string::npos ? clientID : clientID.substr(at + 1));
}

std::shared_ptr<ShopDiceSkin> SkinOf(const InventoryItemAccessor& item) {
    ThemeManager* themes = ThemeManager::IsInitialized() ? ThemeManager::Instance() : nullptr;
    if (themes == nullptr) {
        return nullptr;
    }
    const std::string key = Suffix(item.clientID);
    for (const auto& skin : themes->GetShopDiceSkins()) {
        if (skin && (Lower(skin->adminIDKey) == key || (item.isDefault && skin->isDefault))) {
            return skin;
        }
    }
    return nullptr;
}

std::shared_ptr<Theme> ThemeOf(const InventoryItemAccessor& item) {
    ThemeManager* themes = ThemeManager::IsInitialized() ? ThemeManager::Instance() : nullptr;
    if (themes == nullptr) {
        return nullptr;
    }
    const std::string key = Suffix(item.clientID);
    for (const auto& theme : themes->GetThemes()) {
        if (theme && (Lower(theme->name) == key || (key == "expert" && theme->isExpert))) {
            return theme;
        }
    }
    return nullptr;
}

ColorF Pick(const std::vector<ColorF>& colours, std::size_t index, ColorF fallback) {
    return colours.empty() ? fallback : colours[index % colours.size()];
}

void Dice(Engine::GameObject* object, float side, const InventoryItemAccessor& item) {
    const auto skin = SkinOf(item);
    const float die = side * 0.46f;
    const struct {
        float x, y;
        int value;
    } dice[] = {{-0.22f, 0.16f, 5}, {0.22f, 0.16f, 3}, {0.0f, -0.16f, 6}};
    std::size_t i = 0;
    for (const auto& d : dice) {
        const ColorF face =
            skin ? Pick(skin->primaryShapeColours, i, DIE_FACE) : (i == 2 ? ACTION : DIE_FACE);
        const ColorF pip = skin ? skin->pipColour : (i == 2 ? WHITE : INK);
        DieFace("Die" + std::to_string(i), object, {{die, die}, {d.x * side, d.y * side}}, d.value, face,
                pip);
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
    const float step = size * 0.3f;
    const float cellSize = step * 0.86f;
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
