/*
 * Draws the log console with ordinary widgets: a toggle in the corner, a grid of log names and a
 * scrolling column of text. Create builds the fixed parts once. OnFrame compares the console's
 * state with what was last drawn and calls Rebuild on a difference, which discards the name
 * buttons and text areas and makes them anew. Clicks change only the console's state, and the
 * frame check brings the picture up to date. The view removes itself once its console is gone.
 */
#include "shell/debug/IMGUIDebugView.h"

#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollView.h"
#include "shell/WidgetKit.h"
#include "shell/debug/IMGUIDebug.h"

#include <string>

namespace {

using namespace WidgetKit;

constexpr float SCALE = 3.0f;
constexpr Vector2 DESIGN{360.0f, 640.0f};
constexpr float ROW_HEIGHT = 22.0f;
// The highest of the debug screens, so the toggle stays in reach over the debug menu (30000) and
// the single panel (30001).
constexpr int SORTING_ORDER = 30002;
constexpr ColorF BLACK = ColorF::FromRgba(0x000000FF);
// The last byte is the alpha, 230 of 255, so the game shows faintly through.
constexpr ColorF SHADE = ColorF::FromRgba(0x1B1D2EE6);
constexpr ColorF BUTTON = ColorF::FromRgba(0x4A4E6AFF);
constexpr ColorF SELECTED = ColorF::FromRgba(0x6C78C8FF);
constexpr ColorF TEXT = ColorF::FromRgba(0xE8EAF4FF);
constexpr Vector2 TOP_RIGHT{1.0f, 1.0f};

} // namespace

// Gives null without an active canvas or a console. IMGUIDebug asks once, as it starts, so it has
// no view if no canvas is active then.
IMGUIDebugView* IMGUIDebugView::Create(IMGUIDebug* console) {
    auto* canvas = Engine::SceneManager::FindFirstActive<Engine::Canvas>();
    if (canvas == nullptr || console == nullptr) {
        return nullptr;
    }
    RectTransform* root = Fill("IMGUIDebugView", canvas->GetGameObject());
    auto* own = root->GetGameObject()->AddComponent<Engine::Canvas>();
    own->SetOverrideSorting(true);
    own->SetSortingOrder(SORTING_ORDER);
    auto* view = root->GetGameObject()->AddComponent<IMGUIDebugView>();
    view->m_console = console;

    RectTransform* design = Rect("Design", root->GetGameObject(), {DESIGN});
    design->SetLocalScale(SCALE);
    // The row's space before the toggle is left empty, so touches reach the game beside it.
    const auto width = static_cast<float>(IMGUIDebug::TOGGLE_WIDTH);
    // Placed by its centre, half its width in from the top right corner on both axes, so it lies
    // flush with both edges.
    RectTransform* toggle =
        Rect("Toggle", design->GetGameObject(), {{width, width}, {-width / 2.0f, -width / 2.0f}, TOP_RIGHT});
    // Unlabelled, so it must stand out from any screen behind it.
    Surface(toggle, GOLD, 4.0f);
    view->m_toggle = toggle->GetGameObject()->AddComponent<Engine::Button>();
    OnClick(view->m_toggle.Get(), console, &IMGUIDebug::ToggleDisplay);

    // 615 high and lowered by 12.5, so its top edge lies 25 under the top of the design area. That
    // leaves the toggle uncovered, and the console can be closed again.
    RectTransform* shown =
        Rect("Shown", design->GetGameObject(), {{DESIGN.x, DESIGN.y - width}, {0.0f, -width / 2.0f}});
    Surface(shown, SHADE);
    view->m_shown = shown->GetGameObject();
    // Pivots at the top, so both grow downwards as they are sized.
    view->m_grid = Rect("Names", shown->GetGameObject(), {{DESIGN.x - 8.0f, 0.0f}, {0.0f, -4.0f}, TOP});
    view->m_grid.Get()->SetPivot(TOP);

    // The height of 1 is a placeholder; Rebuild sets size and position once it knows how many rows
    // the names take.
    RectTransform* viewport = Rect("Viewport", shown->GetGameObject(), {{DESIGN.x - 8.0f, 1.0f}});
    viewport->GetGameObject()->AddComponent<Engine::Mask>();
    auto* scroll = viewport->GetGameObject()->AddComponent<Engine::ScrollView>();
    RectTransform* content = Rect("Content", viewport->GetGameObject(), {{DESIGN.x - 8.0f, 0.0f}, {}, TOP});
    content->SetPivot(TOP);
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    view->m_content = content;
    // Has to come last: Rebuild returns without drawing unless the console, the shown part, the
    // grid and the content are all set.
    view->Rebuild();
    return view;
}

