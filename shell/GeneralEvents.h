/*
 * Shares application-wide signals through static events, so senders and listeners need no instance
 * to meet on the same object.
 */
#pragma once

#include "core/Event.h"

namespace Core::Events {

// Application-wide notifications that belong to no single feature.
class GeneralEvents {
public:
    using GameEvent = Delegate<>;

    static inline Event<> SystemBackPressed;
    static inline Event<> FacebookAccountSwapped;
    static inline Event<> SlowDeviceChecked;

    static void SendSystemBackPressedEvent() { SystemBackPressed.Send(); }
    static void SendFacebookAccountSwappedEvent() { FacebookAccountSwapped.Send(); }
    static void SendSlowDeviceCheckedEvent() { SlowDeviceChecked.Send(); }

    // The class is only a named holder for static members, so creating one is a compile error.
    GeneralEvents() = delete;
};

} // namespace Core::Events
