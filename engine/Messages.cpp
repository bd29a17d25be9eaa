/*
 * Delivers a string to the handlers registered for a method name on a named object. Send queues
 * the call through MainThreadQueue, while Deliver runs it at once; both end in the same lookup
 * over one registration list. That list has no lock, so apart from Send these methods belong to
 * the main thread. Registration order decides which object receives a message and in what order
 * its handlers run.
 */
#include "engine/Messages.h"

#include "engine/Behaviour.h"
#include "engine/DispatchScope.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace Engine {
namespace {

struct Registration {
    Behaviour* owner = nullptr;
    std::string method;
    Messages::Handler handler;
};

std::vector<Registration>& Registrations() {
    static std::vector<Registration> s;
    return s;
}

} // namespace

void Messages::Register(Behaviour* owner, std::string methodName, Handler handler) {
    if (owner == nullptr || owner->IsBeingDestroyed() || !handler) {
        return;
    }
    auto& all = Registrations();
    // A replaced handler keeps its place in the list, so registering again does not change which
    // object is first.
    for (Registration& registration : all) {
        if (registration.owner == owner && registration.method == methodName) {
            registration.handler = std::move(handler);
            return;
        }
    }
    all.push_back(Registration{owner, std::move(methodName), std::move(handler)});
}

void Messages::Unregister(const Behaviour* owner, std::string_view methodName) {
    auto& all = Registrations();
    all.erase(
        std::remove_if(all.begin(), all.end(),
                       [&](const Registration& r) { return r.owner == owner && r.method == methodName; }),
        all.end());
}

void Messages::UnregisterAll(const Behaviour* owner) {
    auto& all = Registrations();
    all.erase(std::remove_if(all.begin(), all.end(), [&](const Registration& r) { return r.owner == owner; }),
              all.end());
}

void Messages::Send(std::string objectName, std::string methodName, std::string argument) {
    // The closure owns its strings, since the caller's may be gone by the time the queue drains.
    // The result of Deliver is dropped.
    MainThreadQueue::Post([objectName = std::move(objectName), methodName = std::move(methodName),
                           argument = std::move(argument)] { Deliver(objectName, methodName, argument); });
}

bool Messages::Deliver(const std::string& objectName, const std::string& methodName,
                       const std::string& argument) {
    // Copies: a handler may register, unregister or destroy while the others wait their turn.
    const GameObject* receiver = nullptr;
    std::vector<std::pair<Behaviour*, Handler>> handlers;
    for (const Registration& registration : Registrations()) {
        // The owner is a raw pointer read here, so registrations must be removed before their
        // behaviour's memory goes. The name is looked up now, so renaming an object redirects
        // later messages.
        const GameObject* object = registration.owner->GetGameObject();
        if (registration.method != methodName || object == nullptr || object->GetName() != objectName) {
            continue;
        }
        // The first match fixes the receiver. With objects A, B, A of one name in the list, both
        // handlers of A are taken and B's is passed over.
        if (receiver == nullptr) {
            receiver = object;
        }
        if (object == receiver) {
            handlers.emplace_back(registration.owner, registration.handler);
        }
    }
    if (handlers.empty()) {
#ifndef NDEBUG
        Log::Warning("message " + methodName + " to \"" + objectName + "\": no receiver");
#endif
        return false;
    }
    // While a scope is active, Object::Bury keeps destroyed objects in memory, so an owner
    // destroyed by an earlier handler can still be asked below.
    DispatchScope scope;
    for (auto& [owner, handler] : handlers) {
        // Skips owners destroyed during this delivery. A handler that was merely unregistered
        // meanwhile still runs from its copy.
        if (owner->IsBeingDestroyed()) {
            continue;
        }
        try {
            handler(argument);
        } catch (const std::exception& error) {
            Log::Error("message " + methodName + " to \"" + objectName + "\" threw: " + error.what());
        } catch (...) {
            Log::Error("message " + methodName + " to \"" + objectName + "\" threw");
        }
    }
    // True means that a handler was found, even if it threw.
    return true;
}

void Messages::Clear() {
    Registrations().clear();
}

} // namespace Engine
