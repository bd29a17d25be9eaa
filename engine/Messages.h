#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

class Behaviour;

// Messages by object name, the way native plugins answer: "object name, method name, one string".
// A behaviour registers handlers by method name under its object's name (the name at delivery
// time); they are dropped when it is destroyed. A message goes to the handlers of one object:
// the first registered object of that name that has a handler for the method, so an answer is
// handled once even when two objects share a name. Unknown receivers are ignored (logged in
// debug builds).
class Messages {
public:
    using Handler = std::function<void(const std::string& argument)>;

    // Main thread. A second registration of the same method by the same behaviour replaces the first.
    static void Register(Behaviour* owner, std::string methodName, Handler handler);
    static void Unregister(const Behaviour* owner, std::string_view methodName);
    static void UnregisterAll(const Behaviour* owner);

    // Any thread: queued on the main-thread queue and delivered when it drains.
    static void Send(std::string objectName, std::string methodName, std::string argument);
    // Main thread, at once. False when nobody took it.
    static bool Deliver(const std::string& objectName, const std::string& methodName,
                        const std::string& argument);

    static void Clear();
};

} // namespace Engine
