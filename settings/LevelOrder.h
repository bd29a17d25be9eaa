/*
 * A server document that carries level ids as a list of strings.
 */
#pragma once

#include "backend/ServerObjectDocument.h"

#include <string>

namespace TarvoObjects {

class LevelOrder : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerArray<std::string> orderedLevelIds;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
