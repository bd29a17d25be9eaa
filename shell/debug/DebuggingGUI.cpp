/*
 * Builds the single debug panel and carries out its buttons on the level, theme and storage
 * managers. Build lays out the tree and ties each button to a DebuggingGUI method, and
 * RegisterTemplate offers it under TEMPLATE. Open instantiates it, marks it as opened from the
 * menu and has ToggleState fill the labels and inputs; without the mark, OnStarted destroys the
 * panel. Probabilities are copied from the current level into the inputs, and go back to it only
 * when a Recalculate button is pressed.
 */
#include "shell/debug/DebuggingGUI.h"

#include "backend/PlayerHandler.h"
#include "core/Application.h"
#include "core/BucketKeyTable.h"
#include "economy/ThemeManager.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/LevelManager.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/WidgetKit.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

using namespace WidgetKit;

constexpr Vector2 DESIGN{360.0f, 640.0f};
constexpr float SCALE = 3.0f;
// One above the debug menu's 30000, so the panel covers the menu that opened it, and one below the
// log console's 30002.
constexpr int SORTING_ORDER = 30001;
constexpr ColorF BLACK = ColorF::FromRgba(0x000000FF);
constexpr ColorF PANEL = ColorF::FromRgba(0xD9DCE8FF);

// Reads the whole text as one number, or gives nothing. Spaces at both ends are trimmed first
// because from_chars does not skip them. " 3 " gives 3, while an empty text, "+3", or "1.5" read
// as an int gives nothing.
template <class Number>
std::optional<Number> Parse(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    Number value{};
    // from_chars ignores the locale, so the decimal sign is a point on any device. It stops at the
    // first character it cannot use, so the end must be compared too, or "12a" would pass as 12. A
    // number too large for the type comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A debug tool reads the managers the game runs; it brings none to life.
LevelManager* Levels() {
    return LevelManager::IsInitialized() ? LevelManager::Instance() : nullptr;
}

// Empty both when no store is open and when the key was never written, so the label then shows
// nothing after its caption.
std::string SavedVersion() {
    return Engine::KeyValueStore::HasCurrent()
               ? Engine::KeyValueStore::Current().GetString(SaveKeys::BootStrap::SAVE_VERSION, "")
               : std::string();
}

// %g keeps at most six significant digits and drops trailing zeros, so 0.25 shows as "0.25" and 1
// as "1", short enough for a narrow input. A longer value is rounded, and the rounded one is what
// ReadInputs later writes back.
std::string ShortFloat(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

// Each empty input shows the level's value at its index, where the level has one.
void FillEmpty(const std::vector<Engine::Ref<Engine::InputField>>& inputs,
               const Tarvo::ServerArray<float>& values) {
    // A level may carry no list at all, which differs from an empty one; the inputs then stay
    // blank.
    if (!values) {
        return;
    }
    // Stops at the shorter of the two: with 7 inputs and 6 values the last input stays blank. Text
    // already in an input is kept, so a refresh does not overwrite what was typed.
    for (std::size_t i = 0; i < inputs.size() && i < values->size(); ++i) {
        if (Engine::InputField* input = inputs[i].Get(); input != nullptr && input->GetText().empty()) {
            input->SetText(ShortFloat((*values)[i]));
        }
    }
}

// Each non-empty input that reads as a number replaces the level's value at its index; the list
// grows to the index so a level without such probabilities can be given some.
void ReadInputs(const std::vector<Engine::Ref<Engine::InputField>>& inputs,
                Tarvo::ServerArray<float>& values) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        Engine::InputField* input = inputs[i].Get();
        // A blank input means "leave this value alone", not zero. An unreadable one is treated the
        // same below, and the remaining inputs are still applied.
        if (input == nullptr || input->GetText().empty()) {
            continue;
        }
        const std::optional<float> value = Parse<float>(input->GetText());
        if (!value) {
            continue;
        }
        // The list is created only once a real number turns up, so pressing the button with blank
        // inputs does not give the level an empty list it never had.
        if (!values) {
            values.emplace();
        }
        // The gap up to the index is filled with zeros: a list {1, 2} with 0.5 typed in input 4
        // becomes {1, 2, 0, 0, 0.5}. Values are stored as typed, without scaling them to a common
        // sum.
        if (values->size() <= i) {
            values->resize(i + 1, 0.0f);
        }
        (*values)[i] = *value;
    }
}

// The caller must store the returned input; nothing here links it to the panel's component.
Engine::InputField* Field(Engine::GameObject* parent, const std::string& name, const Place& place) {
    RectTransform* rect = Rect(name, parent, place);
    Surface(rect, WHITE, 4.0f);
    auto* field = rect->GetGameObject()->AddComponent<Engine::InputField>();
    field->SetTextComponent(
        Label(Fill("Text", rect->GetGameObject(), 3.0f), Caption::Plain(""), {12, BLACK}));
    return field;
}

