/*
 * Carries experience progress and level-ups from sender to listeners through static events, each
 * with a matching send helper.
 */
#pragma once

#include "core/Event.h"

namespace Core::Events {

// How the experience manager and the experience bar talk.
class XPSystemEvents {
public:
    // Inline statics give the whole program one instance of each event, so listeners and senders
    // in different source files meet.
    static inline Event<int> XPUpdated;
    static inline Event<> LevelUp;
    static inline Event<bool> DoubleXPLevelUp;
    static inline Event<bool> XPBarFinishedFilling;

    static void SendXPEarnedEvent(int xp) { XPUpdated.Send(xp); }
    static void SendLevelUpEvent() { LevelUp.Send(); }
    static void SendDoubleXPLevelUp(bool flash) { DoubleXPLevelUp.Send(flash); }
    static void SendXPBarFinishedFilling(bool levelUpComing) { XPBarFinishedFilling.Send(levelUpComing); }

    XPSystemEvents() = delete;
};

} // namespace Core::Events