void IMGUIDebugView::OnFrame() {
    IMGUIDebug* console = m_console.Get();
    if (console == nullptr) {
        Engine::Object::Destroy(GetGameObject());
        return;
    }
    const std::vector<std::string> names = console->LogNames();
    // The length stands in for the text itself. Logs are only ever appended to, so new text always
    // changes it. With no log selected the index is -1 and the length 0.
    const std::size_t length =
        console->m_indexToShow >= 0 && console->m_indexToShow < static_cast<int>(names.size())
            ? console->LogContent(names[static_cast<std::size_t>(console->m_indexToShow)]).size()
            : 0;
    // Names are added but not renamed or removed, so comparing their number is enough to notice a
    // new log.
    if (console->IsDisplayed() != m_drawnDisplay || console->m_indexToShow != m_drawnIndex ||
        names.size() != m_drawnNames || length != m_drawnLength) {
        Rebuild();
    }
}

void IMGUIDebugView::Rebuild() {
    IMGUIDebug* console = m_console.Get();
    Engine::GameObject* shown = m_shown.Get();
    RectTransform* grid = m_grid.Get();
    RectTransform* content = m_content.Get();
    if (console == nullptr || shown == nullptr || grid == nullptr || content == nullptr) {
        return;
    }
    m_drawnDisplay = console->IsDisplayed();
    m_drawnIndex = console->m_indexToShow;
    const std::vector<std::string> names = console->LogNames();
    m_drawnNames = names.size();
    shown->SetActive(m_drawnDisplay);
    for (auto* parent : {grid->GetGameObject(), content->GetGameObject()}) {
        // The loop ends only because DestroyImmediate takes the child out at once; a deferred
        // Destroy would leave the count unchanged and the loop would not finish.
        while (parent->ChildCount() > 0) {
            Engine::Object::DestroyImmediate(parent->GetChild(parent->ChildCount() - 1));
        }
    }
    m_logButtons.clear();
    m_textAreas.clear();
    m_drawnLength = 0;
    if (!m_drawnDisplay) {
        return;
    }

    const float cell = (DESIGN.x - 8.0f) / static_cast<float>(COLUMNS);
    // Rounds up, so a partly filled last row still gets its height. If COLUMNS were 4, 5 names
    // would give (5 + 3) / 4 = 2 rows, 44 units high.
    const int rows = (static_cast<int>(names.size()) + COLUMNS - 1) / COLUMNS;
    const float gridHeight = static_cast<float>(rows) * ROW_HEIGHT;
    grid->SetSizeDelta({DESIGN.x - 8.0f, gridHeight});
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Remainder and quotient are taken as whole numbers before the conversion; dividing as
        // floats would place the buttons between rows.
        const auto column = static_cast<float>(i % COLUMNS);
        const auto row = static_cast<float>(i / COLUMNS);
        // Positions are centres counted from the grid's top left corner, hence the added half cell
        // and half row. Each button is 4 smaller than its cell in both directions, which makes the
        // gaps.
        RectTransform* rect = Rect(names[i], grid->GetGameObject(),
                                   {{cell - 4.0f, ROW_HEIGHT - 4.0f},
                                    {column * cell + cell / 2.0f, -row * ROW_HEIGHT - ROW_HEIGHT / 2.0f},
                                    TOP_LEFT});
        Surface(rect, static_cast<int>(i) == m_drawnIndex ? SELECTED : BUTTON, 3.0f);
        auto* button = rect->GetGameObject()->AddComponent<Engine::Button>();
        const int index = static_cast<int>(i);
        // The listener holds a Ref, so a click after the console was destroyed finds null. It only
        // sets the index and leaves the redraw to OnFrame; rebuilding here would destroy the
        // button whose click is still being handled.
        Engine::Ref<IMGUIDebug> target(console);
        button->OnClick().AddListener([target, index] {
            if (IMGUIDebug* c = target.Get()) {
                c->m_indexToShow = index;
            }
        });
        // Left-aligned, as a selection grid in button style reads.
        Engine::Text* label =
            Label(Fill("Label", rect->GetGameObject(), 4.0f), Caption::Plain(names[i]), {11, TEXT});
        label->SetAlignment(Engine::HorizontalAlign::Left, Engine::VerticalAlign::Middle);
        m_logButtons.emplace_back(button);
    }

    // The scroll view fills what the grid leaves.
    const float top = 4.0f + gridHeight + 6.0f;
    // With one row of names, top is 4 + 22 + 6 = 32 and the height is 640 - 25 - 32 - 4 = 579,
    // which leaves 4 free at the bottom.
    const float viewportHeight = DESIGN.y - static_cast<float>(IMGUIDebug::TOGGLE_WIDTH) - top - 4.0f;
    if (auto* viewport = content->GetParentRect()) {
        viewport->SetSizeDelta({DESIGN.x - 8.0f, viewportHeight});
        // Turns the distance from the top into an offset from the middle. In the same example this
        // is 307.5 - 32 - 289.5 = -14.
        viewport->SetAnchoredPosition(
            {0.0f,
             (DESIGN.y - static_cast<float>(IMGUIDebug::TOGGLE_WIDTH)) / 2.0f - top - viewportHeight / 2.0f});
    }
    float y = 0.0f;
    // TextAreas returns nothing for an index of -1, so the column stays empty until a log is
    // picked.
    for (const std::string& area : console->TextAreas(m_drawnIndex)) {
        // Adds up what is really drawn. The log may grow from another thread in the meantime, and
        // the next frame then sees a different length and draws again.
        m_drawnLength += area.size();
        RectTransform* rect =
            Rect("TextArea", content->GetGameObject(), {{DESIGN.x - 16.0f, 10.0f}, {}, TOP});
        Surface(rect, BLACK, 3.0f);
        Engine::Text* text =
            Label(Fill("Text", rect->GetGameObject(), 3.0f), Caption::Plain(area), {9, TEXT});
        text->SetWrap(true);
        text->SetAlignment(Engine::HorizontalAlign::Left, Engine::VerticalAlign::Top);
        // Asked for only after the text has its width and wrapping, since the height depends on
        // how many lines it breaks into. The 6 makes up for the margin of 3 above and below; the
        // 10 given at creation is just a placeholder.
        const float height = text->GetPreferredHeight() + 6.0f;
        rect->SetSizeDelta({DESIGN.x - 16.0f, height});
        // y is the top edge of the next area and runs downwards. Heights of 40 and 20 give centres
        // at -20 and -54, and y ends at -68.
        rect->SetAnchoredPosition({0.0f, y - height / 2.0f});
        y -= height + 4.0f;
        m_textAreas.emplace_back(rect);
    }
    // y is negative or zero, so -y is the column's full height, including the gap of 4 after the
    // last area.
    content->SetSizeDelta({DESIGN.x - 8.0f, -y});
    // Each rebuild returns to the top of the text, also when it was caused by a new line in the
    // log being read.
    content->SetAnchoredPosition({0.0f, 0.0f});
}
