/*
 * Builds the debug menu's object trees in code and registers the builders under template names, so
 * that Instantiate can make a menu, a page or a row by name. The builders return parentless
 * objects whose components already hold references to their labels, images and buttons.
 * DebugMenuKey polls F12 each frame: the first press instantiates the menu over an active canvas
 * and adds its pages, and later presses hide or show that same menu. Register has to run before
 * the first press, because Open gets its object only through the template name.
 */
#include "shell/debug/DebugMenuTemplates.h"

#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "shell/WidgetKit.h"
#include "shell/debug/DebuggingGUI.h"
#include "shell/debug/OvantisDebugMenu.h"

namespace {

using namespace WidgetKit;

// The menu is laid out at a third of the canvas's reference size and drawn three times larger, so
// the rows' font sizes read as they were set.
constexpr float SCALE = 3.0f;
// Times SCALE this covers 1080 by 1920. Sizes and offsets below are in these smaller units, and
// only the Design object carries the scale.
constexpr Vector2 DESIGN{360.0f, 640.0f};
constexpr Vector2 ROW{320.0f, 26.0f};
// Below the 30001 of the single panel and the 30002 of the log console, so either of them draws
// over the menu when opened from it.
constexpr int SORTING_ORDER = 30000;
constexpr ColorF BLACK = ColorF::FromRgba(0x000000FF);
constexpr ColorF PAGE = ColorF::FromRgba(0xD9DCE8FF);

// The row comes out with an empty caption and no click listener. Image, button and label are
// stored on the row component, so its text and colours can be changed without searching the
// children.
Engine::GameObject* ButtonRow() {
    RectTransform* rect = Rect("DebugButton", nullptr, {ROW});
    auto* row = rect->GetGameObject()->AddComponent<OvantisDebugButton>();
    row->m_image = Surface(rect, WHITE, 6.0f);
    row->m_button = rect->GetGameObject()->AddComponent<Engine::Button>();
    row->m_label =
        Label(Fill("Label", rect->GetGameObject()), Caption::Plain(""), {13, BLACK, Engine::FontFace::Bold});
    return rect->GetGameObject();
}

Engine::GameObject* TextRow() {
    RectTransform* rect = Rect("DebugText", nullptr, {ROW});
    auto* row = rect->GetGameObject()->AddComponent<OvantisDebugText>();
    row->m_label = Label(Fill("Label", rect->GetGameObject()), Caption::Plain(""), {14, BLACK});
    return rect->GetGameObject();
}

Engine::GameObject* InputRow() {
    RectTransform* rect = Rect("DebugInputField", nullptr, {ROW});
    Surface(rect, WHITE, 4.0f);
    auto* row = rect->GetGameObject()->AddComponent<OvantisDebugInputField>();
    auto* field = rect->GetGameObject()->AddComponent<Engine::InputField>();
    field->SetTextComponent(
        Label(Fill("Text", rect->GetGameObject(), 4.0f), Caption::Plain(""), {13, BLACK}));
    row->m_field = field;
    return rect->GetGameObject();
}

// No page component is added here. The title and the frame-time label take their object names from
// OvantisDebugPage's constants, so these names must stay in step with whatever looks them up
// there.
Engine::GameObject* Page() {
    RectTransform* page = Fill("DebugPage", nullptr);
    Label(Rect(OvantisDebugPage::TITLE_NAME, page->GetGameObject(), {{DESIGN.x, 34.0f}, {0.0f, -60.0f}, TOP}),
          Caption::Plain(""), {20, BLACK, Engine::FontFace::Bold});
    Label(Rect(OvantisDebugPage::FPSObject, page->GetGameObject(), {{DESIGN.x, 18.0f}, {0.0f, -86.0f}, TOP}),
          Caption::Plain(""), {12, SOFT_INK});
    // One column of 26-unit rows with 8 between them, so each row takes 34. The height of 440
    // holds 13 rows: 13 * 34 - 8 = 434.
    RectTransform* gridRect = Rect("Grid", page->GetGameObject(), {{ROW.x, 440.0f}, {0.0f, -60.0f}});
    auto* grid = gridRect->GetGameObject()->AddComponent<Engine::GridLayoutGroup>();
    grid->SetCellSize(ROW);
    grid->SetSpacing({0.0f, 8.0f});
    grid->SetConstraint(Engine::GridLayoutGroup::Constraint::FIXED_COLUMN_COUNT);
    grid->SetConstraintCount(1);
    grid->SetChildAlignment(Engine::LayoutGroup::Alignment::UPPER_CENTER);
    ButtonRow()->SetParent(gridRect->GetGameObject());
    TextRow()->SetParent(gridRect->GetGameObject());
    InputRow()->SetParent(gridRect->GetGameObject());
    return page->GetGameObject();
}

Engine::GameObject* Menu() {
    RectTransform* root = Fill("DebugMenu", nullptr);
    auto* menu = root->GetGameObject()->AddComponent<OvantisDebugMenu>();
    // The menu's canvas object is its own root, so switching it off hides the toggle and the panel
    // together. DebugMenuKey reads the active flag of this same object to tell open from closed.
    menu->m_canvas = root->GetGameObject();
    // Above every screen and popup of the game.
    auto* canvas = root->GetGameObject()->AddComponent<Engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(SORTING_ORDER);
    RectTransform* design = Rect("Design", root->GetGameObject(), {DESIGN});
    design->SetLocalScale(SCALE);

    // Anchored to the top right corner and placed by its centre: 40 in from the right less half of
    // 70 leaves a margin of 5, and 20 down less half of 26 leaves 7.
    RectTransform* toggle =
        Rect("Toggle", design->GetGameObject(), {{70.0f, 26.0f}, {-40.0f, -20.0f}, {1.0f, 1.0f}});
    menu->m_panelToggle = Surface(toggle, WHITE, 8.0f);
    OnClick(toggle->GetGameObject()->AddComponent<Engine::Button>(), menu, &OvantisDebugMenu::ShowHideDebug);
    menu->m_panelText = Label(Fill("Label", toggle->GetGameObject()), Caption::Plain("Debug"), {13, BLACK});

    // 344 by 580, centred 22 below the middle. Its top edge lies 52 under the top of the design
    // area, clear of the toggle, which ends at 33.
    RectTransform* panel =
        Rect("Panel", design->GetGameObject(), {{DESIGN.x - 16.0f, DESIGN.y - 60.0f}, {0.0f, -22.0f}});
    Surface(panel, PAGE, 14.0f);
    menu->m_panel = panel->GetGameObject();
    menu->m_pageHolder = Fill("Pages", panel->GetGameObject())->GetGameObject();
    // The button row's centre, 24 above the panel's bottom edge: -580 / 2 + 24 = -266, measured
    // from the panel's middle.
    const float low = -(DESIGN.y - 60.0f) / 2.0f + 24.0f;
    OnClick(PillButton("Prev", panel->GetGameObject(), {{90.0f, 30.0f}, {-110.0f, low}}, SECONDARY,
                       Caption::Plain("< Prev"), 14)
                .button,
            menu, &OvantisDebugMenu::PrevPagePressed);
    OnClick(PillButton("Close", panel->GetGameObject(), {{90.0f, 30.0f}, {0.0f, low}}, PRIMARY,
                       Caption::Plain("Close"), 14)
                .button,
            menu, &OvantisDebugMenu::HideAllDebug);
    OnClick(PillButton("Next", panel->GetGameObject(), {{90.0f, 30.0f}, {110.0f, low}}, SECONDARY,
                       Caption::Plain("Next >"), 14)
                .button,
            menu, &OvantisDebugMenu::NextPagePressed);
    return root->GetGameObject();
}

} // namespace

