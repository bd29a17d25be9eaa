#pragma once

#include "backend/ServerObjectDocument.h"

#include <string>

namespace TarvoObjects {

// The quest ids in the order the quest engine takes them.
class QuestOrder : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerArray<std::string> questLevelIDs;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
