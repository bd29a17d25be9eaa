#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

// A list of listeners a UI component calls (a click, a changed value). Invoking walks a copy, so a
// listener may add or remove listeners (itself included); one removed during the walk is not
// called after its removal.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    ListenerId AddListener(Listener listener) {
        const ListenerId id = m_nextId++;
        m_listeners.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { m_listeners.clear(); }
    std::size_t ListenerCount() const { return m_listeners.size(); }

    void Invoke(Args... args) {
        if (m_listeners.empty()) {
            return;
        }
        const std::vector<Entry> snapshot = m_listeners;
        for (const Entry& entry : snapshot) {
            if (IsListening(entry.id)) {
                entry.listener(args...);
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };

    bool IsListening(ListenerId id) const {
        for (const Entry& e : m_listeners) {
            if (e.id == id) {
                return true;
            }
        }
        return false;
    }

    std::vector<Entry> m_listeners;
    ListenerId m_nextId = 1;
};

} // namespace Engine
