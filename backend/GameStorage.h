#pragma once

#include "backend/ServerObjectDocument.h"

namespace TarvoObjects {

// One stored record of the player's storage on the back end: a save bucket's record (the
// multi-storage) or the old single record of every key (the legacy game storage).
class GameStorage : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerTable data;
    Tarvo::ServerString storageKey;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
