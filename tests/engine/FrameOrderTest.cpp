/*
 * Pins down the order in which a frame runs its phases and behaviours get their hooks. Behaviours
 * note each hook as a line of text in the shared Recorder log, and a test takes the lines and
 * compares them with the expected sequence. Taking also empties the log, so each comparison covers
 * only what happened since the previous take. Other tests cover pause, focus and quit events,
 * refused operations, whole application runs and hooks that throw.
 */
#include "Recorder.h"
#include "tests/support/LogCapture.h"

#include "engine/Application.h"
#include "engine/MainThreadQueue.h"
#include "engine/SceneManager.h"
#include "engine/TestWorld.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Engine;
using Lines = std::vector<std::string>;

namespace {

class FrameOrder : public ::testing::Test {
protected:
    // The log outlives a single test, so it is emptied on both sides. The destructor body runs
    // before m_world is destroyed, so lines noted during that teardown are left for the next
    // fixture's constructor to drop.
    FrameOrder() { Recorder::Take(); }
    ~FrameOrder() override { Recorder::Take(); }
    TestWorld m_world;
};

// Exercises every phase of two frames from one behaviour.
class PhaseProbe : public Behaviour {
public:
    void Delayed() { Recorder::Note("delayed"); }

protected:
    void OnStarted() override {
        Recorder::Note("started");
        StartRoutine(Waits());
        // A zero delay set during frame 1 comes due in frame 2, after the routine has resumed from
        // its NextFrame wait.
        Invoke(&PhaseProbe::Delayed, 0.0);
    }
    void OnFrame() override {
        Recorder::Note("frame");
        if (Time::FrameCount() == 1) {
            // The queue has already been drained when OnFrame runs, so this waits for the start of
            // frame 2.
            MainThreadQueue::Post([] { Recorder::Note("queue2"); });
        } else if (Time::FrameCount() == 2) {
            // Neither request acts at once. The object still gets its late hook and its routine
            // still reaches the end of the frame; then it is destroyed, and the new scene is built
            // last.
            Destroy(GetGameObject());
            SceneManager::LoadScene("Next");
        }
    }
    void OnLateFrame() override { Recorder::Note("late"); }
    void OnDisabled() override { Recorder::Note("disabled"); }
    void OnDestroyed() override { Recorder::Note("destroyed"); }
    void OnAppPause(bool paused) override { Recorder::Note(paused ? "pause:true" : "pause:false"); }

private:
    Routine Waits() {
        Recorder::Note("routine:start");
        co_await NextFrame{};
        Recorder::Note("routine:next");
        co_await EndOfFrame{};
        Recorder::Note("routine:end");
    }
};

TEST_F(FrameOrder, PhasesRunInTheDocumentedOrder) {
    SceneManager::RegisterScene("Next", [] { Recorder::Note("scene:next"); });
    Application::AddFrameStage(Application::FrameStage::ANIMATION, [] { Recorder::Note("animation"); });
    Application::AddFrameStage(Application::FrameStage::DRAW, [] { Recorder::Note("draw"); });
    GameObject::Create("Probe")->AddComponent<PhaseProbe>();
    MainThreadQueue::Post([] { Recorder::Note("queue1"); });

    // The line pause:false is a launch report sent once in the first frame, after the queue and
    // before OnStarted.
    m_world.RunFrames(1);
    EXPECT_EQ(Recorder::Take(), (Lines{"queue1", "pause:false", "started", "routine:start", "frame",
                                       "animation", "late", "draw"}));

    m_world.RunFrames(1);
    EXPECT_EQ(Recorder::Take(), (Lines{"queue2", "frame", "routine:next", "delayed", "animation", "late",
                                       "draw", "routine:end", "disabled", "destroyed", "scene:next"}));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Next");
}

TEST_F(FrameOrder, LifecycleHooksFollowActivity) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent);
    auto* recorder = child->AddComponent<Recorder>("r");
    EXPECT_EQ(Recorder::Take(), (Lines{"r:created", "r:enabled"}));

    // Over two frames the launch report and OnStarted come once, while the frame and late hooks
    // come twice.
    m_world.RunFrames(2);
    EXPECT_EQ(Recorder::Take(),
              (Lines{"r:pause:false", "r:started", "r:frame", "r:late", "r:frame", "r:late"}));

    recorder->SetEnabled(false);
    m_world.RunFrames(1);
    recorder->SetEnabled(true);
    // The disabled frame adds no frame or late line, and enabling again does not repeat OnStarted.
    EXPECT_EQ(Recorder::Take(), (Lines{"r:disabled", "r:enabled"}));

    // Deactivating the parent disables the child's behaviour at once, though its own enabled
    // setting is untouched.
    parent->SetActive(false);
    m_world.RunFrames(1);
    EXPECT_TRUE(Recorder::Take() == Lines{"r:disabled"});
    EXPECT_FALSE(recorder->IsActiveAndEnabled());

    // Re-enabling a behaviour on an inactive object changes nothing until the object is active.
    recorder->SetEnabled(false);
    recorder->SetEnabled(true);
    parent->SetActive(true);
    m_world.RunFrames(1);
    // A single enabled line shows that toggling under the inactive parent noted nothing.
    EXPECT_EQ(Recorder::Take(), (Lines{"r:enabled", "r:frame", "r:late"}));

    Object::DestroyImmediate(parent);
    EXPECT_EQ(Recorder::Take(), (Lines{"r:disabled", "r:destroyed"}));
}

