#pragma once

#include "core/Event.h"

namespace Core::Events {

// The product catalogue has (re)loaded.
class MarketEvents {
public:
    static inline Event<> ProductsFetched;

    static void SendProductsFetchedEvent() {
        if (!ProductsFetched.Empty()) {
            ProductsFetched.Send();
        }
    }

    MarketEvents() = delete;
};

} // namespace Core::Events
