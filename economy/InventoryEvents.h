#pragma once

#include "core/Event.h"

namespace Core::Events {

// An inventory answer arrived: true from the disk cache, false from the back end.
class InventoryEvents {
public:
    using InventoryFetchedDelegate = Delegate<bool>;

    static inline Event<bool> InventoryFetched;

    static void SendInventoryFetchedEvent(bool fromCache) {
        if (!InventoryFetched.Empty()) {
            InventoryFetched.Send(fromCache);
        }
    }

    InventoryEvents() = delete;
};

} // namespace Core::Events
