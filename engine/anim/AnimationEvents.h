#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

class Behaviour;
class GameObject;

// Where clip events go. A behaviour registers a handler by method name; an animator delivers an event
// to every handler of that name whose behaviour sits on the animated object, in registration order,
// enabled or not. An event nobody on the object handles goes to Messages by the object's name, so a
// receiver registered there still hears it. Handlers of a destroyed behaviour are never called.
class AnimationEvents {
public:
    using Handler = std::function<void(const std::string& argument)>;

    // A second registration of the same method by the same behaviour replaces the first.
    static void Register(Behaviour* owner, std::string methodName, Handler handler);
    static void Unregister(const Behaviour* owner, std::string_view methodName);
    static void UnregisterAll(const Behaviour* owner);

    // True when a receiver took it (on the object, or through Messages).
    static bool Deliver(GameObject* object, const std::string& methodName, const std::string& argument);

    static void Clear();
};

} // namespace Engine
