/*
 * Ties three back-end keys to the members of a purchase rule that receive their values.
 */
#include "economy/PurchaseRule.h"

namespace TarvoObjects {

void PurchaseRule::AddMappings() {
    AddMapping({
        {"product_code", &PurchaseRule::productCode},
        {"multiplier", &PurchaseRule::multiplier},
        {"quantity", &PurchaseRule::quantity},
    });
}

} // namespace TarvoObjects
