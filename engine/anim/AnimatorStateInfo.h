#pragma once

namespace Engine {

// What an animator reports about the state it is in.
struct AnimatorStateInfo {
    // Animator::StringToHash of the state's name; 0 when there is no state.
    int nameHash = 0;
    // Time in the state over the clip's length: grows past 1 (a looping state by one per loop, a
    // finished one stays past 1). A state of zero length, or without a clip, is at 1.
    float normalizedTime = 0.0f;
    // The clip's length in seconds (0 without a clip).
    float length = 0.0f;
    // The state's own speed factor (the animator's speed multiplies it).
    float speed = 1.0f;
    bool loop = false;
    // 1 when the state has a clip, else 0.
    int clipCount = 0;
    float clipLength = 0.0f;

    bool IsValid() const { return nameHash != 0; }
};

} // namespace Engine
