/*
 * Builds one row of item cells from left to right, then sizes the strip to fit them. Config does
 * the building and sets the scroll start; Refresh later passes through to the cells that still
 * exist.
 */
#include "economy/Category.h"

#include "economy/InventoryItem.h"
#include "economy/InventoryItemCell.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/XPBar.h"
#include "economy/XPManager.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <algorithm>

void Category::Config(std::vector<std::shared_ptr<TarvoObjects::InventoryItem>> items,
                      const std::string& title, Engine::ScrollView* scroll) {
    // Owned items first; the order within each group is the catalogue's.
    std::stable_partition(items.begin(), items.end(),
                          [](const std::shared_ptr<TarvoObjects::InventoryItem>& item) {
                              return Core::XP::XPManager::HasUnlockedThisItem(item.get());
                          });
    m_items = std::move(items);
    if (Engine::Text* text = m_title.Get()) {
        text->SetText(title);
    }
    m_parentScroll = scroll;
    const auto settings = XPBar::CurrentSettings();
    const bool watchVideo = settings && settings->watchVideoToEquip;
    InventoryItemThemeManager* themes =
        InventoryItemThemeManager::IsInitialized() ? InventoryItemThemeManager::Instance() : nullptr;
    Engine::RectTransform* grid = m_grid.Get();
    // Left edge of the next cell. It advances only after a cell is made, so skipped items leave no
    // gap.
    float width = ROW_PADDING;
    for (const auto& item : m_items) {
        if (!item || grid == nullptr || themes == nullptr ||
            themes->GetItemInformation(item->clientID.value_or("")) == nullptr) {
            continue;
        }
        Engine::GameObject* object = Engine::Resources::Instantiate(m_itemCellGO, grid->GetGameObject());
        auto* cell = object != nullptr ? object->GetComponent<InventoryItemCell>() : nullptr;
        if (cell == nullptr) {
            continue;
        }
        if (auto* rect = object->GetComponent<Engine::RectTransform>()) {
            rect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
            // The anchor is the grid's left middle, and the offset points at the cell's centre
            // line: 50 + 145 = 195 for the first cell, 370 + 145 = 515 for the second.
            rect->SetAnchoredPosition({width + CELL_WIDTH / 2.0f, 0.0f});
        }
        // Both scroll views are handed over before the cell's own Config runs.
        cell->m_parentScroll = m_scrollview;
        cell->m_grandparentScroll = scroll;
        cell->Config(item, watchVideo);
        m_cells.emplace_back(cell);
        width += CELL_WIDTH + CELL_SPACING;
    }
    if (grid != nullptr) {
        // Swaps the spacing after the last cell for the right padding. Two cells leave width at
        // 690, giving 690 - 30 + 50 = 710.
        grid->SetSizeDelta({width - CELL_SPACING + ROW_PADDING, CELL_HEIGHT});
    }
    if (Engine::ScrollView* row = m_scrollview.Get()) {
        // Done after the resize, so the row starts at its left end, where the owned items are.
        row->SetHorizontalNormalizedPosition(0.0f);
    }
}

void Category::Refresh() {
    for (const auto& cell : m_cells) {
        // A cell destroyed since Config no longer resolves and is passed over.
        if (InventoryItemCell* live = cell.Get()) {
            live->Refresh();
        }
    }
}
