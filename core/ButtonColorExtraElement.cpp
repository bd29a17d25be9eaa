/*
 * Recolours sets of graphics next to a button, driven by three sources: pointer events, the
 * component being enabled or disabled, and a per-frame look at the button's interactable state.
 * Each source ends in one of the Show methods, which pass every element its matching colour. The
 * element's own m_enabled flag and its link back to the component then decide whether the colour
 * is applied, so the flag is a gate that all the sources share.
 */
#include "core/ButtonColorExtraElement.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"

// m_owner stays null until OnCreated has run, so a call before that changes nothing.
void ButtonColorExtraElement::ExtraElementColor::SetColor(const Engine::ColorF& color) {
    if (!m_enabled || m_owner == nullptr || !m_owner->IsActiveAndEnabled()) {
        return;
    }
    for (const Engine::Ref<Engine::Graphic>& graphic : m_targetGraphics) {
        if (Engine::Graphic* target = graphic.Get()) {
            target->SetColor(color);
        }
    }
}

void ButtonColorExtraElement::OnCreated() {
    RequestBaseBehaviour::OnCreated();
    for (ExtraElementColor& element : m_extraElementsToColor) {
        // Linked once here: an element added to the list later has no owner, and SetColor ignores
        // it.
        element.m_owner = this;
    }
}

void ButtonColorExtraElement::OnStarted() {
    RequestBaseBehaviour::OnStarted();
    m_eventTrigger = GetComponent<Engine::EventTrigger>();
    m_button = GetComponent<Engine::Button>();
    Engine::EventTrigger* trigger = m_eventTrigger.Get();
    if (trigger == nullptr) {
        Engine::Log::Error("ButtonColorExtraElement on '" + GetGameObject()->GetName() +
                           "' has no event trigger: the pressed colours are not shown");
        return;
    }
    // The trigger lives on the same object, so these never outlive this component's object; the Ref
    // still guards a component destroyed on its own.
    Engine::Ref<ButtonColorExtraElement> self(this);
    // Once OnFrame has cleared the element flags, a press or release changes no colour, so the
    // disabled look stays.
    trigger->AddListener(Engine::PointerEventType::DOWN, [self](Engine::PointerEventData&) {
        if (ButtonColorExtraElement* owner = self.Get()) {
            owner->ShowPressed();
        }
    });
    trigger->AddListener(Engine::PointerEventType::EXIT, [self](Engine::PointerEventData&) {
        if (ButtonColorExtraElement* owner = self.Get()) {
            owner->ShowNormal();
        }
    });
    trigger->AddListener(Engine::PointerEventType::UP, [self](Engine::PointerEventData&) {
        if (ButtonColorExtraElement* owner = self.Get()) {
            owner->ShowNormal();
        }
    });
}

void ButtonColorExtraElement::OnEnabled() {
    RequestBaseBehaviour::OnEnabled();
    for (ExtraElementColor& element : m_extraElementsToColor) {
        element.m_enabled = true;
    }
    ShowNormal();
}

void ButtonColorExtraElement::OnDisabled() {
    ShowDisabled();
    for (ExtraElementColor& element : m_extraElementsToColor) {
        element.m_enabled = false;
    }
    RequestBaseBehaviour::OnDisabled();
}

void ButtonColorExtraElement::OnFrame() {
    RequestBaseBehaviour::OnFrame();
    const Engine::Button* button = m_button.Get();
    if (button == nullptr) {
        return;
    }
    const bool interactable = button->IsInteractable();
    // m_lastInteractState starts true, so a button that is not interactable from the outset counts
    // as a change on the first check and gets its disabled colours then.
    if (interactable == m_lastInteractState) {
        return;
    }
    m_lastInteractState = interactable;
    if (interactable) {
        for (ExtraElementColor& element : m_extraElementsToColor) {
            element.m_enabled = true;
        }
        ShowNormal();
    } else {
        // The colour goes first because SetColor ignores an element whose flag is clear; the
        // branch above sets the flags first for the same reason.
        ShowDisabled();
        for (ExtraElementColor& element : m_extraElementsToColor) {
            element.m_enabled = false;
        }
    }
}

void ButtonColorExtraElement::ShowNormal() {
    for (ExtraElementColor& element : m_extraElementsToColor) {
        element.SetColor(element.m_normalColor);
    }
}

void ButtonColorExtraElement::ShowDisabled() {
    for (ExtraElementColor& element : m_extraElementsToColor) {
        element.SetColor(element.m_disabledColor);
    }
}

void ButtonColorExtraElement::ShowPressed() {
    for (ExtraElementColor& element : m_extraElementsToColor) {
        element.SetColor(element.m_pressedColor);
    }
}
