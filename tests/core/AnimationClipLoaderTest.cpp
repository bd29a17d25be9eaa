/*
 * Checks that AnimationClipLoader turns JSON into an engine clip, refuses malformed input with a
 * telling error, and serves the clip files on disk once installed. The first two tests call Parse
 * directly with text; the last one goes through Engine::AnimationClips, which needs Install to
 * have set the loader. That loader is shared state, so it is cleared at the end.
 */
#include "core/AnimationClipLoader.h"

#include "tests/support/LogCapture.h"

#include "engine/Resources.h"
#include "engine/anim/AnimationClips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using Core::Utils::AnimationClipLoader;
using Channel = Engine::AnimationClip::Channel;

TEST(AnimationClipLoaderTest, ReadsTracksKeysEasesAndEvents) {
    // Keys and events are out of time order here, and the loader must sort both. The keys end at
    // 0.5 and the events at 0.75, which makes the length 0.75.
    const char* json = R"({
        "loop": true,
        "tracks": [
            {"path": "Panel/Title", "property": "position", "keys": [
                {"time": 0.5, "value": [10, 20]},
                {"time": 0, "value": [0, -20], "ease": "easeOut"}]},
            {"property": "alpha", "keys": [
                {"time": 0, "value": 0, "outTangent": 4},
                {"time": 0.25, "value": 1}]},
            {"property": "scale", "keys": [{"time": 0, "value": 2}]}
        ],
        "events": [
            {"time": 0.75, "method": "AnimEventHaptic", "argument": 2},
            {"time": 0.1, "method": "AnimEventPlaySoundEffect", "argument": "AUDIO_SFX_CONFIRM"},
            {"time": 0.2, "method": "AnimationFinished"}
        ]})";
    std::string error;
    const auto clip = AnimationClipLoader::Parse(json, "Wobble", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "Wobble");
    EXPECT_TRUE(clip->loop);
    // No length given: the last key or event.
    EXPECT_FLOAT_EQ(clip->length, 0.75f);

    ASSERT_EQ(clip->tracks.size(), 5u); // x, y, alpha, scale x, scale y
    EXPECT_EQ(clip->tracks[0].path, "Panel/Title");
    EXPECT_EQ(clip->tracks[0].channel, Channel::POSITION_X);
    EXPECT_EQ(clip->tracks[1].channel, Channel::POSITION_Y);
    // The y track takes the second number of each pair: -20 from the key at 0 and 20 from the key
    // at 0.5, although the later key is written first.
    EXPECT_FLOAT_EQ(clip->tracks[1].curve.Evaluate(0.0f), -20.0f);
    EXPECT_FLOAT_EQ(clip->tracks[1].curve.Evaluate(0.5f), 20.0f);
    EXPECT_EQ(clip->tracks[1].curve.Keys().front().ease, Engine::AnimationCurve::Ease::EASE_OUT);
    EXPECT_EQ(clip->tracks[2].channel, Channel::COLOR_A);
    // A track without a path gets an empty one.
    EXPECT_EQ(clip->tracks[2].path, "");
    // The key names no ease but has an outTangent, which selects SMOOTH and keeps the tangent of
    // 4.
    EXPECT_EQ(clip->tracks[2].curve.Keys().front().ease, Engine::AnimationCurve::Ease::SMOOTH);
    EXPECT_FLOAT_EQ(clip->tracks[2].curve.Keys().front().outTangent, 4.0f);
    // The scale was given as the single number 2, which fills both axes; index 4 is the y track.
    EXPECT_FLOAT_EQ(clip->tracks[4].curve.Evaluate(0.0f), 2.0f);

    ASSERT_EQ(clip->events.size(), 3u);
    // Sorted by time, the events are the sound at 0.1, AnimationFinished at 0.2 and the haptic at
    // 0.75, which was written first.
    EXPECT_EQ(clip->events[0].method, "AnimEventPlaySoundEffect");
    EXPECT_EQ(clip->events[0].argument, "AUDIO_SFX_CONFIRM");
    // A missing argument becomes empty text, and the number 2 below becomes the text "2".
    EXPECT_EQ(clip->events[1].argument, "");
    EXPECT_EQ(clip->events[2].argument, "2");
}

TEST(AnimationClipLoaderTest, RefusesClipsThatAreNotWellFormed) {
    struct Case {
        const char* json;
        // A fragment that the error text must contain, so that a clip refused for some other
        // reason fails the case.
        const char* reason;
    };
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"length\": ", "not a JSON object"},
        {R"({"length": -1})", "length is negative"},
        {R"({"loop": "yes"})", "loop"},
        {R"({"tracks": [{"property": "wobble", "keys": [{"time": 0, "value": 1}]}]})", "unknown property"},
        {R"({"tracks": [{"property": "position", "keys": [{"time": 0, "value": [1, 2, 3]}]}]})", "needs 2"},
        {R"({"tracks": [{"property": "alpha", "keys": []}]})", "no keys"},
        {R"({"tracks": [{"property": "alpha", "keys": [{"time": -1, "value": 1}]}]})", "negative"},
        {R"({"tracks": [{"property": "alpha", "keys": [{"time": 0, "value": "x"}]}]})", "not a number"},
        {R"({"tracks": [{"property": "alpha", "keys": [{"time": 0, "value": 1, "ease": "wobbly"}]}]})",
         "ease"},
        {R"({"events": [{"time": 0.1}]})", "names no method"},
        {R"({"events": [{"time": 0.1, "method": "M", "argument": [1]}]})", "argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Declared inside the loop so that a message from the previous case cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(AnimationClipLoader::Parse(c.json, "Bad", &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(AnimationClipLoaderTest, EveryShippedClipLoadsThroughTheEngine) {
    // Must exist before the lookups, because the missing clip's error is checked through it at the
    // end.
    LogCapture log;
    AnimationClipLoader::Install();
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Engine::Resources::GetRoot() / "anim")) {
        // Clips are asked for by path without extension, relative to the resource root: a file
        // with the stem Pulse becomes "anim/Pulse".
        const std::string path = "anim/" + entry.path().stem().string();
        SCOPED_TRACE(path);
        const auto clip = Engine::AnimationClips::Get(path);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, entry.path().stem().string());
        EXPECT_GT(clip->length, 0.0f);
        EXPECT_FALSE(clip->tracks.empty());
        ++loaded;
    }
    // The walk above accepts whatever files are there, so a deleted or renamed clip would pass it;
    // these names must exist.
    for (const char* name :
         {"Screen_Intro", "Screen_Outro", "Popup_Intro", "Popup_Outro", "Button_Press", "Pulse"}) {
        EXPECT_TRUE(Engine::AnimationClips::Get(std::string("anim/") + name)) << name;
    }
    EXPECT_TRUE(Engine::AnimationClips::Get("anim/Pulse")->loop);
    // An unknown clip gives an empty result and logs an error that names the path.
    EXPECT_FALSE(Engine::AnimationClips::Get("anim/Missing"));
    EXPECT_TRUE(log.HasError("anim/Missing"));
    EXPECT_GE(loaded, 6);
    // Takes the loader out again so that later tests in the same process do not inherit it.
    Engine::AnimationClips::SetLoader(nullptr);
}
