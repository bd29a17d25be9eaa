#pragma once

#include "backend/ServerObjectDocument.h"

namespace TarvoObjects {

// Base of the colour palette records.
class PaletteBase : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerString paletteType;
    Tarvo::ServerString clientId;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
