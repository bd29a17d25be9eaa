/*
 * Turns the JSON text of an animation clip into an Engine::AnimationClip, or into a reason why it
 * can't. Load reads the text and hands it to Parse, which runs ParseClip inside a try block.
 * ParseClip reads tracks, then events, then length; the order matters because both lists push up
 * the latest time that serves as the default length. Any helper that meets a bad value throws
 * through Fail, so a half-filled clip is dropped during unwinding and never returned.
 */
#include "core/AnimationClipLoader.h"

#include "backend/JSON.h"
#include "backend/JsonValue.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/anim/AnimationClips.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace Core::Utils {
namespace {

using Channel = Engine::AnimationClip::Channel;
using Ease = Engine::AnimationCurve::Ease;

// One property name drives one to four channels. Only the first count entries of channels are
// meant; the rest are zero-initialised filler and must not be read.
struct Property {
    std::string_view name;
    std::array<Channel, 4> channels;
    int count;
};

// Keep the array size equal to the number of rows: a spare slot would have an empty name and no
// channels, and would match an empty property name.
constexpr std::array<Property, 13> PROPERTIES = {{
    {"position", {Channel::POSITION_X, Channel::POSITION_Y}, 2},
    {"position.x", {Channel::POSITION_X}, 1},
    {"position.y", {Channel::POSITION_Y}, 1},
    {"scale", {Channel::SCALE_X, Channel::SCALE_Y}, 2},
    {"scale.x", {Channel::SCALE_X}, 1},
    {"scale.y", {Channel::SCALE_Y}, 1},
    {"rotation", {Channel::ROTATION}, 1},
    {"color", {Channel::COLOR_R, Channel::COLOR_G, Channel::COLOR_B, Channel::COLOR_A}, 4},
    {"color.r", {Channel::COLOR_R}, 1},
    {"color.g", {Channel::COLOR_G}, 1},
    {"color.b", {Channel::COLOR_B}, 1},
    {"alpha", {Channel::COLOR_A}, 1},
    {"groupAlpha", {Channel::GROUP_ALPHA}, 1},
}};

constexpr std::array<std::pair<std::string_view, Ease>, 7> EASES = {{
    {"linear", Ease::LINEAR},
    {"smooth", Ease::SMOOTH},
    {"step", Ease::STEP},
    {"easeIn", Ease::EASE_IN},
    {"easeOut", Ease::EASE_OUT},
    {"easeInOut", Ease::EASE_IN_OUT},
    {"backOut", Ease::BACK_OUT},
}};

// Thrown inside the parser only, to unwind to Parse with the reason.
struct BadClip {
    std::string reason;
};

// Being noreturn, it lets callers use a checked pointer right after the test and lets ArgumentText
// end without a return.
[[noreturn]] void Fail(std::string reason) {
    throw BadClip{std::move(reason)};
}

// The check runs on the double, before narrowing to float. isfinite is needed as well as the
// limit, since NaN compares false with 1e9 and would slip past it. Exactly 1e9 is accepted.
float Number(const JsonValue& value, const std::string& what) {
    if (!value.IsNumber()) {
        Fail(what + " is not a number");
    }
    const double number = value.AsDouble();
    if (!std::isfinite(number) || std::fabs(number) > 1e9) {
        Fail(what + " is out of range");
    }
    return static_cast<float>(number);
}

// One number per component: a single number is given to each.
std::array<float, 4> Components(const JsonValue& value, int count, const std::string& what) {
    // For a count of 2, [0.6, 0.8] gives {0.6, 0.8, 0, 0} and a plain 1 gives {1, 1, 1, 1};
    // callers read just the first count entries. A list of any other length fails.
    std::array<float, 4> out{};
    if (const JsonList* list = value.AsList()) {
        if (static_cast<int>(list->Size()) != count) {
            Fail(what + " needs " + std::to_string(count) + " numbers");
        }
        for (int i = 0; i < count; ++i) {
            out[static_cast<std::size_t>(i)] = Number((*list)[static_cast<std::size_t>(i)], what);
        }
        return out;
    }
    out.fill(Number(value, what));
    return out;
}

std::string ArgumentText(const JsonValue& value) {
    if (value.IsNull()) {
        return {};
    }
    if (value.IsString()) {
        return value.AsString();
    }
    // Tested before the general number case, so that a whole number is written from its integer
    // value and not by way of a double.
    if (value.IsInt() || value.IsLong()) {
        return std::to_string(value.AsLong());
    }
    if (value.IsNumber()) {
        std::array<char, 32> buffer{};
        // to_chars gives the shortest text that reads back as the same double, whatever the
        // locale: 0.35 becomes "0.35". It writes no terminator, hence the string built from the
        // pointer range.
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.AsDouble());
        return std::string(buffer.data(), result.ptr);
    }
    if (value.IsBool()) {
        return value.AsBool() ? "true" : "false";
    }
    Fail("an event argument is neither text nor a number");
}

