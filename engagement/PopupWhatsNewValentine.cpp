#include "engagement/PopupWhatsNewValentine.h"

// Banner ads are switched off while the popup is open once the advertising manager exists.
void PopupWhatsNewValentine::Init() {}

void PopupWhatsNewValentine::OnOKPressed() {
    if (IsClosing()) {
        return;
    }
    PlaySound("ButtonPositive");
    if (m_callback) {
        m_callback(0);
    }
    Close();
}
