#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

class Behaviour;

// Every live behaviour in creation order: what the frame hooks walk. Safe to change during a walk:
// behaviours added are not visited by the walk in progress, removed ones are skipped, and the list
// is compacted once no walk is running. Walking allocates nothing.
class BehaviourRegistry {
public:
    static void Add(Behaviour* behaviour);
    static void Remove(Behaviour* behaviour);
    static std::size_t Count();
    // Only outside a walk (std::logic_error otherwise).
    static void Clear();

    template <class F>
    static void ForEach(F&& visit) {
        WalkScope scope;
        const std::size_t count = s_items.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (Behaviour* behaviour = s_items[i]) {
                visit(behaviour);
            }
        }
    }

private:
    struct WalkScope {
        WalkScope();
        ~WalkScope();
    };
    static void Compact();

    static std::vector<Behaviour*> s_items;
    static int s_walkDepth;
    static bool s_holes;
};

} // namespace Engine
