/*
 * Applies a button row's config to its label, image and button, skipping a part whose reference is
 * null.
 */
#include "shell/debug/OvantisDebugButton.h"

void OvantisDebugButton::Config(const DebugButtonConfig& settings) {
    SetButtonText(settings.m_buttonDesc);
    if (Engine::Text* label = m_label.Get()) {
        label->SetColor(settings.m_textColour);
    }
    if (Engine::Image* image = m_image.Get()) {
        image->SetColor(settings.m_buttonColour);
    }
    if (Engine::Button* button = m_button.Get()) {
        // The listener keeps its own copy of the action, because the page clears its config list
        // once the rows are built.
        button->OnClick().AddListener([action = settings.m_callBack] {
            if (action) {
                action();
            }
        });
    }
}

void OvantisDebugButton::SetButtonText(const std::string& text) {
    if (Engine::Text* label = m_label.Get()) {
        label->SetText(text);
    }
}
