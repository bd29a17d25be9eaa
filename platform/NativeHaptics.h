#pragma once

#include <functional>

namespace Platform {

// Desktop stand-in for the native haptic generators. A desktop has no haptics: every call is accepted
// and does nothing. A test that wants to see the calls installs an observer (tests/support has a
// recorder); the game's own path keeps nothing.
class NativeHaptics {
public:
    enum class Operation { INSTANTIATE, PREPARE, TRIGGER, RELEASE };
    using Observer = std::function<void(Operation, int id)>;

    static void _instantiateFeedbackGenerator(int id);
    static void _prepareFeedbackGenerator(int id);
    static void _triggerFeedbackGenerator(int id);
    static void _releaseFeedbackGenerator(int id);

    static bool DeviceSupportsHaptic() { return false; }

    // Main thread only. Returns the observer it replaces; an empty one stops the calls going anywhere.
    static Observer SetObserver(Observer observer);
};

} // namespace Platform
