/*
 * Keeps the pending reminders in one list with the oldest at the front, and hands out rising ids
 * from 1. Cancelling leaves the counter alone, so an old id cannot hit a newer reminder.
 */
#include "platform/LocalNotifications.h"

#include <algorithm>

namespace Platform {

namespace {
struct State {
    std::vector<LocalNotifications::Scheduled> pending;
    int nextId = 1;
};

State& GetState() {
    static State state;
    return state;
}
} // namespace

int LocalNotifications::Schedule(std::int64_t delaySeconds, const std::string& title,
                                 const std::string& message) {
    State& state = GetState();
    if (state.pending.size() >= MAX_PENDING) {
        // With 64 waiting, the first goes so that the new one makes 64 again.
        state.pending.erase(state.pending.begin());
    }
    const int id = state.nextId++;
    state.pending.push_back({id, delaySeconds, title, message});
    return id;
}

void LocalNotifications::Cancel(int id) {
    std::vector<Scheduled>& pending = GetState().pending;
    std::erase_if(pending, [id](const Scheduled& entry) { return entry.id == id; });
}

void LocalNotifications::CancelAll() {
    GetState().pending.clear();
}

const std::vector<LocalNotifications::Scheduled>& LocalNotifications::Pending() {
    return GetState().pending;
}

} // namespace Platform
