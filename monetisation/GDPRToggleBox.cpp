#include "monetisation/GDPRToggleBox.h"

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "shell/UITextLookup.h"

void GDPRToggleBox::Config(bool isToggleOn, const std::string& text, PressedCallback pressedCallback) {
    m_status = isToggleOn;
    if (Engine::Text* desc = m_descBox.Get()) {
        auto* lookup = desc->GetGameObject()->GetComponent<UITextLookup>();
        if (lookup == nullptr) {
            lookup = desc->GetGameObject()->AddComponent<UITextLookup>();
        }
        lookup->SetText(text);
    }
    m_pressedCallback = std::move(pressedCallback);
    Play(isToggleOn ? ANIM_ON : ANIM_OFF);
}

void GDPRToggleBox::OnTogglePressed() {
    Play(m_status ? ANIM_TOGGLEOFF : ANIM_TOGGLEON);
    m_status = !m_status;
    // Copied: the callback may configure this box again.
    if (PressedCallback callback = m_pressedCallback) {
        callback(m_status);
    }
}

void GDPRToggleBox::Hide() {
    GetGameObject()->SetActive(false);
}

void GDPRToggleBox::Show() {
    GetGameObject()->SetActive(true);
}

void GDPRToggleBox::Play(const char* state) {
    if (Engine::Animator* animator = m_toggle.Get()) {
        animator->Play(state);
        // The pose shows in this frame even while the box waits for its first animation stage.
        animator->Update(0.0f);
    }
}
