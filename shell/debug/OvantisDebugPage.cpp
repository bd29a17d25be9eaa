/*
 * Turns a copy of the page template into a filled page and keeps its frame-time label current.
 * Config finds the template's parts, lets the virtual fillers append row configs and copies one
 * row into the grid for each. CleanUp comes last and hides the template's own sample rows. From
 * then on OnFrame updates the label that Config found, if there was one.
 */
#include "shell/debug/OvantisDebugPage.h"

#include "backend/PlayerHandler.h"
#include "core/Application.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"

#include <cstdio>

namespace {

// Searches depth first. A child with the right name but no Text does not end the search, which
// goes on below it and then among its siblings.
Engine::Text* FindLabelBelow(Engine::GameObject* object, std::string_view name) {
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        Engine::GameObject* child = object->GetChild(i);
        if (child->GetName() == name) {
            if (auto* text = child->GetComponent<Engine::Text>()) {
                return text;
            }
        }
        if (Engine::Text* found = FindLabelBelow(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Switches the copy on explicitly, so a row shows even if its template is inactive. The result is
// null without a grid, without a copy, or when the copy has no Row component.
template <class Row>
Row* CopyRow(const char* path, Engine::GridLayoutGroup* grid) {
    if (grid == nullptr) {
        return nullptr;
    }
    Engine::GameObject* copy = Engine::Resources::Instantiate(path, grid->GetGameObject());
    if (copy == nullptr) {
        return nullptr;
    }
    copy->SetActive(true);
    return copy->GetComponent<Row>();
}

} // namespace

DebugTextConfig OvantisDebugPage::PlainText(std::string text) {
    DebugTextConfig config;
    config.m_textString = std::move(text);
    return config;
}

void OvantisDebugPage::Config(const std::string& title) {
    Engine::GameObject* page = GetGameObject();
    for (std::size_t i = 0; i < page->ChildCount(); ++i) {
        Engine::GameObject* child = page->GetChild(i);
        // Only direct children count, and the first with this name ends the loop even if it has no
        // Text.
        if (child->GetName() == TITLE_NAME) {
            if (auto* text = child->GetComponent<Engine::Text>()) {
                text->SetText(title);
            }
            break;
        }
    }
    m_fpsText = FindLabelBelow(page, FPSObject);

    // Looked up before any row is copied in: a later search could find a copied row, and CleanUp
    // would then hide that one.
    m_debugButton = page->GetComponentInChildren<OvantisDebugButton>(true);
    m_textObject = page->GetComponentInChildren<OvantisDebugText>(true);
    m_scrollView = page->GetComponentInChildren<Engine::ScrollView>(true);
    m_grid = page->GetComponentInChildren<Engine::GridLayoutGroup>(true);
    m_inputField = page->GetComponentInChildren<OvantisDebugInputField>(true);

    AddFunctionButtonsToList();
    AddInputFieldsToList();
    AddTextStringsToList();

    // Rows are laid out as buttons, then input fields, then text, whatever order the fillers ran
    // in.
    for (const DebugButtonConfig& config : m_debugButtons) {
        CreateButton(config);
    }
    for (const DebugInputFieldConfig& config : m_inputFields) {
        CreateInputFields(config);
    }
    for (const DebugTextConfig& config : m_debugText) {
        CreateTextStrings(config);
    }
    page->SetName(title);
    CleanUp();
}

void OvantisDebugPage::CleanUp() {
    // The casts give the braced list a single element type, which three different row classes
    // would not.
    for (Engine::Behaviour* row : {static_cast<Engine::Behaviour*>(m_debugButton.Get()),
                                   static_cast<Engine::Behaviour*>(m_textObject.Get()),
                                   static_cast<Engine::Behaviour*>(m_inputField.Get())}) {
        if (row != nullptr) {
            row->GetGameObject()->SetActive(false);
        }
    }
    // The rows have been built from these entries by now, so dropping them loses nothing on
    // screen.
    m_debugText.clear();
    m_debugButtons.clear();
}

// An override replaces these three lines unless it calls this version too.
void OvantisDebugPage::AddTextStringsToList() {
    m_debugText.push_back(PlainText(VERSION_TEXT));
    m_debugText.push_back(PlainText("PlayerID: " + PlayerHandler::GetPlayerID()));
    m_debugText.push_back(PlainText("Editor Version: " + Core::Utils::Application::GetApplicationVersion()));
}

OvantisDebugButton* OvantisDebugPage::CreateButton(const DebugButtonConfig& config) {
    auto* row = CopyRow<OvantisDebugButton>(BUTTON_ROW_TEMPLATE, m_grid.Get());
    if (row != nullptr) {
        row->Config(config);
    }
    return row;
}

OvantisDebugText* OvantisDebugPage::CreateTextStrings(const DebugTextConfig& config) {
    auto* row = CopyRow<OvantisDebugText>(TEXT_ROW_TEMPLATE, m_grid.Get());
    if (row != nullptr) {
        row->Config(config);
    }
    return row;
}

OvantisDebugInputField* OvantisDebugPage::CreateInputFields(const DebugInputFieldConfig& config) {
    auto* row = CopyRow<OvantisDebugInputField>(INPUT_ROW_TEMPLATE, m_grid.Get());
    if (row != nullptr) {
        row->Config(config);
    }
    return row;
}

void OvantisDebugPage::OnFrame() {
    Engine::Text* label = m_fpsText.Get();
    if (label == nullptr) {
        return;
    }
    // Moves a tenth of the way to the newest frame time. From 0 with steady 20 ms frames it reads
    // 2 ms, then 3.8 ms, so the rate shown starts too high and settles.
    m_deltaTime += (Engine::Time::UnscaledDeltaTime() - m_deltaTime) * 0.1f;
    // Guards the division below, for instance while no time has passed yet.
    if (m_deltaTime <= 0.0f) {
        return;
    }
    char text[64];
    // A smoothed 0.02 s prints as "20.0 ms (50 fps)".
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", m_deltaTime * 1000.0f, 1.0f / m_deltaTime);
    label->SetText(text);
}
