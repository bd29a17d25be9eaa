/*
 * Keeps a process-wide list of animation clients and calls the live ones, in the order they were
 * added, when the application runs its ANIMATION frame stage. Add appends a client and makes sure
 * the stage is hooked up; Remove only blanks its entries, because RunStage may be walking the list
 * by index at that moment. Blank and dead entries are erased by Compact, which runs only when no
 * walk is under way.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Ref.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace Engine {
namespace {

struct Entry {
    Ref<Behaviour> owner;
    AnimationSystem::Client* client = nullptr;
};

struct SystemState {
    std::vector<Entry> entries;
    Application::StageId stage = 0;
    bool haveStage = false;
    // Above 0 while RunStage is walking; erasing then would shift entries under its index and
    // leave its count too high.
    int walkDepth = 0;
};

SystemState& State() {
    static SystemState state;
    return state;
}

void Compact() {
    auto& entries = State().entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const Entry& e) { return e.client == nullptr || !e.owner; }),
                  entries.end());
}

void RunStage() {
    SystemState& s = State();
    ++s.walkDepth;
    // Clients added by a client's update start next frame; the vector is indexed again each time
    // because additions may move it.
    const std::size_t count = s.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        AnimationSystem::Client* client = s.entries[i].client;
        if (client == nullptr || !s.entries[i].owner) {
            continue;
        }
        // Catching per client lets the rest still run and walkDepth reach its decrement.
        try {
            client->AdvanceAnimation();
        } catch (const std::exception& error) {
            Log::Error(std::string("an animation update threw: ") + error.what());
        } catch (...) {
            Log::Error("an animation update threw");
        }
    }
    if (--s.walkDepth == 0) {
        Compact();
    }
}

} // namespace

void AnimationSystem::Add(Behaviour* owner, Client* client) {
    SystemState& s = State();
    if (s.walkDepth == 0) {
        Compact();
    }
    s.entries.push_back(Entry{Ref<Behaviour>(owner), client});
    // A test world reset drops every stage, so look again each time.
    if (!s.haveStage || !Application::HasFrameStage(s.stage)) {
        s.stage = Application::AddFrameStage(Application::FrameStage::ANIMATION, &RunStage);
        s.haveStage = true;
    }
}

void AnimationSystem::Remove(const Client* client) {
    for (Entry& e : State().entries) {
        if (e.client == client) {
            e.client = nullptr;
        }
    }
}

std::size_t AnimationSystem::Count() {
    const auto& entries = State().entries;
    // Blanked or dead entries can linger until the next Compact, so the vector's size could be too
    // high.
    return static_cast<std::size_t>(std::count_if(
        entries.begin(), entries.end(), [](const Entry& e) { return e.client != nullptr && e.owner; }));
}

} // namespace Engine
