/*
 * Ties the rarity's document keys to its members, after the base class has added its own mappings.
 */
#include "economy/ItemRarity.h"

namespace TarvoObjects {

void ItemRarity::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"name", &ItemRarity::name},
        {"description", &ItemRarity::description},
        {"code", &ItemRarity::code},
        {"weight", &ItemRarity::weight},
        {"payback", &ItemRarity::payback},
    });
}

} // namespace TarvoObjects
