#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <cstddef>
#include <vector>

class IMGUIDebug;

// Draws an IMGUIDebug with the engine's own UI: the toggle at the right edge, the grid of log names
// three to a row and the selected log as consecutive text areas in a scroll view. The drawing is
// rebuilt only when what it shows changed.
class IMGUIDebugView : public Engine::Behaviour {
public:
    static constexpr int COLUMNS = 3;

    // Over the first active canvas; null without one.
    static IMGUIDebugView* Create(IMGUIDebug* console);

    Engine::Ref<Engine::Button> m_toggle;
    std::vector<Engine::Ref<Engine::Button>> m_logButtons;
    std::vector<Engine::Ref<Engine::RectTransform>> m_textAreas;

protected:
    void OnFrame() override;

private:
    void Rebuild();

    Engine::Ref<IMGUIDebug> m_console;
    Engine::Ref<Engine::GameObject> m_shown;
    Engine::Ref<Engine::RectTransform> m_grid;
    Engine::Ref<Engine::RectTransform> m_content;
    bool m_drawnDisplay = false;
    int m_drawnIndex = -2;
    std::size_t m_drawnNames = 0;
    std::size_t m_drawnLength = 0;
};