TEST_F(FrameOrder, OnCreatedWaitsForTheObjectToBecomeActive) {
    GameObject* object = GameObject::Create("Dormant");
    object->SetActive(false);
    auto* recorder = object->AddComponent<Recorder>("d");
    m_world.RunFrames(1);
    EXPECT_TRUE(Recorder::Take().empty());
    // The frame passes the dormant object by, so even OnCreated is still owed. Activation then
    // delivers it immediately, without waiting for a frame.
    EXPECT_FALSE(recorder->HasStarted());

    object->SetActive(true);
    EXPECT_EQ(Recorder::Take(), (Lines{"d:created", "d:enabled"}));

    // Never active: no hooks at all, even when destroyed.
    GameObject* never = GameObject::Create("Never");
    never->SetActive(false);
    never->AddComponent<Recorder>("n");
    Object::DestroyImmediate(never);
    EXPECT_TRUE(Recorder::Take().empty());
}

TEST_F(FrameOrder, DisabledBeforeItsFirstFrameStartsWhenEnabled) {
    auto* recorder = GameObject::Create("Late")->AddComponent<Recorder>("l");
    recorder->SetEnabled(false);
    m_world.RunFrames(2);
    EXPECT_FALSE(recorder->HasStarted());
    recorder->SetEnabled(true);
    // Drops the created, enabled and disabled lines and the launch report, leaving only what the
    // next frame adds.
    Recorder::Take();
    m_world.RunFrames(1);
    EXPECT_EQ(Recorder::Take(), (Lines{"l:started", "l:frame", "l:late"}));
}

// Adds a recorder from a chosen hook.
class Spawner : public Behaviour {
public:
    bool m_inFrame = false;

protected:
    void OnFrame() override {
        if (m_inFrame && Time::FrameCount() == 1) {
            GameObject::Create("Spawned")->AddComponent<Recorder>("s");
        }
    }
};

TEST_F(FrameOrder, BehavioursAddedDuringTheHooksStartNextFrame) {
    auto* spawner = GameObject::Create("Spawner")->AddComponent<Spawner>();
    // The flag is set after the component is added but before the frame runs, and the frame number
    // check limits the spawning to one object.
    spawner->m_inFrame = true;
    m_world.RunFrames(1);
    // Created at once, but no OnStarted or OnFrame in the frame that made it.
    EXPECT_EQ(Recorder::Take(), (Lines{"s:created", "s:enabled"}));
    m_world.RunFrames(1);
    EXPECT_EQ(Recorder::Take(), (Lines{"s:started", "s:frame", "s:late"}));
}

