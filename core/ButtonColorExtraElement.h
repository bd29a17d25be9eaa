#pragma once

#include "backend/RequestBaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/ui/ColorF.h"

#include <vector>

namespace Engine {
class Button;
class EventTrigger;
class Graphic;
} // namespace Engine

// Gives the extra graphics of a button (its labels and icons) their own normal, pressed and disabled
// colours that follow the button: pressed on pointer down, normal on pointer up or exit, disabled
// while the button is not interactable.
//
// The colours follow the button's interactable state when it changes (checked every frame), so a
// pressed colour stays until the pointer lets go rather than being replaced by the normal colour in
// the next frame.
class ButtonColorExtraElement : public Core::Utils::RequestBaseBehaviour {
public:
    class ExtraElementColor {
    public:
        std::vector<Engine::Ref<Engine::Graphic>> m_targetGraphics;
        Engine::ColorF m_normalColor;
        Engine::ColorF m_pressedColor;
        Engine::ColorF m_disabledColor;
        bool m_enabled = true;
        ButtonColorExtraElement* m_owner = nullptr;

        // Sets color on every target graphic, only while enabled and while the owner is active and
        // enabled.
        void SetColor(const Engine::ColorF& color);
    };

    std::vector<ExtraElementColor> m_extraElementsToColor;
    Engine::Ref<Engine::EventTrigger> m_eventTrigger;
    Engine::Ref<Engine::Button> m_button;
    bool m_lastInteractState = true;

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    void ShowNormal();
    void ShowDisabled();
    void ShowPressed();
};