// Appends one track to the clip for each channel of the property, so a single "color" entry in the
// file becomes four. lastTime is carried across calls and only grows.
void ParseTrack(const JsonValue& json, std::size_t index, Engine::AnimationClip& clip, float& lastTime) {
    const std::string where = "track " + std::to_string(index);
    if (!json.IsTable()) {
        Fail(where + " is not an object");
    }
    const JsonValue& pathValue = json.Get("path");
    if (!pathValue.IsNull() && !pathValue.IsString()) {
        Fail(where + ": path is not text");
    }
    const std::string& propertyName = json.Get("property").AsString();
    const Property* property = nullptr;
    for (const Property& p : PROPERTIES) {
        if (p.name == propertyName) {
            property = &p;
        }
    }
    if (property == nullptr) {
        Fail(where + ": unknown property \"" + propertyName + "\"");
    }
    // A value that isn't a list and an empty list fail alike, so every curve built below has at
    // least one keyframe.
    const JsonList* keys = json.Get("keys").AsList();
    if (keys == nullptr || keys->Empty()) {
        Fail(where + ": no keys");
    }
    std::array<std::vector<Engine::AnimationCurve::Keyframe>, 4> curves;
    for (std::size_t k = 0; k < keys->Size(); ++k) {
        const JsonValue& key = (*keys)[k];
        const std::string what = where + " key " + std::to_string(k);
        if (!key.IsTable()) {
            Fail(what + " is not an object");
        }
        const float time = Number(key.Get("time"), what + " time");
        if (time < 0.0f) {
            Fail(what + " time is negative");
        }
        // The order of key times isn't checked here, so the latest time is taken as a maximum and
        // not from the last key.
        lastTime = std::max(lastTime, time);
        const std::array<float, 4> values = Components(key.Get("value"), property->count, what + " value");
        std::array<float, 4> in{};
        std::array<float, 4> out{};
        // A tangent that is absent stays zero, also when the key gives just the other one.
        const bool hasIn = key.Contains("inTangent");
        const bool hasOut = key.Contains("outTangent");
        if (hasIn) {
            in = Components(key.Get("inTangent"), property->count, what + " inTangent");
        }
        if (hasOut) {
            out = Components(key.Get("outTangent"), property->count, what + " outTangent");
        }
        Ease ease = hasIn || hasOut ? Ease::SMOOTH : Ease::LINEAR;
        // An explicit ease overrides the default even on a key with tangents. A misspelt or
        // non-text ease fails the clip instead of falling back to that default.
        if (const JsonValue* easeValue = key.Find("ease")) {
            bool known = false;
            for (const auto& [name, kind] : EASES) {
                if (easeValue->IsString() && easeValue->AsString() == name) {
                    ease = kind;
                    known = true;
                }
            }
            if (!known) {
                Fail(what + ": unknown ease");
            }
        }
        // Splits the key by component: scale [0.6, 0.8] at 0.35 puts 0.6 into curve 0 and 0.8 into
        // curve 1, both with the same time and ease.
        for (int c = 0; c < property->count; ++c) {
            const auto i = static_cast<std::size_t>(c);
            curves[i].push_back({time, values[i], in[i], out[i], ease});
        }
    }
    for (int c = 0; c < property->count; ++c) {
        const auto i = static_cast<std::size_t>(c);
        clip.tracks.push_back(
            {pathValue.AsString(), property->channels[i], Engine::AnimationCurve(std::move(curves[i]))});
    }
}

