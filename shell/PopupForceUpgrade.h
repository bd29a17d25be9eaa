#pragma once

#include "shell/PopupBase.h"

namespace UI::Popups {

// Asks the player to update before playing on; it cannot be closed, not even by the back key.
class PopupForceUpgrade : public Core::Utils::PopupBase {
public:
    static constexpr const char* TEMPLATE_PATH = "Popups/ForceUpgradePopup";

    // Bound to the button: the store's redirect page in the system browser.
    void OnUpgradePressed();
    void Close() override {}
};

} // namespace UI::Popups
