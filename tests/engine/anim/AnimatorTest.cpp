/*
 * Plays animation clips on an Animator and checks the poses, events, completions and state changes
 * that result. Clips are built in code by MakeClip and Linear, added as named states, started with
 * Play and advanced by running world frames of 0.1 s. The first frame after Play shows the start
 * pose without advancing, so n frames move a clip by n - 1 steps; many of the frame counts below
 * rest on this. Listener collects event arguments and can run an extra action from inside the
 * handler.
 */
#include "tests/support/LogCapture.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Messages.h"
#include "engine/TestWorld.h"
#include "engine/Time.h"
#include "engine/anim/AnimationClips.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

using Channel = AnimationClip::Channel;

std::shared_ptr<const AnimationClip> MakeClip(float length, bool loop,
                                              std::vector<AnimationClip::Track> tracks,
                                              std::vector<AnimationClip::Event> events = {}) {
    AnimationClip clip;
    clip.name = "clip";
    clip.length = length;
    clip.loop = loop;
    clip.tracks = std::move(tracks);
    clip.events = std::move(events);
    // Callers may list events in any order, so they are sorted before the clip becomes const and
    // can be shared between animators.
    clip.SortEvents();
    return std::make_shared<const AnimationClip>(std::move(clip));
}

// An empty path targets the animator's own object; a name such as "Icon" targets a child.
AnimationClip::Track Linear(std::string path, Channel channel, float from, float to, float length) {
    return {std::move(path), channel, AnimationCurve::Linear(0.0f, from, length, to)};
}

class Listener : public Behaviour {
public:
    std::vector<std::string> m_heard;
    std::function<void(const std::string&)> m_also;

protected:
    void OnCreated() override {
        AnimationEvents::Register(this, "Hit", [this](const std::string& argument) {
            // Recorded before the extra action runs, so the argument is kept even when that action
            // replays or destroys the animator.
            m_heard.push_back(argument);
            if (m_also) {
                m_also(argument);
            }
        });
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    // A tenth of a second a frame keeps the arithmetic readable.
    TestWorld m_world{0.1};
    LogCapture m_log;
    // Members are built in the order they are declared, so the world must stay above the objects
    // created here. It is also destroyed after the other members.
    RectTransform* m_rect = RectTransform::Create("Panel");
    Animator* m_animator = m_rect->GetGameObject()->AddComponent<Animator>();
};

TEST_F(AnimatorTest, PlayShowsTheStartThenAdvancesToTheEndAndCompletes) {
    m_animator->AddState("Slide",
                         MakeClip(0.4f, false, {Linear("", Channel::POSITION_X, 0.0f, 40.0f, 0.4f)}));
    std::vector<std::string> completed;
    m_animator->SetCompletedHandler([&](const std::string& name) { completed.push_back(name); });

    m_animator->Play("Slide", 0.5f);
    // The state is current at once; the pose comes with the next animation stage.
    EXPECT_TRUE(m_animator->IsInState("Slide"));
    EXPECT_EQ(m_animator->GetCurrentStateName(), "Slide");
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, 0.5f);
    // Play starts halfway, at 0.2 s of 0.4 s, and this frame only shows that pose: half of 40 is
    // 20. The next frame reaches 0.3 s, or 30.
    m_world.RunFrames(1);
    EXPECT_FLOAT_EQ(m_rect->GetLocalPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, 0.5f);

    m_world.RunFrames(1);
    EXPECT_NEAR(m_rect->GetLocalPosition().x, 30.0f, 1e-3f);
    EXPECT_FALSE(m_animator->IsCurrentStateComplete());
    m_world.RunFrames(2);
    EXPECT_TRUE(m_animator->IsCurrentStateComplete());
    EXPECT_EQ(completed, (std::vector<std::string>{"Slide"}));
    // Over: the last pose holds and the normalised time keeps growing past 1.
    m_world.RunFrames(3);
    EXPECT_FLOAT_EQ(m_rect->GetLocalPosition().x, 40.0f);
    EXPECT_GT(m_animator->GetCurrentStateInfo().normalizedTime, 1.5f);
    // The handler runs once when the end is reached, not again on the later frames that hold the
    // last pose.
    EXPECT_EQ(completed.size(), 1u);
    // A finished state goes on writing its position, so the last write belongs to the current
    // frame.
    EXPECT_EQ(m_animator->LastOwnPositionWriteFrame(), Time::FrameCount());
}

