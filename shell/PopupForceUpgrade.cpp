#include "shell/PopupForceUpgrade.h"

namespace UI::Popups {

void PopupForceUpgrade::OnUpgradePressed() {
    // The store's redirect page opens here through the platform's URL opener once it exists.
}

} // namespace UI::Popups
