/*
 * Binds the document's "balances" key to the currency dictionary, after the base mappings.
 */
#include "economy/Bank.h"

namespace TarvoObjects {

void Bank::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"balances", &Bank::balances},
    });
}

} // namespace TarvoObjects
