/*
 * Shows one code, passes it to the stored action when picked, and marks the choice by background
 * colour, green or white.
 */
#include "monetisation/ABTestOptionItem.h"

void ABTestOptionItem::Initialise(const std::string& code, SelectedAction selectedAction) {
    m_code = code;
    m_selectedAction = std::move(selectedAction);
    if (Engine::Text* text = m_text.Get()) {
        text->SetText(code);
    }
}

void ABTestOptionItem::OnSelected() {
    if (m_selectedAction) {
        m_selectedAction(m_code);
    }
    // Comes after the action, because ABTestSelectionCell's handler turns all its options white.
    Select();
}

void ABTestOptionItem::Select() {
    if (Engine::Image* background = m_background.Get()) {
        background->SetColor(Engine::ColorF{0.f, 1.f, 0.f, 1.f});
    }
}

void ABTestOptionItem::Deselect() {
    if (Engine::Image* background = m_background.Get()) {
        background->SetColor(Engine::ColorF{1.f, 1.f, 1.f, 1.f});
    }
}
