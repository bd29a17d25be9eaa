#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class RectTransform;
class ScrollView;
class Text;
} // namespace Engine
namespace TarvoObjects {
class InventoryItem;
}
class InventoryItemCell;

// One row of the customisation screen: the title of a cosmetic category and a sideways strip of its
// items, owned ones first.
class Category : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* TEMPLATE_PATH = "Widgets/CustomiseCategory";
    static constexpr const char* CELL_TEMPLATE_PATH = "Widgets/InventoryItemCell";
    static constexpr float CELL_WIDTH = 290.0f;
    static constexpr float CELL_HEIGHT = 380.0f;
    static constexpr float CELL_SPACING = 30.0f;
    static constexpr float ROW_PADDING = 50.0f;

    // From the template.
    std::string m_itemCellGO = CELL_TEMPLATE_PATH;
    Engine::Ref<Engine::RectTransform> m_grid;
    Engine::Ref<Engine::Text> m_title;
    Engine::Ref<Engine::ScrollView> m_scrollview;

    void Config(std::vector<std::shared_ptr<TarvoObjects::InventoryItem>> items, const std::string& title,
                Engine::ScrollView* scroll);
    void Refresh();
    const std::vector<Engine::Ref<InventoryItemCell>>& GetCells() const { return m_cells; }

private:
    std::vector<Engine::Ref<InventoryItemCell>> m_cells;
    std::vector<std::shared_ptr<TarvoObjects::InventoryItem>> m_items;
    Engine::Ref<Engine::ScrollView> m_parentScroll;
};
