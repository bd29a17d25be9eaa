#pragma once

#include <string>
#include <vector>

namespace Platform {

// Desktop stand-in for the native haptic generators. A desktop has no haptics: every call is accepted,
// does nothing and is recorded, in order, for tests.
class NativeHaptics {
public:
    enum class Operation { INSTANTIATE, PREPARE, TRIGGER, RELEASE };

    struct Call {
        Operation operation;
        int id;
        bool operator==(const Call&) const = default;
    };

    static void _instantiateFeedbackGenerator(int id);
    static void _prepareFeedbackGenerator(int id);
    static void _triggerFeedbackGenerator(int id);
    static void _releaseFeedbackGenerator(int id);

    static bool DeviceSupportsHaptic() { return false; }

    static const std::vector<Call>& Calls();
    static void Reset();
};

} // namespace Platform
