/*
 * Maps an upgrade document and, in a table of its own, the cost of an upgrade level.
 */
#include "settings/TarvoUpgrade.h"

namespace Tarvo {

void TarvoUpgrade::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"name", &TarvoUpgrade::name},
        {"client_id", &TarvoUpgrade::clientId},
        {"order", &TarvoUpgrade::order},
        {"upgrade_indefinitely", &TarvoUpgrade::upgradeIndefinitely},
    });
}

void TarvoUpgrade::UpgradeLevel::AddMappings() {
    AddMapping({
        {"cost", &UpgradeLevel::cost},
    });
}

// Parameters declares no fields, so there is nothing to map.
void TarvoUpgrade::UpgradeLevel::Parameters::AddMappings() {}

} // namespace Tarvo
