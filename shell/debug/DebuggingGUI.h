#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

// The single-panel debug screen: the current level's dice probabilities, a jump to a level and a
// few grants. It removes itself as it starts unless the debug menu opened it (m_openedFromMenu).
class DebuggingGUI : public Engine::Behaviour {
public:
    static constexpr const char* TEMPLATE = "Debug/DebuggingGUI";
    static constexpr const char* VERSION = "1.11.0.5042";
    // Die values with the blank die at 0, and the three piece shapes.
    static constexpr int NUMBER_INPUTS = 7;
    static constexpr int SHAPE_INPUTS = 3;

    static void RegisterTemplate();
    // Over the given parent; null when the template is missing.
    static DebuggingGUI* Open(Engine::GameObject* parent);

    void ToggleState(bool isOn);
    void RecalculateNumberProbabilities();
    void RecalculateShapeProbabilities();
    void RegenerateDiceInTray();
    void GoToLevel();
    void UnlockAllDice();
    void ClearAllData();
    // No ad mediation SDK runs here, so there is no debugger screen to open.
    void OpenMAXDebugger() {}
    void Close();

    Engine::Ref<Engine::Text> m_versionText;
    Engine::Ref<Engine::Text> m_playerIdText;
    Engine::Ref<Engine::Text> m_abGroupText;
    Engine::Ref<Engine::Text> m_debugVersionText;
    std::vector<Engine::Ref<Engine::InputField>> m_numberProbabilities;
    std::vector<Engine::Ref<Engine::InputField>> m_shapeProbabilities;
    Engine::Ref<Engine::InputField> m_levelInput;
    bool m_openedFromMenu = false;

protected:
    void OnStarted() override;
};
