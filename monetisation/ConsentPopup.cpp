/*
 * Stores a consent popup's answer and announces its end, refusing both once the popup is closing.
 */
#include "monetisation/ConsentPopup.h"

#include "monetisation/ConsentAnswer.h"
#include "shell/UIEvents.h"

namespace UI::Popups {

bool ConsentPopup::WriteAnswer(const std::string& version, bool agreed) {
    if (IsClosing()) {
        return false;
    }
    Core::GDPR::ConsentAnswer::Write(version, agreed, m_server.get());
    return true;
}

bool ConsentPopup::HandBackAnswer() {
    if (IsClosing()) {
        return false;
    }
    UIEvents::SendGDPRPopupClosed();
    if (m_callback) {
        // A copy is called, so the function stays alive even if it clears m_callback.
        Callback callback = m_callback;
        callback(0);
    }
    return true;
}

} // namespace UI::Popups
