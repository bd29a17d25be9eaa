/*
 * Keeps a list of event types with callbacks and runs those that match. A type counts as handled
 * once it has an entry, even one without listeners.
 */
#include "engine/ui/EventTrigger.h"

namespace Engine {

// The reference points into the vector, so it must not be kept across another AddEntry.
EventTrigger::Entry& EventTrigger::AddEntry(PointerEventType type) {
    m_triggers.push_back(Entry{type, {}});
    return m_triggers.back();
}

void EventTrigger::AddListener(PointerEventType type, std::function<void(PointerEventData&)> listener) {
    AddEntry(type).callback.AddListener(std::move(listener));
}

bool EventTrigger::HandlesPointerEvent(PointerEventType type) const {
    for (const Entry& entry : m_triggers) {
        if (entry.eventID == type) {
            return true;
        }
    }
    return false;
}

void EventTrigger::OnPointerEvent(PointerEventType type, PointerEventData& data) {
    // By index: a listener may add entries (which would move the vector).
    for (std::size_t i = 0; i < m_triggers.size(); ++i) {
        if (m_triggers[i].eventID == type) {
            // Runs a copy, since growing the vector would destroy the callback in mid-call.
            UIEvent<PointerEventData&> callback = m_triggers[i].callback;
            callback.Invoke(data);
        }
    }
}

} // namespace Engine
