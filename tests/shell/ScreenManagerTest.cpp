/*
 * Runs the screen stack with small recording screens built from templates and checks its order,
 * its events and its transitions. A screen writes each hook it receives to the shared list
 * g_events as "name:event", so a test can compare the exact sequence. Screens without animations
 * finish their transition inside the call, while the two slow ones need the world to run, which
 * shows how the stack queues requests. Later tests cover models, which are screens loaded ahead
 * and kept dormant until shown, as well as the canvas scaler and the seasonal shop template.
 */
#include "shell/ScreenManager.h"
#include "core/SingletonRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/TestWorld.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/UIAnimator.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Global because screens are built inside template functions, which have no access to the fixture.
// The fixture clears it, and tests clear it again to leave out the events of their own setup.
std::vector<std::string> g_events;

// Records what the stack tells it, by its object's name.
class RecordingScreen : public UI::Screen {
public:
    void TransitionedIn() override { Record("in"); }
    void TransitionedOut() override { Record("out"); }
    void SendScreenEvent() override { Record("current"); }

protected:
    void OnDestroyed() override {
        // The base class handles the destruction first; the object's name can still be read
        // afterwards for the record.
        Screen::OnDestroyed();
        Record("destroyed");
    }

private:
    void Record(const char* what) { g_events.push_back(GetGameObject()->GetName() + ":" + what); }
};

void RegisterScreen(const std::string& path, const std::string& name, ScreenID id) {
    // The builder runs later, each time the path is loaded, so it captures copies of its
    // arguments. The path is the key for loading, while the name is what shows up in g_events.
    Engine::Resources::RegisterTemplate(path, [name, id] {
        Engine::GameObject* root = Engine::RectTransform::Create(name)->GetGameObject();
        root->AddComponent<RecordingScreen>()->m_screenID = id;
        return root;
    });
}

// A screen whose intro and outro, towards any other screen, last the given seconds.
void RegisterAnimatedScreen(const std::string& path, const std::string& name, ScreenID id, float intro,
                            float outro) {
    Engine::Resources::RegisterTemplate(path, [name, id, intro, outro] {
        Engine::GameObject* root = Engine::RectTransform::Create(name)->GetGameObject();
        auto* screen = root->AddComponent<RecordingScreen>();
        screen->m_screenID = id;
        auto* animator = root->AddComponent<Engine::Animator>();
        // The clips have no tracks: only their length matters, as it decides how long each half of
        // a transition takes.
        for (const auto& [state, length] : {std::pair{"In", intro}, std::pair{"Out", outro}}) {
            auto clip = std::make_shared<Engine::AnimationClip>();
            clip->name = state;
            clip->length = length;
            animator->AddState(state, clip);
        }
        auto* uiAnimator = root->AddComponent<UI::UIAnimator>();
        // Value 0 and NUM are left out; every id between them gets an intro and an outro entry. A
        // transition that finds no entry finishes at once, which would defeat the purpose of a
        // slow screen.
        for (int other = 1; other < static_cast<int>(ScreenID::NUM); ++other) {
            for (const auto type :
                 {UI::UIAnimator::ScreenTransitionType::INTRO, UI::UIAnimator::ScreenTransitionType::OUTRO}) {
                UI::UIAnimator::UIAnimState state;
                state.animationName = type == UI::UIAnimator::ScreenTransitionType::INTRO ? "In" : "Out";
                state.screenTransitionType = type;
                state.toScreenID = static_cast<ScreenID>(other);
                uiAnimator->GetAnimationList().push_back(state);
            }
        }
        // The screens made by RegisterScreen have no UI animator, so their transitions end within
        // the call that starts them.
        screen->m_uiAnimator = uiAnimator;
        return root;
    });
}

