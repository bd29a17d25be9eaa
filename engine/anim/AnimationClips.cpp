/*
 * Keeps clips by path in one store shared by the whole program. Get answers from the store first
 * and calls the loader only on a miss, while Register writes an entry directly. Both sort a clip's
 * events before the clip becomes const and is shared.
 */
#include "engine/anim/AnimationClips.h"

#include "engine/Log.h"

#include <map>

namespace Engine {
namespace {

struct ClipStore {
    AnimationClips::Loader loader;
    // A null entry remembers a path that failed, so it is neither read nor logged again.
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
ClipStore& Store() {
    static ClipStore store;
    return store;
}

} // namespace

void AnimationClips::SetLoader(Loader loader) {
    ClipStore& store = Store();
    store.loader = std::move(loader);
    // Only the store lets go: clips still held through a shared_ptr stay alive.
    store.clips.clear();
}

bool AnimationClips::HasLoader() {
    return static_cast<bool>(Store().loader);
}

std::shared_ptr<const AnimationClip> AnimationClips::Get(std::string_view path) {
    ClipStore& store = Store();
    if (const auto found = store.clips.find(path); found != store.clips.end()) {
        return found->second;
    }
    std::shared_ptr<const AnimationClip> clip;
    if (!store.loader) {
        Log::Error("AnimationClips: no clip loader installed, cannot load " + std::string(path));
    } else if (std::optional<AnimationClip> loaded = store.loader(path)) {
        loaded->SortEvents();
        clip = std::make_shared<const AnimationClip>(std::move(*loaded));
    } else {
        Log::Error("AnimationClips: no clip at " + std::string(path));
    }
    store.clips.emplace(std::string(path), clip);
    return clip;
}

void AnimationClips::Register(std::string path, AnimationClip clip) {
    clip.SortEvents();
    // Assignment also replaces the null entry of a path that failed earlier.
    Store().clips[std::move(path)] = std::make_shared<const AnimationClip>(std::move(clip));
}

void AnimationClips::Clear() {
    Store().clips.clear();
}

} // namespace Engine
