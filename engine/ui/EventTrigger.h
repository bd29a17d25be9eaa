#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/PointerEventHandler.h"
#include "engine/ui/UIEvent.h"

#include <vector>

namespace Engine {

// Calls listeners for chosen pointer events of its object: each entry is one event type with its
// listeners, and the trigger takes exactly the types it has entries for.
class EventTrigger : public Behaviour, public PointerEventHandler {
public:
    struct Entry {
        PointerEventType eventID = PointerEventType::CLICK;
        UIEvent<PointerEventData&> callback;
    };

    // A new entry for type (several may share a type; all run, in order).
    Entry& AddEntry(PointerEventType type);
    void AddListener(PointerEventType type, std::function<void(PointerEventData&)> listener);
    std::vector<Entry>& GetTriggers() { return m_triggers; }

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerEvent(PointerEventType type, PointerEventData& data) override;

private:
    std::vector<Entry> m_triggers;
};

} // namespace Engine