// A position track moves the rectangle from where its anchors put it: a rectangle that fills a parent
// pivoted at its lower-left corner (as a root canvas is) comes to rest over that parent, and each
// play starts from the clip's own values, not from where the last state left it.
TEST_F(AnimatorTest, PositionTracksOffsetTheRectangleFromItsAnchorsUnderAnyParent) {
    RectTransform* canvas = RectTransform::Create("Canvas");
    // With the pivot at the lower-left corner the canvas spans 0 to 1080 and 0 to 1920 from its
    // own origin, so a screen at rest has the same corners.
    canvas->SetPivot(Vector2::Zero());
    canvas->SetSizeDelta({1080.0f, 1920.0f});
    RectTransform* screen = RectTransform::Create("Screen", canvas->GetGameObject());
    screen->Stretch();
    auto* animator = screen->GetGameObject()->AddComponent<Animator>();
    animator->AddState("In", MakeClip(0.2f, false, {Linear("", Channel::POSITION_X, 1080.0f, 0.0f, 0.2f)}));
    animator->AddState("Out", MakeClip(0.2f, false, {Linear("", Channel::POSITION_X, 0.0f, -1080.0f, 0.2f)}));
    const auto expectOver = [&](float x) {
        // Corner 0 is the lower left and corner 2 the upper right, so both the place and the size
        // of the screen are checked.
        const auto corners = screen->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, x, 1e-3f);
        EXPECT_NEAR(corners[0].y, 0.0f, 1e-3f);
        EXPECT_NEAR(corners[2].x, x + 1080.0f, 1e-3f);
        EXPECT_NEAR(corners[2].y, 1920.0f, 1e-3f);
    };
    // The second round starts with the screen left at -1080 by "Out". If the track were added to
    // that position, "In" would begin at 0 instead of 1080.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        animator->Play("In");
        m_world.RunFrames(1);
        expectOver(1080.0f);
        // The clip needs two steps to reach 0.2 s; the third shows that the end pose holds.
        m_world.RunFrames(3);
        expectOver(0.0f);
        animator->Play("Out");
        m_world.RunFrames(4);
        expectOver(-1080.0f);
    }
}

