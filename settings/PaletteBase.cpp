/*
 * Adds the palette type and client id to the document base's own mappings.
 */
#include "settings/PaletteBase.h"

namespace TarvoObjects {

void PaletteBase::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"palette_type", &PaletteBase::paletteType},
        {"client_id", &PaletteBase::clientId},
    });
}

} // namespace TarvoObjects
