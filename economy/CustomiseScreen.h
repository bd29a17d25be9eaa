#pragma once

#include "economy/XPBarScreen.h"
#include "engine/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class RectTransform;
class ScrollView;
} // namespace Engine
struct InventoryItemAccessor;
class Category;

// The player's cosmetic items by category, one sideways row per category the settings name; a tap
// on an owned item equips it. An experience bar screen that keeps its bar hidden.
class CustomiseScreen : public UI::XPBarScreen {
public:
    static constexpr const char* TEMPLATE_PATH = "Screens/CustomiseScreen";
    static constexpr const char* ANIM_ENTRY = "CustomiseScreenEntry";
    static constexpr const char* ANIM_EXIT = "CustomiseScreenExit";
    static constexpr const char* AUDIO_BACK = "AUDIO_XP_AUDIO_BACK";
    static constexpr const char* AUDIO_ITEM_EQUIPPED = "AUDIO_XP_CUSTOMIZE_ITEM_EQUIPPED";
    static constexpr float ROW_HEIGHT = 520.0f;
    static constexpr float ROW_SPACING = 30.0f;

    static void RegisterTemplates();

    // From the template.
    std::string m_catagoryGO = "Widgets/CustomiseCategory";
    Engine::Ref<Engine::RectTransform> m_horzontalScrollTransform;
    Engine::Ref<Engine::ScrollView> m_scrollview;
    float m_scrollviewOffset = 0.0f;

    // Run after the screen has been popped.
    void Config(std::function<void()> closeCallback) { m_closeCallback = std::move(closeCallback); }
    void OnBackButtonPressed();
    void OnBackPressed() override { OnBackButtonPressed(); }
    const std::vector<Engine::Ref<Category>>& GetRows() const { return m_catagoryCells; }
    bool HasUserChangedItems() const { return m_hasUserChangedItems; }

protected:
    void OnStarted() override;
    void OnDestroyed() override;

private:
    void HandleItemEquipped(const InventoryItemAccessor* item);
    void HandleSystemBack();

    std::vector<Engine::Ref<Category>> m_catagoryCells;
    std::function<void()> m_closeCallback;
    bool m_hasUserChangedItems = false;
    bool m_handledBackPressed = false;
};