namespace DebugMenuTemplates {
void Register() {
    Engine::Resources::RegisterTemplate(OvantisDebugMenu::MENU_TEMPLATE, Menu);
    Engine::Resources::RegisterTemplate(OvantisDebugMenu::PAGE_TEMPLATE, Page);
    Engine::Resources::RegisterTemplate(OvantisDebugPage::BUTTON_ROW_TEMPLATE, ButtonRow);
    Engine::Resources::RegisterTemplate(OvantisDebugPage::TEXT_ROW_TEMPLATE, TextRow);
    Engine::Resources::RegisterTemplate(OvantisDebugPage::INPUT_ROW_TEMPLATE, InputRow);
    // DebuggingGUI::Open instantiates by name as well and returns null if this template gives no
    // object.
    DebuggingGUI::RegisterTemplate();
}
} // namespace DebugMenuTemplates

// Shows the menu again, with the pages it already has, if it still exists; otherwise builds one.
// Null means there was no active canvas or the template gave no menu component. m_menu is not set
// in that case, so the next press tries again.
OvantisDebugMenu* DebugMenuKey::Open() {
    if (OvantisDebugMenu* menu = m_menu.Get()) {
        menu->m_canvas.Get()->SetActive(true);
        return menu;
    }
    auto* canvas = Engine::SceneManager::FindFirstActive<Engine::Canvas>();
    if (canvas == nullptr) {
        return nullptr;
    }
    Engine::GameObject* object =
        Engine::Resources::Instantiate(OvantisDebugMenu::MENU_TEMPLATE, canvas->GetGameObject());
    auto* menu = object != nullptr ? object->GetComponent<OvantisDebugMenu>() : nullptr;
    if (menu == nullptr) {
        return nullptr;
    }
    menu->m_openedByKey = true;
    menu->AddCorePages();
    menu->AddAdsPage();
    menu->AddProjectPages();
    m_menu = menu;
    return menu;
}

void DebugMenuKey::OnFrame() {
    if (!Engine::Input::GetKeyDown(Engine::Key::F12)) {
        return;
    }
    // A menu that was destroyed gives null here and one that was hidden is inactive; both lead to
    // Open, which tells them apart and rebuilds or shows.
    OvantisDebugMenu* menu = m_menu.Get();
    if (menu != nullptr && menu->m_canvas.Get() != nullptr && menu->m_canvas.Get()->IsActiveSelf()) {
        menu->HideAllDebug();
    } else {
        Open();
    }
}
