/*
 * Reports that the reminder was shown and closes it on a button press or after an optional wait,
 * both through ClosePopup.
 */
#include "monetisation/PopUpGDPRReminder.h"

#include "engine/WaitSeconds.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/Events.h"
#include "monetisation/PopUpGDPRPrivacy.h"

namespace UI::Popups {

void PopUpGDPRReminder::Config(bool autoClose, float autoCloseTime) {
    Core::Analytics::Dispatcher::SendEvent(Core::Analytics::Events::GDPR_INTERRUPTING_POPUP, "name",
                                           JsonValue(ANALYTIC_POP_UP));
    m_closeTime = autoCloseTime;
    if (autoClose) {
        m_autoClose = StartRoutine(AutoClose(autoCloseTime));
    }
}

Engine::Routine PopUpGDPRReminder::AutoClose(float seconds) {
    co_await Engine::WaitSeconds{seconds};
    ClosePopup();
}

void PopUpGDPRReminder::ClosePopup() {
    // A second close request must not run the callback again.
    if (IsClosing()) {
        return;
    }
    if (m_autoClose.IsRunning()) {
        StopRoutine(m_autoClose);
    }
    if (m_callback) {
        // The copy keeps the callable alive if the call changes m_callback.
        Callback callback = m_callback;
        callback(0);
    }
    Close();
}

void PopUpGDPRReminder::OnPrivacyButtonPressed() {
    // The settings are requested before this popup starts to close.
    ShowPopup<PopUpGDPRPrivacy>(PopUpGDPRPrivacy::TEMPLATE_PATH);
    ClosePopup();
}

} // namespace UI::Popups
