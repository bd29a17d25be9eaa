/*
 * Keeps the low-memory listeners in the order they were added. Ids count up from 1, so removing an
 * unknown or already removed id does nothing.
 */
#include "engine/SystemEvents.h"

#include <utility>
#include <vector>

namespace Engine {
namespace {

struct Entry {
    SystemEvents::ListenerId id;
    std::function<void()> listener;
};

std::vector<Entry>& Listeners() {
    static std::vector<Entry> s;
    return s;
}

SystemEvents::ListenerId s_nextId = 1;

} // namespace

SystemEvents::ListenerId SystemEvents::AddLowMemoryListener(std::function<void()> listener) {
    const ListenerId id = s_nextId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void SystemEvents::RemoveLowMemoryListener(ListenerId id) {
    std::erase_if(Listeners(), [id](const Entry& e) { return e.id == id; });
}

void SystemEvents::RaiseLowMemory() {
    // A listener removed during the raise is still called from this copy; one added waits for the
    // next raise.
    const std::vector<Entry> snapshot = Listeners();
    for (const Entry& entry : snapshot) {
        if (entry.listener) {
            entry.listener();
        }
    }
}

} // namespace Engine
