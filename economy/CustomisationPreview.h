#pragma once

#include "shell/WidgetKit.h"

struct InventoryItemAccessor;

// The picture of a cosmetic item, drawn from its look (no picture files): dice in the skin's colours,
// a corner of the board in the theme's colours, and a plain star for any other kind of item.
class CustomisationPreview {
public:
    static Engine::RectTransform* Build(const std::string& name, Engine::GameObject* parent,
                                        const WidgetKit::Place& place, const InventoryItemAccessor* item);

    CustomisationPreview() = delete;
};
