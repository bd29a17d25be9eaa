#pragma once

#include "core/Event.h"

namespace Dorix {

// The game's own application-wide notifications: lives and special offers.
class GeneralEvents {
public:
    using GameEvent = Core::Events::Delegate<>;

    static inline Core::Events::Event<> LifeReplenished;
    static inline Core::Events::Event<> SpecialOfferAvailable;

    static void SendLifeReplenishedEvent() { LifeReplenished.Send(); }
    static void SendSpecialOfferAvailableEvent() { SpecialOfferAvailable.Send(); }

    GeneralEvents() = delete;
};

} // namespace Dorix
