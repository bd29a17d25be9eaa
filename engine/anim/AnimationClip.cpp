/*
 * Puts a clip's events in time order and translates channels to and from their text names. Both
 * directions of the translation search the same table, so a name that is written can be read back.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Engine {
namespace {

constexpr std::array<std::pair<std::string_view, AnimationClip::Channel>, 10> CHANNEL_NAMES = {{
    {"position.x", AnimationClip::Channel::POSITION_X},
    {"position.y", AnimationClip::Channel::POSITION_Y},
    {"scale.x", AnimationClip::Channel::SCALE_X},
    {"scale.y", AnimationClip::Channel::SCALE_Y},
    {"rotation", AnimationClip::Channel::ROTATION},
    {"color.r", AnimationClip::Channel::COLOR_R},
    {"color.g", AnimationClip::Channel::COLOR_G},
    {"color.b", AnimationClip::Channel::COLOR_B},
    {"alpha", AnimationClip::Channel::COLOR_A},
    {"groupAlpha", AnimationClip::Channel::GROUP_ALPHA},
}};

} // namespace

void AnimationClip::SortEvents() {
    // Insertion sort: stable and in place (no temporary buffer), and clips hold a few events.
    for (std::size_t i = 1; i < events.size(); ++i) {
        // Finds the first already sorted event that is strictly later, so events at equal times
        // keep the order they were added in. With times 1, 3, 2 the last pass stops at 3, and the
        // rotation moves 2 in front of it.
        const auto at = std::upper_bound(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(i),
                                         events[i].time, [](float t, const Event& e) { return t < e.time; });
        std::rotate(at, events.begin() + static_cast<std::ptrdiff_t>(i),
                    events.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

std::optional<AnimationClip::Channel> AnimationClip::ChannelFromName(std::string_view name) {
    // Second spelling, accepted on input only: ChannelName gives "alpha" for this channel.
    if (name == "color.a") {
        return Channel::COLOR_A;
    }
    for (const auto& [text, channel] : CHANNEL_NAMES) {
        if (text == name) {
            return channel;
        }
    }
    return std::nullopt;
}

std::string_view AnimationClip::ChannelName(Channel channel) {
    for (const auto& [text, value] : CHANNEL_NAMES) {
        if (value == channel) {
            return text;
        }
    }
    // Reached only by a value without a row in the table.
    return {};
}

} // namespace Engine
