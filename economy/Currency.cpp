/*
 * Ties the field names of the server's currency document to the members that receive them, after
 * the base class has added its own.
 */
#include "economy/Currency.h"

namespace TarvoObjects {

void Currency::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"purchase_rules", &Currency::purchaseRules},
        {"name", &Currency::name},
        {"plural", &Currency::plural},
        {"code", &Currency::code},
        {"gifted_at_registration", &Currency::giftedAtRegistration},
        {"image_url", &Currency::imageUrl},
    });
}

} // namespace TarvoObjects
