#pragma once

#include <cstddef>

namespace Engine {

class Behaviour;

// Runs everything that animates (animators, particle emitters) in the frame's animation stage, in the
// order they were created. Clients join when created and leave when destroyed; a client destroyed
// without its hooks (a test world reset) is skipped because it is watched through a Ref.
class AnimationSystem {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // Once per frame in the animation stage, while the client is alive.
        virtual void AdvanceAnimation() = 0;
    };

    static void Add(Behaviour* owner, Client* client);
    static void Remove(const Client* client);
    static std::size_t Count();
};

} // namespace Engine
