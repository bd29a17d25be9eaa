#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// Desktop stand-in for the phone's local notification scheduler. A desktop has no scheduler that
// fires while the game is closed, so reminders are never delivered: the stand-in only keeps the
// pending schedule, which the game replaces at every boot and return to the foreground.
class LocalNotifications {
public:
    struct Scheduled {
        int id = 0;
        std::int64_t delaySeconds = 0;
        std::string title;
        std::string message;
    };

    // At most this many reminders wait at once, as on the phones; the oldest gives way.
    static constexpr std::size_t MAX_PENDING = 64;

    // The id of the new reminder; ids are never reused within a run.
    static int Schedule(std::int64_t delaySeconds, const std::string& title, const std::string& message);
    // An id that is not pending changes nothing.
    static void Cancel(int id);
    static void CancelAll();
    // Main thread only; in scheduling order.
    static const std::vector<Scheduled>& Pending();
};

} // namespace Platform
