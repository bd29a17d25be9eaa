#pragma once

#include "engine/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

class Graphic;

// An on/off control: a click flips it. Its graphic (a check mark, a knob) shows while on; with an
// off graphic set, that one shows while off. Listeners hear every change of the value.
class Toggle : public Selectable {
public:
    bool IsOn() const { return m_isOn; }
    // Listeners run only when the value changes and notify is set.
    void SetIsOn(bool on, bool notify = true);

    Graphic* GetGraphic() const { return m_graphic.Get(); }
    void SetGraphic(Graphic* graphic);
    Graphic* GetOffGraphic() const { return m_offGraphic.Get(); }
    void SetOffGraphic(Graphic* graphic);
    UIEvent<bool>& OnValueChanged() { return m_onValueChanged; }

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerEvent(PointerEventType type, PointerEventData& data) override;

protected:
    void OnEnabled() override;

private:
    void ShowState();

    bool m_isOn = false;
    Ref<Graphic> m_graphic;
    Ref<Graphic> m_offGraphic;
    UIEvent<bool> m_onValueChanged;
};

} // namespace Engine
