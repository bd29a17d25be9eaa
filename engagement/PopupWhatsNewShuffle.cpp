#include "engagement/PopupWhatsNewShuffle.h"

// Banner ads are switched off while the popup is open once the advertising manager exists.
void PopupWhatsNewShuffle::Init() {}

void PopupWhatsNewShuffle::OnOKPressed() {
    if (IsClosing()) {
        return;
    }
    PlaySound("ButtonPositive");
    if (m_callback) {
        m_callback(0);
    }
    Close();
}
