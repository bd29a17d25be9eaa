/*
 * Destroys objects in two steps: first their hooks run and references to them expire, later their
 * memory is freed. Destroy queues an object for FlushPendingDestroys, which passes it to
 * DestroyImmediate, and that calls the object's own DestroyNow. Bury then takes ownership of the
 * memory and holds it while a DispatchScope is active. The queues have no lock.
 */
#include "engine/Object.h"

#include "engine/DispatchScope.h"
#include "engine/Ref.h"

#include <vector>

namespace Engine {
namespace {

// Destructions in a pass may queue more; the rest waits for the next frame rather than looping.
constexpr int MAX_DESTROY_PASSES = 16;

struct ObjectState {
    std::vector<Ref<Object>> pending;
    std::vector<Ref<Object>> processing;
    std::vector<std::unique_ptr<Object>> buried;
    std::vector<std::unique_ptr<Object>> releasing;
};

ObjectState& State() {
    static ObjectState s;
    return s;
}

} // namespace

// The object holds the sole shared owner of this token, so resetting it expires all weak copies at
// once.
Object::Object() : m_token(std::make_shared<char>(0)) {}

Object::~Object() = default;

void Object::MarkDestroyed() {
    m_destroying = true;
    m_destroyed = true;
    m_token.reset();
}

void Object::Destroy(Object* object) {
    if (object == nullptr || object->m_destroying || object->m_destroyPending) {
        return;
    }
    object->m_destroyPending = true;
    // Queued as a Ref, so an object destroyed before the flush reads as null and DestroyImmediate
    // ignores it.
    State().pending.emplace_back(object);
}

void Object::DestroyImmediate(Object* object) {
    if (object == nullptr || object->m_destroying) {
        return;
    }
    DispatchScope scope;
    object->DestroyNow();
}

void Object::FlushPendingDestroys() {
    ObjectState& s = State();
    DispatchScope scope;
    for (int pass = 0; pass < MAX_DESTROY_PASSES && !s.pending.empty(); ++pass) {
        // Hooks that call Destroy now append to pending and not to the list being walked. In a
        // chain where each object destroys the next, 16 go in one flush and the 17th stays queued.
        s.processing.swap(s.pending);
        for (const Ref<Object>& ref : s.processing) {
            DestroyImmediate(ref.Get());
        }
        s.processing.clear();
    }
}

std::size_t Object::PendingDestroyCount() {
    std::size_t count = 0;
    for (const Ref<Object>& ref : State().pending) {
        // Entries whose object is already destroyed stay in the list but are not counted.
        count += ref ? 1 : 0;
    }
    return count;
}

void Object::Bury(std::unique_ptr<Object> object) {
    if (!object) {
        return;
    }
    State().buried.push_back(std::move(object));
    if (!DispatchScope::IsActive()) {
        ReleaseBuried();
    }
}

void Object::ReleaseBuried() {
    ObjectState& s = State();
    // Destructors may bury more (a destroyed tree releasing its children); drain until empty.
    while (!s.buried.empty()) {
        s.releasing.swap(s.buried);
        s.releasing.clear();
    }
}

void Object::ClearPendingDestroys() {
    State().pending.clear();
}

} // namespace Engine
