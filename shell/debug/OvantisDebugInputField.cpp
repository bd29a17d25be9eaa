/*
 * Puts the default text into the field and hooks up the action for the end of editing; an empty
 * action is skipped.
 */
#include "shell/debug/OvantisDebugInputField.h"

void OvantisDebugInputField::Config(const DebugInputFieldConfig& settings) {
    m_contentType = settings.m_contentType;
    if (Engine::InputField* field = m_field.Get()) {
        field->SetText(settings.m_defaultText);
        // Attached after the default is set, so that first text cannot reach the action.
        field->OnEndEdit().AddListener([action = settings.m_onEndEdit](const std::string& text) {
            if (action) {
                action(text);
            }
        });
    }
}
