/*
 * Checks how a UI animator plays named states on an engine animator and reports their end through
 * a single pending callback. A request is taken up in the next frame, the state then runs, and a
 * later frame finds it over and calls back, so exact frame counts matter here. The tests cover
 * what may disturb that path: a second play, a play from inside a callback, a hidden object, a
 * state that loops or has no length, and an early finish from a clip event. Callbacks of screen
 * transitions get special care, since the screen stack waits for them.
 */
#include "shell/UIAnimator.h"

#include "core/SingletonRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TestWorld.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/storage/Paths.h"
#include "engine/ui/RectTransform.h"
#include "shell/AudioManager.h"
#include "shell/AudioManagerTemplate.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Engine::AnimationClip;
using Engine::AnimationCurve;
using Engine::Vector2;
using UI::UIAnimator;
using Type = UIAnimator::ScreenTransitionType;

namespace {

std::shared_ptr<const AnimationClip> Clip(float length, bool loop,
                                          std::vector<AnimationClip::Event> events = {}) {
    AnimationClip clip;
    clip.length = length;
    clip.loop = loop;
    // Moves the object 100 to the right over its length (a relative state adds where it began).
    clip.tracks.push_back(
        {"", AnimationClip::Channel::POSITION_X, AnimationCurve::Linear(0.0f, 0.0f, length, 100.0f)});
    clip.events = std::move(events);
    return std::make_shared<const AnimationClip>(std::move(clip));
}

UIAnimator::UIAnimState State(std::string name) {
    UIAnimator::UIAnimState state;
    state.animationName = std::move(name);
    return state;
}

// One panel with an animator and a UI animator; a tenth of a second a frame. A 0.3 s state played
// between frames is taken up in the next frame and reported finished in the fifth.
class UIAnimatorTest : public ::testing::Test {
protected:
    UIAnimatorTest() {
        m_animator->AddState("Intro", Clip(0.3f, false));
        m_animator->AddState("Outro", Clip(0.3f, false));
        m_animator->AddState("Loop", Clip(0.3f, true));
        m_animator->AddState("Snap", Clip(0.0f, false));
        m_animator->AddState("Ping", Clip(0.3f, false, {{0.1f, "AnimationFinished", ""}}));
        // The order matters: the tests reach entries by index, with Intro at 0, Outro at 1 and
        // Ping at 4.
        for (const char* name : {"Intro", "Outro", "Loop", "Snap", "Ping"}) {
            m_ui->GetAnimationList().push_back(State(name));
        }
        m_ui->SetupStateChangedCallback([this](const std::string& name, bool started) {
            // A start is noted as "Intro+" and an end as "Intro-", which puts both in one ordered
            // list.
            m_changes.push_back(name + (started ? "+" : "-"));
        });
    }

    // The callback keeps a reference, so the counter has to exist for as long as the callback can
    // still run.
    std::function<void()> Count(int& counter) {
        return [&counter] { ++counter; };
    }

