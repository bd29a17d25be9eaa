#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/ColorF.h"
#include "engine/ui/PointerEventHandler.h"

namespace Engine {

class Graphic;

// The base of the controls (button, toggle, input field): an interactable flag and a colour tint
// of a target graphic that follows the control's state. The state is worked out again every late
// frame, so a canvas group turning non-interactable shows at once on every control below it.
// The tint is the graphic's tint, never its colour, so code and animations colouring the graphic
// keep their colour.
class Selectable : public Behaviour, public PointerEventHandler {
public:
    enum class State { NORMAL, HIGHLIGHTED, PRESSED, DISABLED };
    struct ColorBlock {
        ColorF normal = {1.0f, 1.0f, 1.0f, 1.0f};
        ColorF highlighted = {0.96f, 0.96f, 0.96f, 1.0f};
        ColorF pressed = {0.78f, 0.78f, 0.78f, 1.0f};
        ColorF disabled = {0.78f, 0.78f, 0.78f, 0.5f};
    };

    bool GetInteractable() const { return m_interactable; }
    void SetInteractable(bool value);
    // Its own flag, the canvas groups above it, and being active and enabled.
    bool IsInteractable() const;

    Graphic* GetTargetGraphic() const { return m_targetGraphic.Get(); }
    // Defaults to the graphic on the same object; null after setting it to null leaves none.
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& GetColors() const { return m_colors; }
    void SetColors(const ColorBlock& colors);

    State GetCurrentState() const;
    bool IsPressed() const { return m_pointerDown && m_pointerInside && IsInteractable(); }

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerEvent(PointerEventType type, PointerEventData& data) override;

    // Applies the current state's tint now.
    void ApplyState();

protected:
    Selectable() = default;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnLateFrame() override;

private:
    Ref<Graphic> m_targetGraphic;
    ColorBlock m_colors;
    bool m_targetGraphicSet = false;
    bool m_interactable = true;
    bool m_pointerDown = false;
    bool m_pointerInside = false;
};

} // namespace Engine
