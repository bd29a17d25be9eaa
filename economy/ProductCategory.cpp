/*
 * Maps a category's name and code in addition to the fields of its base document.
 */
#include "economy/ProductCategory.h"

namespace TarvoObjects {

void ProductCategory::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"name", &ProductCategory::name},
        {"code", &ProductCategory::code},
    });
}

} // namespace TarvoObjects
