#pragma once

#include "engine/anim/AnimationClip.h"

#include <optional>
#include <string>
#include <string_view>

namespace Core::Utils {

// Reads animation clip files (JSON under resources/, e.g. "anim/Popup_Intro" for
// resources/anim/Popup_Intro.json) into the engine's clip data, with the game's own JSON codec.
//
//   {"length": 0.35, "loop": false,
//    "tracks": [{"path": "Panel", "property": "scale",
//                "keys": [{"time": 0, "value": [0.6, 0.6], "ease": "backOut"},
//                         {"time": 0.35, "value": 1}]}],
//    "events": [{"time": 0.35, "method": "AnimationFinished"},
//               {"time": 0, "method": "AnimEventPlaySoundEffect", "argument": "AUDIO_SFX_POPUP_APPEARS"}]}
//
// Properties: "position" and "scale" (x, y), "position.x", "position.y", "scale.x", "scale.y", "rotation",
// "color" (r, g, b, a), "color.r", "color.g", "color.b", "alpha", "groupAlpha". A key's value is one number
// (given to every component) or a list with one number per component; "inTangent" and "outTangent" take the
// same forms. "ease" is one of "linear", "smooth", "step", "easeIn", "easeOut", "easeInOut", "backOut"; the
// default is "smooth" when the key has a tangent, else "linear". "length" defaults to the last key's or
// event's time, "loop" to false, "name" to the file's name. A number argument is passed on as its text.
class AnimationClipLoader {
public:
    // Makes Load the engine's clip loader.
    static void Install();

    // None (logged) when the file is missing or not a valid clip.
    static std::optional<Engine::AnimationClip> Load(std::string_view path);
    // None when the text is not a valid clip; error (when given) says why.
    static std::optional<Engine::AnimationClip> Parse(std::string_view json, std::string_view name,
                                                      std::string* error = nullptr);
};

} // namespace Core::Utils
