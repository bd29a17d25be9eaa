/*
 * Replaces the body text on request and reports the button press to the callback before closing.
 */
#include "shell/PopupNoConnection.h"

#include "shell/UITextLookup.h"

void PopupNoConnection::Init(const std::string& textOverrideKey) {
    if (!textOverrideKey.empty() && m_bodyTextUILookup) {
        m_bodyTextUILookup->SetText(textOverrideKey);
    }
}

void PopupNoConnection::OnClosePressed() {
    // Presses during the outro must not answer again.
    if (IsClosing()) {
        return;
    }
    PlaySound(MENU_SELECT_SFX);
    if (m_callback) {
        m_callback(POP_UP_CLOSED);
    }
    Close();
}