// Runs only under Parse's try block, since failures leave it as BadClip. The name argument is the
// fallback for a clip that doesn't name itself.
Engine::AnimationClip ParseClip(std::string_view text, std::string_view name) {
    bool success = false;
    const JsonValue root = JSON::JsonDecode(text, success);
    if (!success || !root.IsTable()) {
        Fail("not a JSON object");
    }
    Engine::AnimationClip clip;
    clip.name = root.Get("name").AsString(name);
    const JsonValue& loop = root.Get("loop");
    // Strict on type: 1 or "true" is rejected, while null counts as false.
    if (!loop.IsNull() && !loop.IsBool()) {
        Fail("loop is not true or false");
    }
    clip.loop = loop.AsBool(false);

    // Starting at zero gives a clip with neither keys nor events a default length of 0.
    float lastTime = 0.0f;
    if (const JsonValue* tracks = root.Find("tracks")) {
        const JsonList* list = tracks->AsList();
        if (list == nullptr) {
            Fail("tracks is not a list");
        }
        for (std::size_t i = 0; i < list->Size(); ++i) {
            ParseTrack((*list)[i], i, clip, lastTime);
        }
    }
    if (const JsonValue* events = root.Find("events")) {
        const JsonList* list = events->AsList();
        if (list == nullptr) {
            Fail("events is not a list");
        }
        for (std::size_t i = 0; i < list->Size(); ++i) {
            const JsonValue& event = (*list)[i];
            const std::string what = "event " + std::to_string(i);
            if (!event.IsTable()) {
                Fail(what + " is not an object");
            }
            const float time = Number(event.Get("time"), what + " time");
            if (time < 0.0f) {
                Fail(what + " time is negative");
            }
            const std::string& method = event.Get("method").AsString();
            if (method.empty()) {
                Fail(what + " names no method");
            }
            lastTime = std::max(lastTime, time);
            clip.events.push_back({time, method, ArgumentText(event.Get("argument"))});
        }
        // Done once, after the whole list is in, so the file may list its events in any order.
        clip.SortEvents();
    }
    // A given length wins over the gathered time, even when it is shorter: 0.2 with a last key at
    // 0.35 stays 0.2. Zero is allowed.
    if (const JsonValue* length = root.Find("length")) {
        clip.length = Number(*length, "length");
        if (clip.length < 0.0f) {
            Fail("length is negative");
        }
    } else {
        clip.length = lastTime;
    }
    return clip;
}

// "anim/Popup_Intro" gives "Popup_Intro"; a path without a slash comes back whole. The result is a
// view into path and lives no longer than its text.
std::string_view FileName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

void AnimationClipLoader::Install() {
    Engine::AnimationClips::SetLoader(&AnimationClipLoader::Load);
}

// Both failures, a missing file and a bad clip, are logged with the path and end in nullopt, so a
// caller needn't log them again.
std::optional<Engine::AnimationClip> AnimationClipLoader::Load(std::string_view path) {
    const std::optional<std::string> text = Engine::Resources::LoadText(path);
    if (!text) {
        Engine::Log::Error("Animation clip " + std::string(path) + ": no such file");
        return std::nullopt;
    }
    std::string error;
    std::optional<Engine::AnimationClip> clip = Parse(*text, FileName(path), &error);
    if (!clip) {
        Engine::Log::Error("Animation clip " + std::string(path) + ": " + error);
    }
    return clip;
}

std::optional<Engine::AnimationClip> AnimationClipLoader::Parse(std::string_view json, std::string_view name,
                                                                std::string* error) {
    // Catches BadClip alone; other exceptions, such as a failed allocation, pass through. On
    // success error is left untouched, so the result and not the string tells whether parsing
    // worked.
    try {
        return ParseClip(json, name);
    } catch (const BadClip& bad) {
        if (error != nullptr) {
            *error = bad.reason;
        }
        return std::nullopt;
    }
}

} // namespace Core::Utils
