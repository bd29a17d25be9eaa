/*
 * Maps the ordered palette ids after the document base's own mappings.
 */
#include "settings/PaletteOrder.h"

namespace TarvoObjects {

void PaletteOrder::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"ordered_palette_ids", &PaletteOrder::orderedPaletteIds},
    });
}

} // namespace TarvoObjects
