/*
 * Routes an animation clip's named events to the handlers that behaviours have registered. One
 * process-wide list holds an entry per behaviour and method name; Register adds or replaces
 * entries, and Deliver picks those whose behaviour sits on the given object. Only when none match
 * does the event go on to Messages under the object's name.
 */
#include "engine/anim/AnimationEvents.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Messages.h"
#include "engine/Ref.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace Engine {
namespace {

struct Receiver {
    Ref<Behaviour> owner;
    const Behaviour* key = nullptr;
    std::string method;
    // Shared so a delivery keeps the handler alive while it runs, even if it unregisters itself.
    std::shared_ptr<AnimationEvents::Handler> handler;
};

std::vector<Receiver>& Receivers() {
    static std::vector<Receiver> receivers;
    return receivers;
}

void DropDead() {
    auto& all = Receivers();
    all.erase(std::remove_if(all.begin(), all.end(), [](const Receiver& r) { return !r.owner; }), all.end());
}

} // namespace

void AnimationEvents::Register(Behaviour* owner, std::string methodName, Handler handler) {
    if (owner == nullptr || !handler) {
        return;
    }
    // Goes before the search because keys are bare addresses: a new behaviour could sit at the
    // address of a destroyed one and would otherwise match its stale entry.
    DropDead();
    auto shared = std::make_shared<Handler>(std::move(handler));
    for (Receiver& r : Receivers()) {
        if (r.key == owner && r.method == methodName) {
            // Replacing in place keeps the entry's position, and so its turn in the delivery
            // order.
            r.handler = std::move(shared);
            return;
        }
    }
    Receivers().push_back(Receiver{Ref<Behaviour>(owner), owner, std::move(methodName), std::move(shared)});
}

void AnimationEvents::Unregister(const Behaviour* owner, std::string_view methodName) {
    auto& all = Receivers();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const Receiver& r) { return r.key == owner && r.method == methodName; }),
              all.end());
}

void AnimationEvents::UnregisterAll(const Behaviour* owner) {
    auto& all = Receivers();
    all.erase(std::remove_if(all.begin(), all.end(), [&](const Receiver& r) { return r.key == owner; }),
              all.end());
}

bool AnimationEvents::Deliver(GameObject* object, const std::string& methodName,
                              const std::string& argument) {
    if (object == nullptr) {
        return false;
    }
    // Handlers may register, unregister or destroy: collect first, then call what is still alive.
    std::vector<std::pair<Ref<Behaviour>, std::shared_ptr<Handler>>> targets;
    for (const Receiver& r : Receivers()) {
        Behaviour* owner = r.owner.Get();
        if (owner != nullptr && owner->GetGameObject() == object && r.method == methodName) {
            targets.emplace_back(r.owner, r.handler);
        }
    }
    for (const auto& [owner, handler] : targets) {
        if (!owner) {
            continue;
        }
        // One handler's exception is logged here so that the remaining targets still get the
        // event.
        try {
            (*handler)(argument);
        } catch (const std::exception& error) {
            Log::Error("animation event " + methodName + " threw: " + error.what());
        } catch (...) {
            Log::Error("animation event " + methodName + " threw");
        }
    }
    // True as soon as a target matched, even if it threw or died before its turn. The object is
    // not touched once handlers have run, since one of them may have destroyed it.
    if (!targets.empty()) {
        return true;
    }
    return Messages::Deliver(object->GetName(), methodName, argument);
}

void AnimationEvents::Clear() {
    Receivers().clear();
}

} // namespace Engine
