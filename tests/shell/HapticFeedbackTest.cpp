/*
 * Checks that vibration requests made by the game reach the platform layer as the right operation
 * with the right generator number. Each fixture test boots the game while a recorder collects the
 * platform calls, acts through the manager, an authored component, a delivered message or a
 * simulated tap, and compares the recorded list with the expected one. Since whole lists are
 * compared, a missing, extra or reordered call fails the test. A separate group, which boots no
 * game, checks that the recorder itself holds only calls made during its own lifetime.
 */
#include "core/SaveDataManager.h"
#include "engine/GameObject.h"
#include "engine/Messages.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "platform/NativeHaptics.h"
#include "shell/AnimAudio.h"
#include "shell/HapticFeedbackManager.h"
#include "shell/HapticTrigger.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/RecordingHaptics.h"

#include <gtest/gtest.h>

#include <vector>

using Core::Utils::HapticFeedbackManager;
using Platform::NativeHaptics;
using TestSupport::RecordingHaptics;
using Op = Platform::NativeHaptics::Operation;
using Calls = std::vector<RecordingHaptics::Call>;

namespace {

// The whole game booted, with the platform's haptic calls recorded from the start.
class HapticFeedbackTest : public ::testing::Test {
protected:
    // Booting already makes platform calls, so the recorder must exist by now. A test that wants
    // only its own calls goes through CallsOf.
    HapticFeedbackTest() { m_game.Boot(); }

    // The calls made by f alone.
    template <class F>
    Calls CallsOf(F&& f) {
        // Dropping what came before, boot calls included, lets the expected lists hold nothing but
        // the effect of f.
        m_haptics.Clear();
        f();
        return m_haptics.Calls();
    }
    static HapticFeedbackManager& Manager() { return *HapticFeedbackManager::Instance(); }

