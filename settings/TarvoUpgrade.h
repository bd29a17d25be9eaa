/*
 * Declares an upgrade document and two nested record types, a level with a cost and a parameters
 * record without fields. The upgrade's own fields describe it as a whole and include no levels.
 */
#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace Tarvo {

// A purchasable upgrade.
class TarvoUpgrade : public ServerObjectDocument {
public:
    class UpgradeLevel : public ServerObjectBase {
    public:
        class Parameters : public ServerObjectBase {
        protected:
            void AddMappings() override;
        };

        std::int64_t cost = 0;

    protected:
        void AddMappings() override;
    };

    ServerString name;
    ServerString clientId;
    std::int32_t order = 0;
    bool upgradeIndefinitely = false;

protected:
    void AddMappings() override;
};

} // namespace Tarvo
