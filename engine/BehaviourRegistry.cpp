/*
 * Keeps behaviours in a flat list that may change while it is walked. A removal during a walk just
 * blanks its slot, so indexes held by that walk and the walks around it stay right; the blanks are
 * erased when the outermost walk ends.
 */
#include "engine/BehaviourRegistry.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

std::vector<Behaviour*> BehaviourRegistry::s_items;
int BehaviourRegistry::s_walkDepth = 0;
bool BehaviourRegistry::s_holes = false;

BehaviourRegistry::WalkScope::WalkScope() {
    if (s_walkDepth == 0 && s_holes) {
        Compact();
    }
    ++s_walkDepth;
}

BehaviourRegistry::WalkScope::~WalkScope() {
    if (--s_walkDepth == 0 && s_holes) {
        Compact();
    }
}

void BehaviourRegistry::Add(Behaviour* behaviour) {
    s_items.push_back(behaviour);
}

void BehaviourRegistry::Remove(Behaviour* behaviour) {
    // Recent behaviours are the likeliest to go (duplicates destroying themselves, popups).
    auto it = std::find(s_items.rbegin(), s_items.rend(), behaviour);
    if (it == s_items.rend()) {
        return;
    }
    if (s_walkDepth > 0) {
        *it = nullptr;
        s_holes = true;
    } else {
        // base() of a reverse iterator points one past its element, hence the extra step: for the
        // last item, it turns end() into the item's own position.
        s_items.erase(std::next(it).base());
    }
}

std::size_t BehaviourRegistry::Count() {
    return static_cast<std::size_t>(
        std::count_if(s_items.begin(), s_items.end(), [](Behaviour* b) { return b; }));
}

// A walk fixes its count at the start and would index past the end of an emptied list.
void BehaviourRegistry::Clear() {
    if (s_walkDepth > 0) {
        throw std::logic_error("BehaviourRegistry::Clear during a walk");
    }
    s_items.clear();
    s_holes = false;
}

void BehaviourRegistry::Compact() {
    s_items.erase(std::remove(s_items.begin(), s_items.end(), nullptr), s_items.end());
    s_holes = false;
}

} // namespace Engine
