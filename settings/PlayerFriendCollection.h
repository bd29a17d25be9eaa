#pragma once

#include "backend/ServerObjectDocument.h"

#include <string>

namespace DorixServerObjects {

// The player's friends. Its map holds this key only, not the document keys.
class PlayerFriendCollection : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerArray<std::string> facebookFriendIds;

protected:
    void AddMappings() override;
};

} // namespace DorixServerObjects
