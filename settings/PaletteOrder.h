/*
 * A document record whose own content is a list of palette ids in order.
 */
#pragma once

#include "backend/ServerObjectDocument.h"

#include <string>

namespace TarvoObjects {

class PaletteOrder : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerArray<std::string> orderedPaletteIds;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
