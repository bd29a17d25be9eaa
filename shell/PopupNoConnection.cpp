#include "shell/PopupNoConnection.h"

#include "shell/TextManager.h"

void PopupNoConnection::Init(const std::string& textOverrideKey) {
    if (!textOverrideKey.empty() && m_bodyText) {
        SetLabelText(m_bodyText.Get(), Core::Localisation::TextManager::Get(textOverrideKey));
    }
}

void PopupNoConnection::OnClosePressed() {
    if (IsClosing()) {
        return;
    }
    PlaySound(MENU_SELECT_SFX);
    if (m_callback) {
        m_callback(POP_UP_CLOSED);
    }
    Close();
}
