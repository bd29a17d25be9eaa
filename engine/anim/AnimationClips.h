#pragma once

#include "engine/anim/AnimationClip.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Clips by resource path ("anim/Popup_Intro"). The engine holds clips as plain data and leaves the
// file format to the game: a loader installed at start-up reads a path into a clip. Each path is
// loaded once and shared; a path that failed to load stays failed until Clear or a new loader.
class AnimationClips {
public:
    using Loader = std::function<std::optional<AnimationClip>(std::string_view path)>;

    // Replaces the loader and forgets every clip loaded through the previous one.
    static void SetLoader(Loader loader);
    static bool HasLoader();

    // Null (logged once) when there is no loader or it has no clip for the path.
    static std::shared_ptr<const AnimationClip> Get(std::string_view path);
    // A clip made in code, found by Get under path from now on (replaces a loaded one).
    static void Register(std::string path, AnimationClip clip);

    // Forgets every clip, registered ones included; the loader stays.
    static void Clear();
};

} // namespace Engine