class ScreenManagerTest : public ::testing::Test {
protected:
    ScreenManagerTest() {
        // The reset comes before the first call to Screens(), so that no manager or stack left by
        // an earlier test is picked up.
        Core::Utils::SingletonRegistry::ResetAll();
        g_events.clear();
        RegisterScreen("Test/A", "A", ScreenID::START_SCREEN);
        RegisterScreen("Test/B", "B", ScreenID::SHOP_SCREEN);
        RegisterScreen("Test/C", "C", ScreenID::CHALLENGES_SCREEN);
        RegisterScreen("Test/D", "D", ScreenID::RESULT_SCREEN);
        // The two slow screens reuse the ids of A and B. SlowOut takes 0.2 s to come in and 0.6 s
        // to leave; SlowIn takes 0.3 s and 0.2 s.
        RegisterAnimatedScreen("Test/SlowOut", "SlowOut", ScreenID::START_SCREEN, 0.2f, 0.6f);
        RegisterAnimatedScreen("Test/SlowIn", "SlowIn", ScreenID::SHOP_SCREEN, 0.3f, 0.2f);
        Engine::Resources::RegisterTemplate("Test/NotAScreen",
                                            [] { return Engine::GameObject::Create("NotAScreen"); });
        m_canvas = Engine::RectTransform::Create("Canvas")->GetGameObject()->AddComponent<Engine::Canvas>();
        Screens()->SetRootCanvas(m_canvas);
    }
    // A destructor's body runs before the members are destroyed, so the manager goes while m_world
    // still exists.
    ~ScreenManagerTest() override { Core::Utils::SingletonRegistry::ResetAll(); }

    static UI::ScreenManager* Screens() { return UI::ScreenManager::Instance(); }

    Engine::TestWorld m_world;
    Engine::Canvas* m_canvas = nullptr;
};

TEST_F(ScreenManagerTest, FirstPushCompletesBeforeItReturns) {
    UI::Screen* a = Screens()->PushScreen("Test/A", false);
    ASSERT_NE(a, nullptr);
    // A screen is told that it is in before it is told that it is the current one.
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:in", "A:current"}));
    EXPECT_FALSE(Screens()->IsTransitionInProgress());
    EXPECT_EQ(Screens()->GetCurrentScreen(), a);
    EXPECT_TRUE(a->GetGameObject()->IsActiveInHierarchy());
    EXPECT_EQ(a->GetGameObject()->GetParent(), m_canvas->GetGameObject());
}

