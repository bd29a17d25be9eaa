// A windowed frame draws only when its picture may have changed. Runs the real loop with a window on
// SDL's dummy video driver (no display needed) and the manual clock.

#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/NextFrame.h"
#include "engine/SceneManager.h"
#include "engine/TestWorld.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>

using namespace Engine;

namespace {

// What the scene holds, and what a frame does to it.
struct Scene {
    Ref<Image> image;
    Ref<Text> text;
    Ref<RectTransform> moving;
    Ref<ParticleEmitter> sparks;
    Ref<GameObject> list;
    // Work to do in a given frame, keyed by frame number; Script looks up the current frame in its
    // OnFrame.
    std::map<int64_t, std::function<void()>> actions;
    // Numbers of the frames in which the DRAW stage ran.
    std::set<int64_t> drawn;
};

// Gives Build and the scripts access to the running test's scene. It points to a local variable of
// the test, so it is set before the loop runs and cleared afterwards.
Scene* s_scene = nullptr;

class Script : public Behaviour {
public:
    void ChangeText() { s_scene->text->SetText("Due"); }
    void ChangeNothing() {}
    // Moves once per frame, the first time as soon as it is started. Slide(4) started in frame 34
    // sets x to 10, 20, 30 and 40 in frames 34 to 37; the resume after that changes nothing and so
    // must not cause a draw.
    Routine Slide(int frames) {
        for (int i = 1; i <= frames; ++i) {
            s_scene->moving->SetAnchoredPosition({static_cast<float>(10 * i), 0});
            co_await NextFrame{};
        }
    }

protected:
    void OnFrame() override {
        if (auto it = s_scene->actions.find(Application::FrameCount()); it != s_scene->actions.end()) {
            it->second();
        }
    }
};

// Set at the end of Build. The cases use it to start timers and routines, so they may read it only
// once the scene is loaded.
Script* s_script = nullptr;

// Handed to the scene manager and run when the scene loads, so the references in s_scene are empty
// until then.
void Build() {
    GameObject* canvas = RectTransform::Create("Canvas")->GetGameObject();
    canvas->AddComponent<Canvas>();
    s_scene->image = RectTransform::Create("Image", canvas)->GetGameObject()->AddComponent<Image>();
    s_scene->text = RectTransform::Create("Text", canvas)->GetGameObject()->AddComponent<Text>();
    s_scene->text->SetText("Still");
    s_scene->moving = RectTransform::Create("Moving", canvas);
    s_scene->moving->GetGameObject()->AddComponent<Image>();
    s_scene->sparks =
        RectTransform::Create("Sparks", canvas)->GetGameObject()->AddComponent<ParticleEmitter>();
    // Stopped, the emitter makes no particles of its own, and the Emit call in one of the cases is
    // their only source.
    s_scene->sparks->Stop();
    s_scene->sparks->SetMaxParticles(8);
    s_scene->sparks->SetLifetime(0.1f, 0.1f);
    GameObject* list = RectTransform::Create("List", canvas)->GetGameObject();
    list->AddComponent<VerticalLayoutGroup>();
    // One row exists from the start, so the case that adds another changes a layout that is
    // already in place.
    RectTransform::Create("Row", list);
    s_scene->list = list;
    s_script = GameObject::Create("Script")->AddComponent<Script>();
}

TEST(RedrawTest, AWindowedFrameDrawsOnlyWhenSomethingItShowsChanged) {
    TestWorld world;
    Scene scene;
    s_scene = &scene;
    SceneManager::RegisterScene("Redraw", Build);
    const Application::StageId stage = Application::AddFrameStage(
        Application::FrameStage::DRAW, [&scene] { scene.drawn.insert(Application::FrameCount()); });

    // Each change at the frame it is made, with the frames that must draw for it.
    struct Case {
        const char* name;
        int64_t frame;
        std::function<void()> change;
        // Empty when the change must not lead to a draw.
        std::set<int64_t> draws;
    };
    // The frames are spaced so that the draws of one case are over before the next begins;
    // otherwise a draw could not be traced to its cause.
    const std::vector<Case> cases = {
        {"nothing", 10, [] {}, {}},
        {"a colour", 12, [] { s_scene->image->SetColor(ColorF(1, 0, 0, 1)); }, {12}},
        {"the same colour again", 14, [] { s_scene->image->SetColor(ColorF(1, 0, 0, 1)); }, {}},
        {"a text", 16, [] { s_scene->text->SetText("Moved"); }, {16}},
        // 0.05 s is three frames: the call changes the text in the routine phase of frame 21.
        {"a timer that changes a text", 18, [] { s_script->Invoke(&Script::ChangeText, 0.05); }, {21}},
        {"a timer that changes nothing", 24, [] { s_script->Invoke(&Script::ChangeNothing, 0.05); }, {}},
        {"input",
         30,
         [] {
             // Pushed from OnFrame in frame 30, so the next frame's input phase picks it up and
             // frame 31 is the one that draws.
             SDL_Event motion{};
             motion.type = SDL_MOUSEMOTION;
             motion.motion.x = 5;
             motion.motion.y = 5;
             SDL_PushEvent(&motion);
         },
         {31}},
        {"a tween of four frames", 34, [] { s_script->StartRoutine(s_script->Slide(4)); }, {34, 35, 36, 37}},
        // Six frames of life: the sixth frame's animation stage ends them, and draws them gone.
        {"particles", 42, [] { s_scene->sparks->Emit(3); }, {42, 43, 44, 45, 46, 47}},
        {"an object hidden", 52, [] { s_scene->moving->GetGameObject()->SetActive(false); }, {52}},
        {"a layout's child added", 54, [] { RectTransform::Create("Row", s_scene->list.Get()); }, {54}},
        {"a graphic disabled", 56, [] { s_scene->image->SetEnabled(false); }, {56}},
    };
    for (const Case& c : cases) {
        scene.actions[c.frame] = c.change;
    }

    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    Application::Options options;
    options.headless = false;
    options.manualClock = true;
    // Matches the last frame that the check below looks at.
    options.frameLimit = 60;
    options.firstScene = "Redraw";
    const int status = Application::Run(options);
    ::unsetenv("SDL_VIDEODRIVER");
    // The stage callback refers to the local scene, so it has to be removed before this function
    // returns.
    Application::RemoveFrameStage(stage);
    s_scene = nullptr;
    // GTEST_SKIP leaves the function at once, so the cleanup above has to come first.
    if (status != 0) {
        GTEST_SKIP() << "no window on SDL's dummy video driver";
    }

    EXPECT_TRUE(scene.drawn.contains(1)) << "the first frame draws";
    // Frames 2 to 4 are not judged. From 5 on, a draw no case lists fails just as a missing one
    // does, and because names the case in the message.
    for (int64_t frame = 5; frame <= 60; ++frame) {
        bool expected = false;
        const char* because = "nothing changed";
        for (const Case& c : cases) {
            if (c.draws.contains(frame)) {
                expected = true;
                because = c.name;
            }
        }
        EXPECT_EQ(scene.drawn.contains(frame), expected) << "frame " << frame << ": " << because;
    }
}

TEST(RedrawTest, HeadlessFramesRunTheDrawStagesEveryFrame) {
    TestWorld world;
    RectTransform::Create("Canvas")->GetGameObject()->AddComponent<Canvas>();
    int draws = 0;
    Application::AddFrameStage(Application::FrameStage::DRAW, [&draws] { ++draws; });
    // Nothing changes during these five frames, yet each runs the stage and counts as drawn:
    // without a window no frame is skipped.
    world.RunFrames(5);
    EXPECT_EQ(draws, 5);
    EXPECT_EQ(Application::DrawnFrameCount(), 5);
}

} // namespace