TEST_F(FrameOrder, BehavioursAddedByTheQueueStartTheSameFrame) {
    // Uses up the launch report, so the second frame shows just the new behaviour's own hooks. The
    // queue runs before behaviours are started, which is why this one gets its whole first frame.
    m_world.RunFrames(1);
    MainThreadQueue::Post([] { GameObject::Create("FromQueue")->AddComponent<Recorder>("q"); });
    m_world.RunFrames(1);
    EXPECT_EQ(Recorder::Take(), (Lines{"q:created", "q:enabled", "q:started", "q:frame", "q:late"}));
}

TEST_F(FrameOrder, ApplicationEventsReachCreatedBehavioursOnActiveObjects) {
    auto* active = GameObject::Create("Active")->AddComponent<Recorder>("a");
    auto* disabled = GameObject::Create("Disabled")->AddComponent<Recorder>("d");
    // Being disabled does not cut a behaviour off from application events; an inactive object
    // does. The recorder "i" was created while active, so only its inactivity keeps it out.
    disabled->SetEnabled(false);
    GameObject* inactive = GameObject::Create("Inactive");
    inactive->AddComponent<Recorder>("i");
    inactive->SetActive(false);
    Recorder::Take();

    m_world.RunFrames(1);
    Lines lines = Recorder::Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a:pause:false"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "d:pause:false"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "i:pause:false"), 0);

    Application::SetPaused(true);
    // Repeating the current state sends nothing, so two pauses give one line per recorder. Quit
    // behaves the same way further down.
    Application::SetPaused(true);
    Application::SetFocus(false);
    Application::SetPaused(false);
    EXPECT_EQ(Recorder::Take(), (Lines{"a:pause:true", "d:pause:true", "a:focus:false", "d:focus:false",
                                       "a:pause:false", "d:pause:false"}));

    m_world.RunFrames(3);
    Recorder::Take();
    Application::Quit();
    Application::Quit();
    EXPECT_EQ(Recorder::Take(), (Lines{"a:quit", "d:quit"}));
    EXPECT_TRUE(Application::IsQuitting());
    (void)active;
}

TEST_F(FrameOrder, LaunchReportIsNotSentWhenPausedBeforeTheFirstFrame) {
    GameObject::Create("Early")->AddComponent<Recorder>("e");
    // The launch report tells behaviours that the application is running, which would be false
    // here, so the first frame leaves it out.
    Application::SetPaused(true);
    Recorder::Take();
    m_world.RunFrames(1);
    const Lines lines = Recorder::Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "e:pause:false"), 0);
}

// Tries the operations the guards refuse, from inside hooks.
class Meddler : public Behaviour {
public:
    // Holds the names of the refused operations in the order tried. An operation that went through
    // leaves its name out, so the list shows which guard failed.
    std::vector<std::string> m_refused;

protected:
    void OnFrame() override {
        Try("frame", [] { Application::Frame(); });
        Try("reset", [] { Application::ResetForTests(); });
        GameObject* self = GetGameObject();
        // The child is created first and is allowed; only moving the object under its own child is
        // refused.
        Try("cycle", [self] { self->SetParent(GameObject::Create("Below", self)); });
        // Takes effect at the end of the frame, which brings OnDestroyed and the second group of
        // attempts.
        Destroy(self);
    }
    void OnDestroyed() override {
        GameObject* self = GetGameObject();
        Try("add", [self] { self->AddComponent<Recorder>(); });
        Try("child", [self] { GameObject::Create("Orphan", self); });
        Try("move", [self] { self->SetParent(GameObject::Create("Elsewhere")); });
    }

private:
    // Counts only std::logic_error as a refusal; an exception of another kind leaves the hook.
    template <class F>
    void Try(const char* name, F&& f) {
        try {
            f();
        } catch (const std::logic_error&) {
            m_refused.push_back(name);
        }
    }
};

TEST_F(FrameOrder, ParentingUnderItselfIsRefused) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a);
    EXPECT_THROW(a->SetParent(b), std::logic_error);
    // An object is refused as its own parent too, and the checks below show that a refused move
    // leaves the hierarchy as it was.
    EXPECT_THROW(a->SetParent(a), std::logic_error);
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(a->GetParent(), nullptr);
}

