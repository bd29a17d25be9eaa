#pragma once

#include "engine/anim/AnimationCurve.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// One animation as data: what an animator state plays. Clips come from files under resources/ (a
// loader installed by the game turns them into this; see AnimationClips) or are made in code.
struct AnimationClip {
    // What a track drives on its target object. Position is the RectTransform's anchored position
    // (the pivot's offset from where its anchors put it), so one clip lands a rectangle in the same
    // place under any parent, whatever the parent's pivot; rotation is degrees about z, colour is the
    // Graphic's own colour (COLOR_A is its alpha) and GROUP_ALPHA the CanvasGroup's alpha.
    enum class Channel {
        POSITION_X,
        POSITION_Y,
        SCALE_X,
        SCALE_Y,
        ROTATION,
        COLOR_R,
        COLOR_G,
        COLOR_B,
        COLOR_A,
        GROUP_ALPHA
    };

    struct Track {
        // The target below the animated object by a relative path of names ("Panel/Title"); empty is
        // the animated object itself.
        std::string path;
        Channel channel = Channel::POSITION_X;
        AnimationCurve curve;
    };

    // Calls the method of that name on the animated object's receivers when the clip's time reaches
    // time (see AnimationEvents).
    struct Event {
        float time = 0.0f;
        std::string method;
        // Empty when the event has none.
        std::string argument;
    };

    std::string name;
    // Seconds; 0 is a clip that is over as soon as it starts.
    float length = 0.0f;
    bool loop = false;
    std::vector<Track> tracks;
    // Kept in time order by SortEvents.
    std::vector<Event> events;

    void SortEvents();

    // "position.x", "scale.y", "rotation", "color.r", "alpha" (COLOR_A), "groupAlpha".
    static std::optional<Channel> ChannelFromName(std::string_view name);
    static std::string_view ChannelName(Channel channel);
};

} // namespace Engine