// y is counted from the parent's top edge, so it is negative and Build works its way down with
// ever lower values.
Engine::Text* Line(Engine::GameObject* parent, const std::string& name, float y, int size = 11) {
    return Label(Rect(name, parent, {{DESIGN.x - 30.0f, 16.0f}, {0.0f, y}, TOP}), Caption::Plain(""),
                 {size, BLACK});
}

// Lays the inputs out as one centred row and appends them to the given list in index order. That
// order matters, because FillEmpty and ReadInputs use an input's place in the list as the index of
// its probability.
void Inputs(Engine::GameObject* parent, const std::string& name, int count, float y,
            std::vector<Engine::Ref<Engine::InputField>>& into) {
    constexpr float WIDTH = 40.0f;
    constexpr float GAP = 4.0f;
    // Centre of the first input. Seven take 7 * 44 - 4 = 304, so they run from -132 to 132 in
    // steps of 44; three take 128 and sit at -44, 0 and 44.
    const float start = -(static_cast<float>(count) * (WIDTH + GAP) - GAP) / 2.0f + WIDTH / 2.0f;
    for (int i = 0; i < count; ++i) {
        into.emplace_back(Field(parent, name + std::to_string(i),
                                {{WIDTH, 24.0f}, {start + static_cast<float>(i) * (WIDTH + GAP), y}, TOP}));
    }
}

// The text serves as both the object's name and its caption. The method's class is deduced from
// the pointer separately from gui, since a pointer to an inherited method has the base class's
// type.
template <class T>
void Action(Engine::GameObject* parent, DebuggingGUI* gui, const std::string& text, Vector2 position,
            void (T::*method)(), ButtonLook look = SECONDARY) {
    OnClick(PillButton(text, parent, {{150.0f, 28.0f}, position, TOP}, look, Caption::Plain(text), 12).button,
            gui, method);
}

Engine::GameObject* Build() {
    RectTransform* root = Fill("DebuggingGUI", nullptr);
    auto* gui = root->GetGameObject()->AddComponent<DebuggingGUI>();
    auto* canvas = root->GetGameObject()->AddComponent<Engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(SORTING_ORDER);
    RectTransform* design = Rect("Design", root->GetGameObject(), {DESIGN});
    design->SetLocalScale(SCALE);
    // 520 high, and the rows below are placed from its top edge. The lowest, Close, is centred at
    // 470 with a height of 28, so it ends at 484 and leaves 36 free; anything added under it has
    // to fit there.
    RectTransform* panel = Rect("Panel", design->GetGameObject(), {{DESIGN.x - 16.0f, 520.0f}});
    Surface(panel, PANEL, 14.0f);
    Engine::GameObject* p = panel->GetGameObject();

    Label(Rect("Title", p, {{DESIGN.x, 26.0f}, {0.0f, -22.0f}, TOP}), Caption::Plain("Debugging"),
          {18, BLACK, Engine::FontFace::Bold});
    gui->m_versionText = Line(p, "Version", -50.0f, 9);
    gui->m_playerIdText = Line(p, "PlayerID", -68.0f);
    gui->m_abGroupText = Line(p, "ABGroup", -86.0f);
    gui->m_debugVersionText = Line(p, "DebugVersion", -104.0f);

    Line(p, "NumbersTitle", -130.0f, 12)->SetText("Number probabilities (blank, 1-6)");
    Inputs(p, "Number", DebuggingGUI::NUMBER_INPUTS, -154.0f, gui->m_numberProbabilities);
    Action(p, gui, "Recalculate numbers", {0.0f, -188.0f}, &DebuggingGUI::RecalculateNumberProbabilities);
    Line(p, "ShapesTitle", -218.0f, 12)->SetText("Shape probabilities (single, double, L)");
    Inputs(p, "Shape", DebuggingGUI::SHAPE_INPUTS, -242.0f, gui->m_shapeProbabilities);
    Action(p, gui, "Recalculate shapes", {0.0f, -276.0f}, &DebuggingGUI::RecalculateShapeProbabilities);

    Line(p, "LevelTitle", -308.0f, 12)->SetText("Level number");
    gui->m_levelInput = Field(p, "Level", {{80.0f, 24.0f}, {-45.0f, -334.0f}, TOP});
    OnClick(PillButton("Go", p, {{80.0f, 26.0f}, {45.0f, -334.0f}, TOP}, PRIMARY,
                       Caption::Plain("Go to level"), 12)
                .button,
            gui, &DebuggingGUI::GoToLevel);

    Action(p, gui, "Regenerate dice", {-80.0f, -376.0f}, &DebuggingGUI::RegenerateDiceInTray);
    Action(p, gui, "Unlock all dice", {80.0f, -376.0f}, &DebuggingGUI::UnlockAllDice);
    Action(p, gui, "MAX Debugger", {-80.0f, -412.0f}, &DebuggingGUI::OpenMAXDebugger);
    Action(p, gui, "Clear all data", {80.0f, -412.0f}, &DebuggingGUI::ClearAllData, PRIMARY);
    Action(p, gui, "Close", {0.0f, -470.0f}, &DebuggingGUI::Close, PRIMARY);
    return root->GetGameObject();
}

} // namespace