    // Members are built in order of declaration: the world must come before the panel, and the
    // panel before its two components.
    Engine::TestWorld m_world{0.1};
    Engine::RectTransform* m_rect = Engine::RectTransform::Create("Panel");
    Engine::Animator* m_animator = m_rect->GetGameObject()->AddComponent<Engine::Animator>();
    UIAnimator* m_ui = m_rect->GetGameObject()->AddComponent<UIAnimator>();
    std::vector<std::string> m_changes;
};

TEST_F(UIAnimatorTest, AStateFinishesOnceAndReportsItsStartAndEnd) {
    int done = 0;
    m_ui->PlayAnimation("Intro", Count(done), 0.0f, false);
    EXPECT_EQ(m_changes, (std::vector<std::string>{"Intro+"}));
    m_world.RunFrames(1);
    EXPECT_EQ(m_ui->GetCurrentAnim(), "Intro");
    // The first frame takes the state up at time 0 and the next three bring it to 0.3 s. The end
    // is noticed only in the fifth.
    m_world.RunFrames(3);
    EXPECT_EQ(done, 0);
    m_world.RunFrames(1);
    EXPECT_EQ(done, 1);
    m_world.RunFrames(5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(m_changes, (std::vector<std::string>{"Intro+", "Intro-"}));
}

TEST_F(UIAnimatorTest, UnknownNamesFinishAtOnceAndInactiveObjectsDropTheRequest) {
    int unknown = 0;
    // There is nothing to wait for, so the callback runs inside the call. A caller that waits for
    // it would otherwise hang.
    m_ui->PlayAnimation("Nope", Count(unknown), 0.0f, false);
    EXPECT_EQ(unknown, 1);
    int transition = 0;
    // No entry in the list is set up for this screen, so the transition counts as finished at
    // once.
    m_ui->TransitionToScreen(ScreenID::SHOP_SCREEN, Type::INTRO, Count(transition));
    EXPECT_EQ(transition, 1);

    m_rect->GetGameObject()->SetActive(false);
    int inactive = 0;
    // On an inactive object neither request runs its callback, not even the one with an unknown
    // name, and neither is picked up when the object comes back.
    m_ui->PlayAnimation("Intro", Count(inactive), 0.0f, false);
    m_ui->PlayAnimation("Nope", Count(inactive), 0.0f, false);
    m_rect->GetGameObject()->SetActive(true);
    m_world.RunFrames(10);
    EXPECT_EQ(inactive, 0);
    EXPECT_FALSE(m_animator->IsInState("Intro"));
}

TEST_F(UIAnimatorTest, ASecondPlayReplacesThePendingCallback) {
    int first = 0;
    int second = 0;
    m_ui->PlayAnimation("Intro", Count(first), 0.0f, false);
    m_world.RunFrames(2);
    // There is room for one pending callback. The new request takes the place of the old one,
    // whose callback is dropped without being called.
    m_ui->PlayAnimation("Outro", Count(second), 0.0f, false);
    m_world.RunFrames(10);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(UIAnimatorTest, LoopingAndZeroLengthStatesReportFinished) {
    int loop = 0;
    m_ui->PlayAnimation("Loop", Count(loop), 0.0f, false);
    m_world.RunFrames(4);
    EXPECT_EQ(loop, 0);
    // A looping state has no end, so one full pass counts as finished. Later passes must not call
    // back again.
    m_world.RunFrames(1); // normalised time has reached 1.0
    EXPECT_EQ(loop, 1);
    m_world.RunFrames(10);
    EXPECT_EQ(loop, 1);

    int snap = 0;
    m_ui->PlayAnimation("Snap", Count(snap), 0.0f, false);
    m_world.RunFrames(1); // the frame it is taken up
    EXPECT_EQ(snap, 0);
    // A state of no length still needs two frames: one to take it up and one to find it over.
    m_world.RunFrames(1);
    EXPECT_EQ(snap, 1);
}

TEST_F(UIAnimatorTest, CheckIsPlayingFirstLeavesARunningStateAlone) {
    int first = 0;
    m_ui->PlayAnimation("Intro", Count(first), 0.0f, false);
    m_world.RunFrames(3);
    const float before = m_animator->GetCurrentStateInfo().normalizedTime;
    int again = 0;
    // The state is already running, at about two thirds of its length. The whole request is
    // ignored, callback included, so the first caller still gets its answer and the second gets
    // none.
    m_ui->PlayAnimation("Intro", Count(again), 0.0f, true);
    EXPECT_FLOAT_EQ(m_animator->GetCurrentStateInfo().normalizedTime, before);
    m_world.RunFrames(10);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(again, 0);
}

TEST_F(UIAnimatorTest, ACallbackThatPlaysAgainGetsItsOwnCallback) {
    int second = 0;
    m_ui->PlayAnimation(
        "Intro", [&] { m_ui->PlayAnimation("Outro", Count(second), 0.0f, false); }, 0.0f, false);
    m_world.RunFrames(5);
    EXPECT_TRUE(m_animator->IsInState("Outro"));
    m_world.RunFrames(6);
    EXPECT_EQ(second, 1);

    // A clip event can finish early, and the finish test then has nothing left to call.
    int ping = 0;
    m_ui->PlayAnimation("Ping", Count(ping), 0.0f, false);
    // The second frame brings the clip to 0.1 s, where its event reports the finish ahead of the
    // 0.3 s end.
    m_world.RunFrames(2);
    EXPECT_EQ(ping, 1);
    m_world.RunFrames(6);
    EXPECT_EQ(ping, 1);
}

TEST_F(UIAnimatorTest, RelativeAndFirstPositionModesStartFromWhereTheObjectStood) {
    // Intro adds its movement to where the object stood; Outro blends from there into the animated
    // pose.
    m_ui->GetAnimationList()[0].isPositionRelative = true;
    m_ui->GetAnimationList()[1].overrideFirstPosition = true;
    m_rect->SetLocalPosition({50.0f, 20.0f});
    m_ui->PlayAnimation("Intro", nullptr, 0.0f, false);
    m_world.RunFrames(1);
    EXPECT_EQ(m_rect->GetLocalPosition(), Vector2(50.0f, 20.0f));
    m_world.RunFrames(2);
    // Two of the three steps are done, so the clip gives 100 * 2 / 3 on top of the start at 50,
    // about 116.67.
    EXPECT_NEAR(m_rect->GetLocalPosition().x, 50.0f + 200.0f / 3.0f, 1e-3f);
    // Over: the last pose plus the start, every frame, without creeping further.
    m_world.RunFrames(10);
    EXPECT_NEAR(m_rect->GetLocalPosition().x, 150.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m_rect->GetLocalPosition().y, 20.0f); // not animated, so not offset
    // A disabled animator no longer writes a fresh pose. Adding the start again to a position that
    // already contains it would push the object from 150 to 200.
    m_animator->SetEnabled(false);
    m_world.RunFrames(3);
    EXPECT_NEAR(m_rect->GetLocalPosition().x, 150.0f, 1e-3f);
    m_animator->SetEnabled(true);

    // From 150 towards the animated 0..100: halfway through, the blend of start and pose.
    m_ui->PlayAnimation("Outro", nullptr, 0.0f, false);
    m_world.RunFrames(1); // taken up; t is still 0
    EXPECT_NEAR(m_rect->GetLocalPosition().x, 150.0f, 1e-3f);
    m_world.RunFrames(10);
    // The blend ends on the clip's own last pose. A relative state would have ended at 250.
    EXPECT_NEAR(m_rect->GetLocalPosition().x, 100.0f, 1e-3f);
}

TEST_F(UIAnimatorTest, DisablingKeepsTheStateAndEnablingResumesIt) {
    int done = 0;
    m_ui->PlayAnimation("Intro", Count(done), 0.0f, false);
    m_world.RunFrames(3);
    // The state is hidden with 0.1 s still to run. Ten frames would be more than enough to finish
    // it, so a callback in that time would show that it had gone on while hidden.
    m_rect->GetGameObject()->SetActive(false);
    m_world.RunFrames(10);
    EXPECT_EQ(done, 0);
    m_rect->GetGameObject()->SetActive(true);
    m_world.RunFrames(5);
    EXPECT_EQ(done, 1);

    // Requested, then hidden before the request was taken up: still delivered after the return.
    int hidden = 0;
    m_ui->PlayAnimation("Outro", Count(hidden), 0.0f, false);
    m_rect->GetGameObject()->SetActive(false);
    m_rect->GetGameObject()->SetActive(true);
    m_world.RunFrames(10);
    EXPECT_EQ(hidden, 1);
}

TEST_F(UIAnimatorTest, FollowsTheAnimatorsOwnTransitionsAndFinishesNow) {
    // The animator moves on to Loop by itself when Intro ends. The UI animator has to notice the
    // change, report the end of Intro with its callback, and then report Loop as started.
    m_animator->SetNextState("Intro", "Loop");
    int done = 0;
    m_ui->PlayAnimation("Intro", Count(done), 0.0f, false);
    m_world.RunFrames(6);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(m_ui->GetCurrentAnim(), "Loop");
    EXPECT_EQ(m_changes, (std::vector<std::string>{"Intro+", "Intro-", "Loop+"}));

    // The jump lands near the end of the state whatever its length.
    m_ui->FinishCurrentAnimationNow();
    EXPECT_NEAR(m_animator->GetCurrentStateInfo().normalizedTime, UIAnimator::FINISH_ANIM_STATE_TIME, 1e-5f);
}

TEST_F(UIAnimatorTest, TransitionsAreChosenByScreenAndRole) {
    auto& list = m_ui->GetAnimationList();
    list[0].screenTransitionType = Type::INTRO;
    list[0].toScreenID = ScreenID::SHOP_SCREEN;
    list[1].screenTransitionType = Type::OUTRO;
    list[1].toScreenID = ScreenID::SHOP_SCREEN;
    // Both entries name the same screen, so the role decides between them.
    EXPECT_EQ(m_ui->GetAnimStateFromScreenID(ScreenID::SHOP_SCREEN, Type::OUTRO), &list[1]);
    EXPECT_EQ(m_ui->GetAnimStateFromScreenID(ScreenID::START_SCREEN, Type::OUTRO), nullptr);
    EXPECT_TRUE(m_ui->IsAScreenTransition("Intro"));
    EXPECT_FALSE(m_ui->IsAScreenTransition("Loop"));

    int done = 0;
    m_ui->TransitionToScreen(ScreenID::SHOP_SCREEN, Type::OUTRO, Count(done));
    // The animator is in the new state as soon as the call returns, before any frame has run.
    EXPECT_TRUE(m_animator->IsInState("Outro"));
    m_world.RunFrames(5);
    EXPECT_EQ(done, 1);

    m_ui->AddState("Loop");
    // Loop already has an entry, so adding it again leaves the five as they were.
    EXPECT_EQ(list.size(), 5u);
    m_ui->ChangeAnimaState(4, "Intro");
    // Entry 4 was Ping. With its new name it must not keep a hash that belongs to the old one, so
    // the hash goes back to -1.
    EXPECT_EQ(list[4].animationNameHash, -1);
}

// The screen stack waits on a transition's callback: a play that cuts the transition short reports
// that half finished at once (with a warning) instead of losing it, and its own callback comes when
// its state ends.
TEST_F(UIAnimatorTest, APlayThatCutsATransitionShortReportsTheTransitionFinished) {
    std::vector<std::string> warnings;
    const Engine::Log::Sink previous =
        Engine::Log::SetSink([&warnings](Engine::Log::Level level, const std::string& text) {
            if (level == Engine::Log::Level::WARNING) {
                warnings.push_back(text);
            }
        });
    auto& list = m_ui->GetAnimationList();
    list[0].screenTransitionType = Type::INTRO;
    list[0].toScreenID = ScreenID::SHOP_SCREEN;
    int transition = 0;
    int outro = 0;
    m_ui->TransitionToScreen(ScreenID::SHOP_SCREEN, Type::INTRO, Count(transition));
    m_world.RunFrames(2);
    // The transition's callback starts the next state on the same component, as the stack may.
    m_ui->PlayAnimation(
        "Outro",
        [&] {
            ++outro;
            m_ui->PlayAnimation("Ping", nullptr, 0.0f, false);
        },
        0.0f, false);
    // The cut happens two frames in, well before the end of Intro. The transition's callback has
    // run inside PlayAnimation, while the new one still waits for Outro to end.
    EXPECT_EQ(transition, 1);
    EXPECT_EQ(outro, 0);
    ASSERT_EQ(warnings.size(), 1u);
    // The warning carries the name of the object, so the log shows which panel was cut short.
    EXPECT_NE(warnings[0].find("Panel"), std::string::npos);
    m_world.RunFrames(10);
    EXPECT_EQ(transition, 1);
    EXPECT_EQ(outro, 1);
    // The callback of Outro started Ping, which therefore has to be the current state now.
    EXPECT_EQ(m_ui->GetCurrentAnim(), "Ping");

    // An ordinary callback is replaced without a word, as before.
    int first = 0;
    m_ui->PlayAnimation("Loop", Count(first), 0.0f, false);
    m_ui->PlayAnimation("Outro", nullptr, 0.0f, false);
    m_world.RunFrames(10);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(warnings.size(), 1u);
    // The sink writes to a local vector and must not outlive it.
    Engine::Log::SetSink(previous);
}

TEST(UIAnimatorSoundTest, AStartedStateAndAClipEventPlayTheirSoundsOnTheEffectsChannel) {
    TestSupport::TempDir dir;
    Engine::TestWorld world;
    Core::Utils::SingletonRegistry::ResetAll();
    // The null backend keeps a list of voices that the test can read.
    Engine::Audio::SetBackend(std::make_unique<Engine::NullAudioBackend>());
    // Anything stored during the test goes to the temporary directory.
    Engine::Paths::SetPersistentDataPath(dir.Path());
    Engine::Resources::RegisterTemplate(Core::Audio::AudioManager::TEMPLATE_PATH,
                                        &Core::Audio::AudioManagerTemplate::Build);
    // The template has to be registered before this call, which creates the manager from it.
    Core::Audio::AudioManager::Instantiate();
    Core::Audio::AudioManager* manager = Core::Audio::AudioManager::Instance();
    ASSERT_NE(manager, nullptr);

    auto* object = Engine::RectTransform::Create("Popup")->GetGameObject();
    auto* animator = object->AddComponent<Engine::Animator>();
    // The event's first text selects the action and the second names the sound to play.
    animator->AddState("Intro", Clip(0.3f, false, {{0.1f, "AnimEventPlaySoundEffect", "CoinReceived"}}));
    auto* ui = object->AddComponent<UIAnimator>();
    UIAnimator::UIAnimState intro = State("Intro");
    // The sound is set before the entry goes into the list, because the list stores a copy.
    intro.soundEffect = "MENU_SELECT";
    ui->GetAnimationList().push_back(intro);
    ui->PlayAnimation("Intro", nullptr, 0.0f, false);
    // Long enough to pass the event at 0.1 s, so both sounds have started.
    world.RunSeconds(0.2);

    const auto voices = Engine::Audio::GetNullBackend()->VoicesOfSource(
        manager->GetAudioSourceForChannel(Core::Audio::AudioManager::CHANNEL_SFX)->GetId());
    ASSERT_EQ(voices.size(), 2u);
    // The sound of the state starts with the state itself, before the one from the clip event.
    EXPECT_EQ(voices[0]->clipName, "MENU_SELECT");
    EXPECT_EQ(voices[1]->clipName, "CoinReceived");

    // The backend, the paths and the registry are global, so they are put back for the tests that
    // follow, while the temporary directory still exists.
    Engine::Audio::SetBackend(nullptr);
    Engine::Paths::Reset();
    Core::Utils::SingletonRegistry::ResetAll();
}

} // namespace