TEST_F(ScreenManagerTest, PushDeactivatesTheScreenBelowAndPopBringsItBack) {
    UI::Screen* a = Screens()->PushScreen("Test/A");
    UI::Screen* b = Screens()->PushScreen("Test/B");
    EXPECT_FALSE(a->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(Screens()->GetScreenStackCount(), 2);

    g_events.clear();
    Screens()->PopScreen();
    EXPECT_EQ(Screens()->GetCurrentScreen(), a);
    EXPECT_TRUE(a->GetGameObject()->IsActiveSelf());
    // The leaving screen goes out before the one below comes in. There is no "B:destroyed" yet,
    // because the popped object lives until the next frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"B:out", "A:in", "A:current"}));
    Engine::Ref<UI::Screen> popped(b);
    m_world.RunFrames(1);
    EXPECT_FALSE(popped);
    EXPECT_EQ(g_events.back(), "B:destroyed");
}

TEST_F(ScreenManagerTest, ReplaceAllDestroysEveryScreenButOnlyTheTopOneGoesOut) {
    UI::Screen* a = Screens()->PushScreen("Test/A");
    UI::Screen* b = Screens()->PushScreen("Test/B");
    UI::Screen* c = Screens()->PushScreen("Test/C");
    Engine::Ref<UI::Screen> refs[] = {a, b, c};
    g_events.clear();

    UI::Screen* d = Screens()->ReplaceAllScreens("Test/D");
    EXPECT_EQ(Screens()->GetScreenStack(), std::vector<UI::Screen*>{d});
    // Only C was showing. A and B were already inactive below it and get no "out", and the
    // destruction of all three follows in the next frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"C:out", "D:in", "D:current"}));
    m_world.RunFrames(1);
    for (const auto& ref : refs) {
        EXPECT_FALSE(ref);
    }
}

TEST_F(ScreenManagerTest, ReplaceAtLevelKeepsTheScreensBelowTheLevel) {
    UI::Screen* a = Screens()->PushScreen("Test/A");
    Screens()->PushScreen("Test/B");
    Screens()->PushScreen("Test/C");
    // Levels count from 0 at the bottom. With A, B and C on the stack, level 1 is B, so both B and
    // C go and D takes their place.
    UI::Screen* d = Screens()->ReplaceScreenAtStackLevel("Test/D", 1);
    EXPECT_EQ(Screens()->GetScreenStack(), (std::vector<UI::Screen*>{a, d}));

    // A plain replace swaps only the top screen: A and D become A and B.
    UI::Screen* b = Screens()->ReplaceScreen("Test/B");
    EXPECT_EQ(Screens()->GetScreenStack(), (std::vector<UI::Screen*>{a, b}));
}

TEST_F(ScreenManagerTest, PushBehindDrawsTheNewScreenUnderThePreviousOne) {
    UI::Screen* a = Screens()->PushScreen("Test/A");
    UI::Screen* b = Screens()->PushScreen("Test/B", true);
    // A lower sibling index is drawn earlier, so B lies under A although B is the current screen.
    EXPECT_LT(b->GetGameObject()->GetSiblingIndex(), a->GetGameObject()->GetSiblingIndex());
    EXPECT_EQ(Screens()->GetCurrentScreen(), b);
}

TEST_F(ScreenManagerTest, BadRequestsLeaveTheStackAlone) {
    std::vector<std::string> lines;
    // The sink writes to a local vector, so the previous sink has to be put back before the test
    // returns.
    const auto previous =
        Engine::Log::SetSink([&](Engine::Log::Level, const std::string& text) { lines.push_back(text); });
    UI::Screen* a = Screens()->PushScreen("Test/A");
    EXPECT_EQ(Screens()->PushScreen("Test/Missing"), nullptr);
    // This template does build an object, but one without a screen. The manager has to destroy it
    // again, which the search by name below confirms.
    EXPECT_EQ(Screens()->ReplaceScreen("Test/NotAScreen"), nullptr);
    // Pop needs a screen to go back to.
    Screens()->PopScreen();
    Engine::Log::SetSink(previous);

    EXPECT_EQ(Screens()->GetScreenStack(), std::vector<UI::Screen*>{a});
    EXPECT_TRUE(a->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(Engine::SceneManager::Find("NotAScreen"), nullptr);
    // One line for each refused request: the missing template, the object that is no screen, and
    // the pop with a single screen on the stack.
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(ScreenManagerTest, TheTransitionEndsWhenBothHalvesHaveFinished) {
    // A first push has no screen to leave and completes at once even for an animated screen, so
    // the next push can start its transition straight away.
    UI::Screen* out = Screens()->PushScreen("Test/SlowOut");
    g_events.clear();
    UI::Screen* in = Screens()->PushScreen("Test/SlowIn");
    EXPECT_TRUE(Screens()->IsTransitionInProgress());
    EXPECT_EQ(Screens()->GetCurrentScreen(), in);

    // The intro (0.3 s) is over before the outro (0.6 s): the transition waits for both.
    m_world.RunSeconds(0.4);
    EXPECT_TRUE(Screens()->IsTransitionInProgress());
    EXPECT_TRUE(out->GetGameObject()->IsActiveSelf());
    // The events wait as well: even the screen whose intro is over has not been told that it is
    // in.
    EXPECT_TRUE(g_events.empty());
    // 0.7 s have now passed, more than the 0.6 s outro. The "out" event still comes first although
    // the intro was the first to end.
    m_world.RunSeconds(0.3);
    EXPECT_FALSE(Screens()->IsTransitionInProgress());
    EXPECT_FALSE(out->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(g_events, (std::vector<std::string>{"SlowOut:out", "SlowIn:in", "SlowIn:current"}));
}

TEST_F(ScreenManagerTest, RequestsDuringATransitionRunAfterItInOrder) {
    UI::Screen* bottom = Screens()->PushScreen("Test/SlowOut");
    UI::Screen* middle = Screens()->PushScreen("Test/SlowIn");
    // Both wait for the running transition: the pushed screen is made now, hidden until its turn.
    UI::Screen* top = Screens()->PushScreen("Test/SlowOut");
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->GetGameObject()->IsActiveSelf());
    // The pop waits behind the queued push, so the stack still shows only the two screens of the
    // running transition.
    Screens()->PopScreen();
    EXPECT_EQ(Screens()->GetScreenStack(), (std::vector<UI::Screen*>{bottom, middle}));

    // The first transition takes 0.6 s, the longer of its two halves. By 0.7 s the queued push has
    // begun and its screen is on the stack.
    m_world.RunSeconds(0.7);
    EXPECT_EQ(Screens()->GetScreenStack(), (std::vector<UI::Screen*>{bottom, middle, top}));
    EXPECT_TRUE(top->GetGameObject()->IsActiveSelf());
    // That push needs only 0.2 s for either half, so by 1.0 s the queued pop has started. It has
    // already taken the top screen off the stack but still waits for that screen's 0.6 s outro.
    m_world.RunSeconds(0.3);
    EXPECT_EQ(Screens()->GetScreenStack(), (std::vector<UI::Screen*>{bottom, middle}));
    EXPECT_TRUE(Screens()->IsTransitionInProgress());
    m_world.RunSeconds(0.7);
    EXPECT_FALSE(Screens()->IsTransitionInProgress());
    EXPECT_EQ(Screens()->GetCurrentScreen(), middle);
    EXPECT_TRUE(middle->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(bottom->GetGameObject()->IsActiveSelf());
}

TEST_F(ScreenManagerTest, AScreenDestroyedMidTransitionDoesNotStrandTheStack) {
    UI::Screen* out = Screens()->PushScreen("Test/SlowOut");
    Screens()->PushScreen("Test/SlowIn");
    // The outro of a destroyed object can no longer report its end, so the stack has to treat that
    // half as finished. The 0.4 s then cover the 0.3 s intro of the other screen.
    Engine::Object::DestroyImmediate(out->GetGameObject());
    m_world.RunSeconds(0.4);
    EXPECT_FALSE(Screens()->IsTransitionInProgress());
    EXPECT_NE(Screens()->PushScreen("Test/A"), nullptr);
}

// Counts the hooks that show whether it is still only loaded.
class ModelScreen : public UI::Screen {
public:
    int m_created = 0;

protected:
    // OnCreated must not run while a screen is only loaded, so a count of 0 means dormant and 1
    // means shown.
    void OnCreated() override {
        Screen::OnCreated();
        ++m_created;
    }
};

TEST_F(ScreenManagerTest, ALoadedModelIsDormantUntilShownAndShowingItAgainMakesANewScreen) {
    Engine::Resources::RegisterTemplate("Test/Model", [] {
        Engine::GameObject* root = Engine::RectTransform::Create("Model")->GetGameObject();
        root->AddComponent<ModelScreen>()->m_screenID = ScreenID::SHOP_SCREEN;
        return root;
    });
    UI::Screen* a = Screens()->PushScreen("Test/A");
    auto* model = static_cast<ModelScreen*>(Screens()->GetScreenModel("Test/Model"));
    ASSERT_NE(model, nullptr);
    // Until the model is shown, asking for the same path again returns the same object.
    EXPECT_EQ(Screens()->GetScreenModel("Test/Model"), model) << "loaded once";
    EXPECT_EQ(model->m_created, 0);
    EXPECT_FALSE(model->GetGameObject()->IsActiveInHierarchy());
    EXPECT_EQ(model->GetTemplatePath(), "Test/Model");
    m_world.RunFrames(2);
    EXPECT_EQ(model->m_created, 0);
    EXPECT_EQ(Screens()->GetScreenStack(), std::vector<UI::Screen*>{a});

    // Set up before it is shown: the stack sees what the caller set.
    model->m_screenID = ScreenID::RESULT_SCREEN;
    // The dormant object itself goes onto the stack instead of a copy, which is why the changed id
    // is kept and OnCreated runs only now.
    EXPECT_EQ(Screens()->PushScreen(model), model);
    EXPECT_EQ(model->m_created, 1);
    EXPECT_EQ(model->GetGameObject()->GetParent(), m_canvas->GetGameObject());
    EXPECT_EQ(Screens()->GetCurrentScreen()->GetScreenID(), ScreenID::RESULT_SCREEN);

    // Shown already, it is a template again: a new screen, and a new model for the path.
    auto* again = static_cast<ModelScreen*>(Screens()->ReplaceScreen(model));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, model);
    EXPECT_EQ(again->m_created, 1);
    // The new screen is built from the template path, so it carries the template's id and not the
    // RESULT_SCREEN that was set on the first model.
    EXPECT_EQ(again->GetScreenID(), ScreenID::SHOP_SCREEN);
    UI::Screen* fresh = Screens()->GetScreenModel("Test/Model");
    EXPECT_NE(fresh, model);
    EXPECT_NE(fresh, again);
    // This model has not been shown yet, so it is used itself and the same pointer comes back.
    EXPECT_EQ(Screens()->ReplaceAllScreens(fresh), fresh);
    m_world.RunFrames(1);
    EXPECT_EQ(Screens()->GetScreenStack(), std::vector<UI::Screen*>{fresh});
    // With one screen on the stack, level 1 is one past the top: nothing is removed and the new
    // screen is added above.
    EXPECT_EQ(Screens()->ReplaceScreenAtStackLevel(Screens()->GetScreenModel("Test/B"), 1)->GetScreenID(),
              ScreenID::SHOP_SCREEN);
    EXPECT_EQ(Screens()->GetScreenStackCount(), 2);
}

TEST_F(ScreenManagerTest, ModelsThatCannotBeShownLeaveTheStackAlone) {
    std::vector<std::string> lines;
    const auto previous =
        Engine::Log::SetSink([&](Engine::Log::Level, const std::string& text) { lines.push_back(text); });
    UI::Screen* a = Screens()->PushScreen("Test/A");
    EXPECT_EQ(Screens()->GetScreenModel("Test/Missing"), nullptr);
    EXPECT_EQ(Screens()->GetScreenModel("Test/NotAScreen"), nullptr);
    // The cast picks the overload that takes a screen instead of a path.
    EXPECT_EQ(Screens()->PushScreen(static_cast<UI::Screen*>(nullptr)), nullptr);
    // A screen made without the manager is no template.
    auto* stray = Engine::RectTransform::Create("Stray")->GetGameObject()->AddComponent<RecordingScreen>();
    EXPECT_EQ(Screens()->ReplaceScreen(stray), nullptr);
    Engine::Log::SetSink(previous);
    EXPECT_EQ(Screens()->GetScreenStack(), std::vector<UI::Screen*>{a});
    EXPECT_EQ(Engine::SceneManager::Find("NotAScreen"), nullptr);
    // One line each for the missing template, the object without a screen, the null screen and the
    // stray one.
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(ScreenManagerTest, TheCanvasScalerIsTheRootCanvasThatScalesTheGivenOne) {
    EXPECT_EQ(Screens()->GetCanvasScaler(), m_canvas);
    m_canvas->SetReferenceResolution({720.0f, 1280.0f});
    EXPECT_EQ(Screens()->GetCanvasRefResolution(), (Engine::Vector2{720.0f, 1280.0f}));
    auto* nested = Engine::RectTransform::Create("Nested", m_canvas->GetGameObject())
                       ->GetGameObject()
                       ->AddComponent<Engine::Canvas>();
    // The nested canvas becomes the one the manager uses, yet the scaler and the reference
    // resolution still come from the root canvas above it.
    Screens()->SetRootCanvas(nested);
    EXPECT_EQ(Screens()->GetCanvas(), nested);
    EXPECT_EQ(Screens()->GetCanvasScaler(), m_canvas);
    EXPECT_EQ(Screens()->GetCanvasRefResolution(), (Engine::Vector2{720.0f, 1280.0f}));
    Screens()->SetRootCanvas(nullptr);
    EXPECT_EQ(Screens()->GetCanvasScaler(), nullptr);
    // Without a canvas the manager falls back to 1080 by 1920.
    EXPECT_EQ(Screens()->GetCanvasRefResolution(), (Engine::Vector2{1080.0f, 1920.0f}));
}

TEST(DorixScreenManagerTest, OnlyTheShopHasAValentinesTemplate) {
    TestSupport::GameHarness game;
    game.Boot();
    auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
    ASSERT_NE(settings, nullptr);
    // The flag is set for both cases, so the test does not depend on the default in the settings.
    // The name is worked out on each call and follows the change at once.
    settings->showValentinesPopup = false;
    EXPECT_EQ(DorixScreenManager::GetScreenName(DorixScreenManager::SHOP_SCREEN), "Screens/ShopScreen");
    settings->showValentinesPopup = true;
    EXPECT_EQ(DorixScreenManager::GetScreenName(DorixScreenManager::SHOP_SCREEN),
              "Screens/Seasonal/ShopScreenValentines");
    // The flag is still on here: the other screens must keep their usual templates.
    EXPECT_EQ(DorixScreenManager::GetScreenName(DorixScreenManager::START_SCREEN), "Screens/StartScreen");
    EXPECT_EQ(DorixScreenManager::GetScreenName(DorixScreenManager::CHALLENGER_SCREEN),
              "Screens/ChallengeScreen");
}

} // namespace
