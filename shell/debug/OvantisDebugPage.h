#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "shell/debug/DebugRowConfigs.h"
#include "shell/debug/OvantisDebugButton.h"
#include "shell/debug/OvantisDebugInputField.h"
#include "shell/debug/OvantisDebugText.h"

#include <string>
#include <vector>

// A page of the debug menu, on a copy of the page template. Config fills the row lists through the
// three fillers and lays one row out per entry; a derived page overrides the fillers.
class OvantisDebugPage : public Engine::Behaviour {
public:
    static constexpr const char* TITLE_NAME = "TitleTextObject";
    static constexpr const char* FPSObject = "FPSTitle";
    // The row templates, copied into the grid for each row.
    static constexpr const char* BUTTON_ROW_TEMPLATE = "Debug/DebugButtonRow";
    static constexpr const char* TEXT_ROW_TEMPLATE = "Debug/DebugTextRow";
    static constexpr const char* INPUT_ROW_TEMPLATE = "Debug/DebugInputRow";
    static constexpr const char* VERSION_TEXT = "Version:1.11.0.5042";

    virtual void Config(const std::string& title);
    virtual void CleanUp();
    virtual void AddFunctionButtonsToList() {}
    virtual void AddTextStringsToList();
    virtual void AddInputFieldsToList() {}

    OvantisDebugButton* CreateButton(const DebugButtonConfig& config);
    OvantisDebugText* CreateTextStrings(const DebugTextConfig& config);
    OvantisDebugInputField* CreateInputFields(const DebugInputFieldConfig& config);

    Engine::Ref<OvantisDebugButton> m_debugButton;
    Engine::Ref<OvantisDebugText> m_textObject;
    Engine::Ref<OvantisDebugInputField> m_inputField;
    Engine::Ref<Engine::ScrollView> m_scrollView;
    Engine::Ref<Engine::GridLayoutGroup> m_grid;

    std::vector<DebugButtonConfig> m_debugButtons;
    std::vector<DebugTextConfig> m_debugText;
    std::vector<DebugInputFieldConfig> m_inputFields;

    float m_deltaTime = 0.0f;
    Engine::Ref<Engine::Text> m_fpsText;

protected:
    void OnFrame() override;
    // Black, size 14, centred: the look of every text row the pages add.
    static DebugTextConfig PlainText(std::string text);
};
