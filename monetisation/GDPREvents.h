#pragma once

#include "core/Event.h"

namespace Core::GDPR {

// Whoever must follow the player's consent listens here: the attribution provider now, the ad
// providers once they exist.
class GDPREvents {
public:
    static inline Events::Event<bool> GDPRCanTrackEvent;
    static inline Events::Event<bool> DelayedGDPRCanTrackEvent;

    static void SendGDPRCanTrackEvent(bool canTrack) { GDPRCanTrackEvent.Send(canTrack); }
    static void SendDelayedGDPRCanTrackEvent(bool canTrack) { DelayedGDPRCanTrackEvent.Send(canTrack); }

    GDPREvents() = delete;
};

} // namespace Core::GDPR