class RefusalsProbe : public Meddler {
public:
    // A static copy, because m_refused goes away with the component before the test can read it.
    // It keeps its content between tests, so a user must clear it first.
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }

protected:
    void OnDestroyed() override {
        Meddler::OnDestroyed();
        // Copied after the base hook has run, so the attempts made during destruction are
        // included.
        Seen() = m_refused;
    }
};

TEST_F(FrameOrder, GuardsRefuseChangesThatWouldCorruptAWalk) {
    RefusalsProbe::Seen().clear();
    // The reference turns false once the object is destroyed, where a raw pointer would dangle.
    Ref<GameObject> meddler(GameObject::Create("Meddler"));
    meddler->AddComponent<RefusalsProbe>();
    m_world.RunFrames(1);
    EXPECT_EQ(RefusalsProbe::Seen(), (Lines{"frame", "reset", "cycle", "add", "child", "move"}));
    EXPECT_FALSE(meddler);
    // The refused nested Frame call did not advance the count.
    EXPECT_EQ(Application::FrameCount(), 1);
}

// Asks the loop to stop from its fifth frame.
class Quitter : public Recorder {
public:
    // Overriding both frame hooks replaces the Recorder's own notes, so four quiet frames do not
    // fill the log.
    Quitter() : Recorder("q") {}

protected:
    void OnFrame() override {
        if (Time::FrameCount() == 5) {
            // OnAppQuit is delivered inside this call, so "q:quit" comes before "asked".
            Application::Quit();
            Note("asked");
        }
    }
    void OnLateFrame() override {
        if (Time::FrameCount() == 5) {
            // Write adds the "q:" prefix, which Note leaves out. This line proves that the
            // quitting frame still runs its late phase.
            Write("late");
        }
    }
};

TEST_F(FrameOrder, RunStopsAfterTheFrameThatQuitsAndShutsDownWithHooks) {
    SceneManager::RegisterScene("Launch", [] { GameObject::Create("Quitter")->AddComponent<Quitter>(); });
    Application::Options options;
    options.headless = true;
    options.manualClock = true;
    options.firstScene = "Launch";
    // Nothing limits the frames in this first run, so only the Quit call in frame 5 ends it.
    EXPECT_EQ(Application::Run(options), 0);
    EXPECT_EQ(Application::FrameCount(), 5);
    EXPECT_EQ(Recorder::Take(), (Lines{"q:created", "q:enabled", "q:pause:false", "q:started", "q:quit",
                                       "asked", "q:late", "q:disabled", "q:destroyed"}));
    EXPECT_EQ(SceneManager::RootCount(), 0u);

    // A frame limit ends the run the same way, with OnAppQuit first.
    Application::ResetForTests();
    SceneManager::RegisterScene("Launch", [] { GameObject::Create("Probe")->AddComponent<Recorder>("p"); });
    options.frameLimit = 3;
    EXPECT_EQ(Application::Run(options), 0);
    EXPECT_EQ(Application::FrameCount(), 3);
    const Lines lines = Recorder::Take();
    // Only the last three lines matter here; the earlier ones are ordinary frames.
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), (Lines{"p:quit", "p:disabled", "p:destroyed"}));
}

class Thrower : public Behaviour {
protected:
    void OnFrame() override { throw std::runtime_error("boom"); }
};

TEST_F(FrameOrder, AHookThatThrowsIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    GameObject::Create("Bad")->AddComponent<Thrower>();
    // Created after the thrower, so its frame line shows that the exception did not end the walk
    // over the behaviours.
    GameObject::Create("Good")->AddComponent<Recorder>("g");
    Recorder::Take();
    m_world.RunFrames(1);
    const Lines lines = Recorder::Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "g:frame"), lines.end());
    // One throwing hook in one frame gives exactly one error, which names both the hook and the
    // object.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.HasError("OnFrame of \"Bad\" threw: boom"));
}

} // namespace