TEST_F(AnimatorTest, TracksDriveScaleRotationColourAndGroupAlphaOfChildren) {
    auto* icon = RectTransform::Create("Icon", m_rect->GetGameObject());
    struct Tint : Graphic {};
    auto* graphic = icon->GetGameObject()->AddComponent<Tint>();
    auto* group = m_rect->GetGameObject()->AddComponent<CanvasGroup>();
    m_animator->AddState("Pop", MakeClip(1.0f, false,
                                         {Linear("Icon", Channel::SCALE_X, 0.0f, 2.0f, 1.0f),
                                          Linear("Icon", Channel::SCALE_Y, 0.0f, 4.0f, 1.0f),
                                          Linear("Icon", Channel::ROTATION, 0.0f, 90.0f, 1.0f),
                                          Linear("Icon", Channel::COLOR_A, 1.0f, 0.0f, 1.0f),
                                          Linear("", Channel::GROUP_ALPHA, 0.0f, 1.0f, 1.0f),
                                          Linear("Missing", Channel::ROTATION, 0.0f, 1.0f, 1.0f)}));
    graphic->SetColor(ColorF(0.2f, 0.4f, 0.6f, 1.0f));
    m_animator->Play("Pop");
    // Six frames make five steps of 0.1 s. Halfway through, the scales are 2 * 0.5 = 1 and 4 * 0.5
    // = 2, and the rotation is 90 * 0.5 = 45.
    m_world.RunFrames(6); // 0.5 s in
    EXPECT_NEAR(icon->GetLocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(icon->GetLocalScale().y, 2.0f, 1e-4f);
    EXPECT_NEAR(icon->GetLocalRotation(), 45.0f, 1e-3f);
    EXPECT_NEAR(graphic->GetAlpha(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(graphic->GetColor().g, 0.4f); // unkeyed components stay
    EXPECT_NEAR(group->GetAlpha(), 0.5f, 1e-4f);
    // A track whose target is missing is skipped (with a warning).
    EXPECT_EQ(m_log.Errors().size(), 0u);
    // None of these tracks drives a position, so no write is recorded and the value stays at -1.
    EXPECT_EQ(m_animator->LastOwnPositionWriteFrame(), -1);
}

TEST_F(AnimatorTest, EventsFireOnceAtTheirTimeAndOncePerLoop) {
    auto* listener = m_rect->GetGameObject()->AddComponent<Listener>();
    m_animator->AddState(
        "Once",
        MakeClip(0.5f, false, {}, {{0.0f, "Hit", "start"}, {0.25f, "Hit", "mid"}, {0.5f, "Hit", "end"}}));
    m_animator->AddState("Loop", MakeClip(0.3f, true, {}, {{0.15f, "Hit", "beat"}}));

    m_animator->Play("Once");
    // An event at time 0 fires on the frame that shows the start pose, although no time has passed
    // yet.
    m_world.RunFrames(1);
    EXPECT_EQ(listener->m_heard, (std::vector<std::string>{"start"}));
    // Runs well past the end: the event placed exactly at the clip's length must fire, and holding
    // the last pose must not repeat it.
    m_world.RunFrames(10);
    EXPECT_EQ(listener->m_heard, (std::vector<std::string>{"start", "mid", "end"}));

    listener->m_heard.clear();
    m_animator->Play("Loop");
    m_world.RunFrames(10); // 0.9 s: three loops
    // The beats fall at 0.15, 0.45 and 0.75 s, all within the 0.9 s played.
    EXPECT_EQ(listener->m_heard.size(), 3u);

    // A clip far shorter than a frame (a hundred loops a frame) cannot flood the receivers: at most
    // the rest of one loop, one whole loop and the start of the last.
    listener->m_heard.clear();
    m_animator->AddState("Buzz", MakeClip(0.001f, true, {}, {{0.0005f, "Hit", "buzz"}}));
    m_animator->Play("Buzz");
    m_world.RunFrames(2);
    // Two frames cover one step of 0.1 s, or a hundred loops of 0.001 s, yet at most three events
    // may arrive.
    EXPECT_GE(listener->m_heard.size(), 2u);
    EXPECT_LE(listener->m_heard.size(), 3u);
}

TEST_F(AnimatorTest, AHandlerMayReplayOrDestroyTheAnimator) {
    auto* listener = m_rect->GetGameObject()->AddComponent<Listener>();
    // Both events share one time, so they fall due in the same step and a handler for the first
    // can act before the second is sent.
    m_animator->AddState("A", MakeClip(1.0f, false, {}, {{0.1f, "Hit", "a1"}, {0.1f, "Hit", "a2"}}));
    m_animator->AddState("B", MakeClip(1.0f, false, {}, {{0.0f, "Hit", "b"}}));
    listener->m_also = [this](const std::string& argument) {
        if (argument == "a1") {
            m_animator->Play("B");
        }
    };
    m_animator->Play("A");
    // The first frame shows A's start, the second reaches 0.1 s and sends a1, whose handler plays
    // B. B's event at time 0 then comes with the third.
    m_world.RunFrames(3);
    // a2 belonged to the state that was left.
    EXPECT_EQ(listener->m_heard, (std::vector<std::string>{"a1", "b"}));

    // The raw pointer dangles once the handler has destroyed the component. This reference turns
    // false instead, so it can still be tested.
    Ref<Animator> animator(m_animator);
    listener->m_heard.clear();
    listener->m_also = [this](const std::string&) { Object::DestroyImmediate(m_animator); };
    m_animator->Play("A");
    m_world.RunFrames(3);
    EXPECT_FALSE(animator);
    // The second event at the same time must not be sent after its animator is gone.
    EXPECT_EQ(listener->m_heard, (std::vector<std::string>{"a1"}));
}

TEST_F(AnimatorTest, AnEventNobodyOnTheObjectHandlesGoesByMessages) {
    struct Bridge : Behaviour {
        std::string m_got;
        void OnCreated() override {
            // Registers with Messages and not with AnimationEvents, so the event finds no handler
            // of its own kind on the object and has to take the other route.
            Messages::Register(this, "Sparkle", [this](const std::string& a) { m_got = a; });
        }
    };
    auto* bridge = m_rect->GetGameObject()->AddComponent<Bridge>();
    m_animator->AddState("S", MakeClip(0.2f, false, {}, {{0.1f, "Sparkle", "gold"}}));
    m_animator->Play("S");
    m_world.RunFrames(3);
    EXPECT_EQ(bridge->m_got, "gold");
}

TEST_F(AnimatorTest, UnscaledClipsRunAtTimeScaleZeroAndScaledOnesWait) {
    auto* other = RectTransform::Create("Other");
    auto* scaled = other->GetGameObject()->AddComponent<Animator>();
    // Both animators share this one clip; the playing time belongs to each animator, so one can
    // move while the other waits.
    const auto clip = MakeClip(1.0f, false, {Linear("", Channel::POSITION_Y, 0.0f, 10.0f, 1.0f)});
    m_animator->AddState("Move", clip);
    scaled->AddState("Move", clip);
    m_animator->SetUpdateMode(Animator::UpdateMode::UNSCALED_TIME);
    m_animator->Play("Move");
    scaled->Play("Move");
    Time::SetTimeScale(0.0f);
    // Five steps of unscaled time give 0.5 s, half of the way to 10. The scaled animator shows its
    // start pose and stays there.
    m_world.RunFrames(6);
    EXPECT_NEAR(m_rect->GetLocalPosition().y, 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(other->GetLocalPosition().y, 0.0f);

    // Speeds multiply: the animator's and the state's.
    Time::SetTimeScale(1.0f);
    // The two speeds give 2 * 0.5 = 1, so 0.2 s of frames moves the clip 0.2 s, to 2. With only
    // one of them applied the result would be 4 or 1.
    scaled->SetSpeed(2.0f);
    scaled->SetStateSpeed("Move", 0.5f);
    m_world.RunFrames(2);
    EXPECT_NEAR(other->GetLocalPosition().y, 2.0f, 1e-3f);
}

TEST_F(AnimatorTest, ZeroLengthAndMissingClipsAreOverAtOnce) {
    m_animator->AddState("Snap", MakeClip(0.0f, false, {Linear("", Channel::POSITION_X, 7.0f, 7.0f, 0.0f)}));
    // This loader finds nothing, so adding "Ghost" by clip name logs an error. The state is still
    // added and can be played without a clip.
    AnimationClips::SetLoader([](std::string_view) { return std::nullopt; });
    m_animator->AddState("Ghost", "anim/NoSuchClip");
    EXPECT_TRUE(m_log.HasError("anim/NoSuchClip"));
    int completions = 0;
    m_animator->SetCompletedHandler([&](const std::string&) { ++completions; });
    for (const char* state : {"Snap", "Ghost"}) {
        SCOPED_TRACE(state);
        // Reset before Play so that the count covers a completion raised by Play itself as well as
        // one from the frames after it.
        completions = 0;
        m_animator->Play(state);
        const AnimatorStateInfo info = m_animator->GetCurrentStateInfo();
        // Read before a frame has run: with no length to divide by, the state reports 1 and counts
        // as complete from the start.
        EXPECT_FLOAT_EQ(info.normalizedTime, 1.0f);
        EXPECT_FLOAT_EQ(info.length, 0.0f);
        EXPECT_TRUE(m_animator->IsCurrentStateComplete());
        m_world.RunFrames(3);
        EXPECT_EQ(completions, 1);
    }
    EXPECT_EQ(m_animator->GetCurrentStateInfo().clipCount, 0);
    // "Ghost" has no tracks, so the position that "Snap" wrote is left in place.
    EXPECT_FLOAT_EQ(m_rect->GetLocalPosition().x, 7.0f);
    // The loader is set through a static call and would outlast this test, so it is removed again.
    AnimationClips::SetLoader(nullptr);
}

TEST_F(AnimatorTest, NextStatesTriggersDefaultsAndUnknownNames) {
    m_animator->AddState("Intro", MakeClip(0.2f, false, {}));
    m_animator->AddState("Idle", MakeClip(1.0f, true, {}));
    m_animator->AddState("Outro", MakeClip(0.2f, false, {}));
    m_animator->SetNextState("Intro", "Idle");
    m_animator->AddTransition("Idle", "Leave", "Outro");
    m_animator->SetDefaultState("Intro");
    // Naming a default state does not enter it; that happens on the first frame.
    EXPECT_FALSE(m_animator->GetCurrentStateInfo().IsValid());

    m_world.RunFrames(1);
    EXPECT_TRUE(m_animator->IsInState("Intro"));
    // Two steps bring "Intro" to its end at 0.2 s; by the third it has passed on to "Idle" without
    // a call to Play.
    m_world.RunFrames(3);
    EXPECT_TRUE(m_animator->IsInState("Idle"));
    m_animator->SetTrigger("Leave");
    m_world.RunFrames(1);
    EXPECT_TRUE(m_animator->IsInState("Outro"));
    // Taking the transition uses the trigger up, so it cannot fire a second one later.
    EXPECT_FALSE(m_animator->IsTriggerSet("Leave"));

    // An unknown name leaves the current state as it was.
    m_animator->Play("Nope");
    EXPECT_TRUE(m_animator->IsInState("Outro"));
    EXPECT_EQ(m_animator->GetCurrentStateInfo().nameHash, Animator::StringToHash("Outro"));
    EXPECT_NE(Animator::StringToHash("Intro"), Animator::StringToHash("Outro"));

    // Disabled, nothing advances; Update steps it by hand.
    m_animator->Play("Idle");
    m_animator->SetEnabled(false);
    m_world.RunFrames(4);
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, 0.0f);
    // Works while the component is disabled and advances by the full amount given: 0.25 s of a 1 s
    // clip is 0.25, with no first call spent on the start pose.
    m_animator->Update(0.25f);
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, 0.25f);
}

} // namespace