void DebuggingGUI::RegisterTemplate() {
    Engine::Resources::RegisterTemplate(TEMPLATE, Build);
}

// Each call makes a new panel; one that is already open is not looked for.
DebuggingGUI* DebuggingGUI::Open(Engine::GameObject* parent) {
    Engine::GameObject* object = Engine::Resources::Instantiate(TEMPLATE, parent);
    auto* gui = object != nullptr ? object->GetComponent<DebuggingGUI>() : nullptr;
    if (gui == nullptr) {
        return nullptr;
    }
    // Must be set before OnStarted runs, or the panel destroys itself. This relies on the start
    // coming after Instantiate has returned.
    gui->m_openedFromMenu = true;
    gui->ToggleState(true);
    return gui;
}

void DebuggingGUI::OnStarted() {
    if (!m_openedFromMenu) {
        Engine::Object::Destroy(GetGameObject());
    }
}

void DebuggingGUI::Close() {
    Engine::Object::Destroy(GetGameObject());
}

// Only true does anything: it refreshes the labels and fills blank inputs. False hides nothing, as
// the panel goes away through Close. Each part checks its own label or manager, so one that is
// missing does not stop the others.
void DebuggingGUI::ToggleState(bool isOn) {
    if (!isOn) {
        return;
    }
    if (Engine::Text* text = m_versionText.Get()) {
        text->SetText(std::string("Version: ") + VERSION + " Editor Version: " +
                      Core::Utils::Application::GetApplicationVersion() + " SavedVersion: " + SavedVersion());
    }
    if (Engine::Text* text = m_playerIdText.Get()) {
        text->SetText("PlayerID: " + PlayerHandler::GetPlayerID());
    }
    // Both stay empty when there is no settings manager or it has no settings yet; the labels then
    // show their captions alone.
    std::string group;
    std::string debugVersion;
    if (auto* manager = DorixGameSettingsManager::Instance()) {
        if (const auto settings = manager->GetGameSettings()) {
            group = settings->abGroup.value_or("");
            debugVersion = std::to_string(settings->debugVersion);
        }
    }
    if (Engine::Text* text = m_abGroupText.Get()) {
        text->SetText("ABGroup: " + group);
    }
    if (Engine::Text* text = m_debugVersionText.Get()) {
        text->SetText("settings debug version: " + debugVersion);
    }
    if (LevelManager* levels = Levels()) {
        if (const auto level = levels->GetCurrentLevel()) {
            FillEmpty(m_numberProbabilities, level->numberProbabilities);
            FillEmpty(m_shapeProbabilities, level->shapeProbabilities);
        }
    }
}

// Writes the typed numbers into the current level's list and does nothing more. Dice already in
// the tray stay until something draws new ones.
void DebuggingGUI::RecalculateNumberProbabilities() {
    if (LevelManager* levels = Levels()) {
        if (const auto level = levels->GetCurrentLevel()) {
            ReadInputs(m_numberProbabilities, level->numberProbabilities);
        }
    }
}

void DebuggingGUI::RecalculateShapeProbabilities() {
    if (LevelManager* levels = Levels()) {
        if (const auto level = levels->GetCurrentLevel()) {
            ReadInputs(m_shapeProbabilities, level->shapeProbabilities);
        }
    }
}

// Goes through whichever trays are found; with none, the button has no effect.
void DebuggingGUI::RegenerateDiceInTray() {
    for (DiceGroupTray* tray : Engine::SceneManager::FindAll<DiceGroupTray>()) {
        // A fresh draw for the tray only; the board and the undo slots stay as they are.
        tray->ClearTray();
        tray->SpawnDiceGroups(true);
    }
}

void DebuggingGUI::GoToLevel() {
    Engine::InputField* input = m_levelInput.Get();
    LevelManager* levels = Levels();
    if (input == nullptr || levels == nullptr) {
        return;
    }
    // Not a number: nothing moves, rather than jumping to a level nobody asked for.
    const std::optional<int> number = Parse<int>(input->GetText());
    if (!number) {
        return;
    }
    // Players count levels from 1 and the manager from 0, so "5" selects index 4. The level is set
    // before the screen is replaced, so that the new gameplay screen starts with it.
    levels->SetCurrentLevel(*number - 1);
    DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
}

void DebuggingGUI::UnlockAllDice() {
    ThemeManager* themes = ThemeManager::IsInitialized() ? ThemeManager::Instance() : nullptr;
    if (themes == nullptr) {
        return;
    }
    // A copy: unlocking may touch the shop's list.
    const auto skins = themes->GetShopDiceSkins();
    for (const auto& skin : skins) {
        // A skin without a product is passed over, and the rest are still unlocked.
        if (const auto product = themes->GetProductFromDiceSkin(skin.get())) {
            themes->UnlockSpecifiedDiceSkin(*product);
        }
    }
}

// One press empties the whole current store without asking, the saved version included. The
// version label keeps its old text until ToggleState runs again.
void DebuggingGUI::ClearAllData() {
    if (Engine::KeyValueStore::HasCurrent()) {
        Engine::KeyValueStore::Current().DeleteAll();
    }
}