    // Declared before the harness because members are built in order and destroyed in reverse: the
    // recorder is there before the boot and outlives the game.
    RecordingHaptics m_haptics;
    TestSupport::GameHarness m_game;
};

TEST_F(HapticFeedbackTest, TheBootMakesTheFiveGeneratorsInOrderWithTheSwitchOn) {
    EXPECT_EQ(m_haptics.Calls(), (Calls{{Op::INSTANTIATE, 0},
                                        {Op::INSTANTIATE, 1},
                                        {Op::INSTANTIATE, 2},
                                        {Op::INSTANTIATE, 3},
                                        {Op::INSTANTIATE, 4}}));
    EXPECT_TRUE(Manager().HapticEnabled());
    // The switch and the device's support are separate answers: here the switch is on although no
    // support is reported, and the generators are still made.
    EXPECT_FALSE(HapticFeedbackManager::DeviceSupportsHaptic());
}

TEST_F(HapticFeedbackTest, GeneratorsReachThePlatformByNumber) {
    using Notice = HapticFeedbackManager::HapticNotifier::Type;
    // One notification generator covers three platform numbers: its own id 4 for success, then 5
    // and 6 for the other types. Only the number sent changes; GetId stays 4.
    const struct {
        Notice type;
        int id;
    } notices[] = {{Notice::SUCCESS, 4}, {Notice::WARNING, 5}, {Notice::FAIL, 6}};
    for (const auto& n : notices) {
        EXPECT_EQ(CallsOf([&] { HapticFeedbackManager::NOTIFICATION_HAPTIC.Trigger(n.type); }),
                  (Calls{{Op::TRIGGER, n.id}}));
        EXPECT_EQ(HapticFeedbackManager::NOTIFICATION_HAPTIC.GetId(), 4);
    }
    // Passing true prepares the generator again straight after firing, so it ends up prepared. The
    // plain Trigger below uses that preparation up and clears the flag.
    EXPECT_EQ(CallsOf([] { HapticFeedbackManager::MEDIUM_IMPACT_HAPTIC.Trigger(true); }),
              (Calls{{Op::TRIGGER, 2}, {Op::PREPARE, 2}}));
    EXPECT_TRUE(HapticFeedbackManager::MEDIUM_IMPACT_HAPTIC.IsPrepared());
    HapticFeedbackManager::MEDIUM_IMPACT_HAPTIC.Trigger();
    EXPECT_FALSE(HapticFeedbackManager::MEDIUM_IMPACT_HAPTIC.IsPrepared());
    // Once released, a generator is made again before its next use.
    HapticFeedbackManager::HEAVY_IMPACT_HAPTIC.Release();
    EXPECT_TRUE(HapticFeedbackManager::HEAVY_IMPACT_HAPTIC.IsReleased());
    // Preparing a released generator costs two platform calls, and the instantiation has to come
    // first.
    EXPECT_EQ(CallsOf([] { HapticFeedbackManager::HEAVY_IMPACT_HAPTIC.Prepare(); }),
              (Calls{{Op::INSTANTIATE, 3}, {Op::PREPARE, 3}}));
}

TEST_F(HapticFeedbackTest, WithTheSwitchOffNothingHappensAndNoFlagChanges) {
    // Prepared while the switch is still on, so that the flag is true and a wrongly handled
    // Trigger or Release below would show as a change.
    HapticFeedbackManager::LIGHT_IMPACT_HAPTIC.Prepare();
    Manager().SetHapticEnable(false);
    const Calls calls = CallsOf([] {
        HapticFeedbackManager::LIGHT_IMPACT_HAPTIC.Trigger();
        HapticFeedbackManager::LIGHT_IMPACT_HAPTIC.Release();
        HapticFeedbackManager::SELECTION_HAPTIC.Prepare();
        HapticFeedbackManager::NOTIFICATION_HAPTIC.Trigger(HapticFeedbackManager::HapticNotifier::Type::FAIL);
    });
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(HapticFeedbackManager::LIGHT_IMPACT_HAPTIC.IsPrepared());
    EXPECT_FALSE(HapticFeedbackManager::LIGHT_IMPACT_HAPTIC.IsReleased());
    EXPECT_FALSE(HapticFeedbackManager::SELECTION_HAPTIC.IsPrepared());
}

TEST_F(HapticFeedbackTest, TheSwitchOutlivesARestartOnlyWhenSaved) {
    // The second argument false changes the switch for this session without saving it, so the next
    // boot comes up with it on again.
    Manager().SetHapticEnable(false, false);
    m_game.Shutdown();
    m_game.Boot();
    EXPECT_TRUE(Manager().HapticEnabled());
    Manager().SetHapticEnable(false);
    // The default passed here is true, so false can only come from a stored value.
    EXPECT_FALSE(Core::Utils::SaveDataManager::GetBool(HapticFeedbackManager::HAPTIC_ENABLED_KEY, true));
    m_game.Shutdown();
    m_game.Boot();
    EXPECT_FALSE(Manager().HapticEnabled());
}

TEST_F(HapticFeedbackTest, AuthoredTriggersFireTheGeneratorOfTheirType) {
    using Type = HapticFeedbackManager::Type;
    // The object's name matters: the messages delivered below are addressed to "Button".
    auto* object = Engine::GameObject::Create("Button");
    auto* trigger = object->AddComponent<HapticTrigger>();
    auto* anim = object->AddComponent<Core::Utils::AnimAudio>();
    EXPECT_EQ(CallsOf([&] {
                  trigger->TriggerLightImpactHapticFeedback(Type::SELECTION);
                  trigger->TriggerLightImpactHapticFeedback(Type::HEAVY_IMPACT);
                  // A number outside the known types makes no call, and neither do -1 and the
                  // unknown name "LOUD" below. Nine requests therefore leave six recorded calls. A
                  // message may give the type by name or as digits: "MEDIUM_IMPACT" fires 2 and
                  // "0" fires 0.
                  trigger->TriggerLightImpactHapticFeedback(static_cast<Type>(7));
                  trigger->TriggerHapticNotification(HapticFeedbackManager::HapticNotifier::Type::WARNING);
                  anim->AnimEventHaptic(Type::LIGHT_IMPACT);
                  anim->AnimEventHaptic(static_cast<Type>(-1));
                  Engine::Messages::Deliver("Button", "AnimEventHaptic", "MEDIUM_IMPACT");
                  Engine::Messages::Deliver("Button", "AnimEventHaptic", "0");
                  Engine::Messages::Deliver("Button", "AnimEventHaptic", "LOUD");
              }),
              (Calls{{Op::TRIGGER, 0},
                     {Op::TRIGGER, 3},
                     {Op::TRIGGER, 5},
                     {Op::TRIGGER, 1},
                     {Op::TRIGGER, 2},
                     {Op::TRIGGER, 0}}));
}

TEST_F(HapticFeedbackTest, ATapOnAControlTicksUnlessItIsExemptOrNotAControl) {
    Engine::Screen::SetSize(1080, 1920);
    auto* canvas =
        Engine::RectTransform::Create("TapCanvas")->GetGameObject()->AddComponent<Engine::Canvas>();
    // With anchors and pivot at zero, the position is the box's corner nearest the origin. The
    // boxes span x 100 to 300, 400 to 600 and 700 to 900, so they don't overlap and all fit in the
    // 1080 wide screen.
    const auto box = [canvas](const char* name, float x) {
        Engine::RectTransform* rect = Engine::RectTransform::Create(name, canvas->GetGameObject());
        rect->SetAnchors(Engine::Vector2::Zero(), Engine::Vector2::Zero());
        rect->SetPivot(Engine::Vector2::Zero());
        rect->SetAnchoredPosition({x, 100});
        rect->SetSizeDelta({200, 200});
        rect->GetGameObject()->AddComponent<Engine::Image>();
        return rect;
    };
    Engine::RectTransform* button = box("Button", 100);
    button->GetGameObject()->AddComponent<Engine::Button>();
    Engine::RectTransform* exempt = box("Exempt", 400);
    exempt->GetGameObject()->AddComponent<Engine::Button>();
    // This box differs from the first only in its tag, so the tag alone accounts for its silence.
    // The picture has no Button component at all.
    exempt->GetGameObject()->SetTag(HapticFeedbackManager::DONT_TRIGGER_HAPTIC_TAG);
    Engine::RectTransform* picture = box("Picture", 700);
    m_game.RunFrames(1);

    EXPECT_EQ(CallsOf([&] { TestSupport::PointerDriver::Tap(button); }), (Calls{{Op::TRIGGER, 0}}));
    EXPECT_TRUE(CallsOf([&] {
                    TestSupport::PointerDriver::Tap(exempt);
                    TestSupport::PointerDriver::Tap(picture);
                }).empty());
    // The same button that ticked above is tapped again, so only the switch can explain the
    // silence.
    Manager().SetHapticEnable(false, false);
    EXPECT_TRUE(CallsOf([&] { TestSupport::PointerDriver::Tap(button); }).empty());
}

} // namespace

namespace {

TEST(NativeHapticsStandIn, TheGamesOwnPathKeepsNoCalls) {
    for (int i = 0; i < 1000; ++i) {
        NativeHaptics::_triggerFeedbackGenerator(2);
    }
    // Nothing was kept for whoever comes to look: a recorder sees only the calls made while it lives.
    {
        // The thousand calls above came before this recorder was built, so it has to start out
        // empty.
        RecordingHaptics recorder;
        EXPECT_TRUE(recorder.Calls().empty());
        NativeHaptics::_releaseFeedbackGenerator(2);
        EXPECT_EQ(recorder.Calls(), (Calls{{Op::RELEASE, 2}}));
    }
    // The first recorder is gone by now; its release call must not show up in this one.
    RecordingHaptics later;
    NativeHaptics::_prepareFeedbackGenerator(1);
    EXPECT_EQ(later.Calls(), (Calls{{Op::PREPARE, 1}}));
}

} // namespace
