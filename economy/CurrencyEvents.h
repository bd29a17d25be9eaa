#pragma once

#include "core/Event.h"

namespace Core::Events {

// The coin balance after a change, for the widgets that show it.
class CurrencyEvents {
public:
    using CurrencyUpdateDelegate = Delegate<int>;

    static inline Event<int> CurrencyUpdated;

    static void SendEventCurrencyUpdate(int newTotal) {
        if (!CurrencyUpdated.Empty()) {
            CurrencyUpdated.Send(newTotal);
        }
    }

    CurrencyEvents() = delete;
};

} // namespace Core::Events
