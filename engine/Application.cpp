/*
 * Runs the engine's main loop and owns the window, the frame stages and the quit, pause and focus
 * flags. Run sets the clock, opens the window, loads the first scene and repeats Frame until a
 * quit or the frame limit, then calls Shutdown. Frame takes the behaviours, routines and
 * registered stages through a fixed order of phases. Quit, pause and focus changes reach the
 * behaviours at once instead of waiting for a phase. A DispatchScope around these deliveries lets
 * Frame, Run and Shutdown refuse to start inside a hook.
 */
#include "engine/Application.h"

#include "engine/Behaviour.h"
#include "engine/BehaviourRegistry.h"
#include "engine/DelayedCalls.h"
#include "engine/DispatchScope.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Messages.h"
#include "engine/Resources.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Window.h"
#include "engine/input/Pointer.h"
#include "engine/input/TextInput.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Engine {
namespace {

struct Stage {
    Application::StageId id = 0;
    Application::FrameStage stage = Application::FrameStage::ANIMATION;
    std::function<void()> run;
    // Set when the stage is removed during a walk. The entry is then skipped, and erased once the
    // outermost walk ends.
    bool dead = false;
};

struct ApplicationState {
    bool inFrame = false;
    Application::Phase phase = Application::Phase::IDLE;
    int64_t frames = 0;
    int64_t drawnFrames = 0;
    // The scene's shape when the window was last drawn.
    uint64_t drawnHierarchy = 0;
    bool launchReported = false;
    bool paused = false;
    bool focused = true;
    bool quitRequested = false;
    bool quitSent = false;
    bool running = false;
    std::unique_ptr<Window> window;
    std::vector<Stage> stages;
    // How many RunStages calls are in progress, one inside another. Entries may be erased only at
    // zero, since the walks go by index.
    int stageWalkDepth = 0;
    // Ids are never reused, so a module holding an old id after a reset sees it is gone.
    Application::StageId nextStageId = 1;
};

ApplicationState& State() {
    static ApplicationState s;
    return s;
}

void EnterPhase(Application::Phase phase) {
    State().phase = phase;
}

void RunStages(Application::FrameStage stage) {
    ApplicationState& s = State();
    ++s.stageWalkDepth;
    // The count is fixed up front, so a stage added during this walk waits for a later one. With 3
    // stages, one added at index 3 is not reached now, though a later phase of the same frame
    // takes a new count and can run it.
    const std::size_t count = s.stages.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (s.stages[i].dead || s.stages[i].stage != stage) {
            continue;
        }
        // Exceptions are logged and stop here, so one failing stage does not keep the rest from
        // running.
        try {
            // Indexed again: a stage may add stages and move the vector.
            s.stages[i].run();
        } catch (const std::exception& error) {
            Log::Error(std::string("a frame stage threw: ") + error.what());
        } catch (...) {
            Log::Error("a frame stage threw");
        }
    }
    if (--s.stageWalkDepth == 0) {
        s.stages.erase(
            std::remove_if(s.stages.begin(), s.stages.end(), [](const Stage& st) { return st.dead; }),
            s.stages.end());
    }
}

} // namespace

void Application::Frame() {
    ApplicationState& s = State();
    if (s.inFrame || DispatchScope::IsActive()) {
        throw std::logic_error("Application::Frame called inside a frame or a hook");
    }
    DispatchScope scope;
    s.inFrame = true;
    // A destructor does the reset so that an exception leaving a hook cannot leave the engine
    // marked as inside a frame, which would make every later Frame throw.
    struct Leave {
        ~Leave() {
            State().inFrame = false;
            State().phase = Phase::IDLE;
        }
    } leave;

    EnterPhase(Phase::TIME);
    // A manual clock moves by one step per frame, and does so before the time is read, so this
    // frame already sees the new value.
    if (ManualClock* clock = Time::GetManualClock()) {
        clock->Advance(clock->Step());
    }
    Time::BeginFrame();
    ++s.frames;

    EnterPhase(Phase::INPUT);
    // Window events are pumped before the input modules begin their frame, so they can take in
    // what has just arrived.
    if (s.window) {
        s.window->PumpEvents();
    }
    Input::BeginFrame();
    Pointer::BeginFrame();
    TextInput::BeginFrame();
    RunStages(FrameStage::INPUT);

    EnterPhase(Phase::QUEUE);
    MainThreadQueue::Drain();
    // Behaviours created before the first frame hear it, before their OnStarted.
    if (!s.launchReported) {
        // The flag is set even when paused. In that case nothing is reported here, and the
        // behaviours hear of the resume from SetPaused instead.
        s.launchReported = true;
        if (!s.paused) {
            BehaviourRegistry::ForEach([](Behaviour* b) { b->DeliverAppPause(false); });
        }
    }

    EnterPhase(Phase::STARTED);
    BehaviourRegistry::ForEach([](Behaviour* b) { b->DeliverStarted(); });

    EnterPhase(Phase::FRAME);
    BehaviourRegistry::ForEach([](Behaviour* b) { b->DeliverFrame(); });

    EnterPhase(Phase::ROUTINES);
    RoutineScheduler::ResumeWaiting();
    DelayedCalls::Update();

    EnterPhase(Phase::ANIMATION);
    RunStages(FrameStage::ANIMATION);

    EnterPhase(Phase::LATE_FRAME);
    BehaviourRegistry::ForEach([](Behaviour* b) { b->DeliverLateFrame(); });

    EnterPhase(Phase::DRAW);
    // Layout runs on every frame and before the decision to draw, so a redraw request or hierarchy
    // change made by a layout stage is drawn in this same frame. Without a window every frame
    // counts as drawn.
    RunStages(FrameStage::LAYOUT);
    const bool draw = !s.window || s_redrawRequested || GameObject::HierarchyVersion() != s.drawnHierarchy;
    if (draw) {
        // Asked for from here on (by a draw stage itself) counts for the next frame.
        s_redrawRequested = false;
        // Taken before the draw stages run: if one of them changes the hierarchy, the versions
        // differ next frame and it is drawn again.
        s.drawnHierarchy = GameObject::HierarchyVersion();
        ++s.drawnFrames;
        if (s.window) {
            s.window->BeginDraw();
        }
        RunStages(FrameStage::DRAW);
        if (s.window) {
            s.window->EndDraw();
        }
    }

    EnterPhase(Phase::END_OF_FRAME);
    RoutineScheduler::ResumeEndOfFrame();

    EnterPhase(Phase::CLEANUP);
    // Destruction and scene changes wait until the hooks, routines and drawing of this frame are
    // over. Destroyed objects go first, then a pending scene is loaded.
    Object::FlushPendingDestroys();
    SceneManager::ProcessPendingLoad();
}

void Application::RunFrames(int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        Frame();
    }
}

// Returns 0 after a normal end and 1 when the window or the first scene fails. A failed window
// just clears the running flag, while a failed scene goes through Shutdown because the window may
// already be open.
int Application::Run(const Options& options) {
    ApplicationState& s = State();
    if (s.running || s.inFrame || DispatchScope::IsActive()) {
        throw std::logic_error("Application::Run is already running");
    }
    s.running = true;
    s.quitRequested = false;
    s.quitSent = false;
    s.launchReported = false;
    s.frames = 0;
    s_redrawRequested = true;
    if (options.manualClock) {
        Time::Reset(std::make_shared<ManualClock>(options.manualEpochMillis, options.manualStep));
    } else {
        Time::Reset(std::make_shared<SystemClock>());
    }
    if (!options.headless && !OpenWindow(options)) {
        s.running = false;
        return 1;
    }
    if (!options.firstScene.empty() && !SceneManager::LoadScene(options.firstScene)) {
        Shutdown();
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    // Vsync paces the frames that present; the cap paces those that draw nothing (and a driver
    // without vsync), so the loop never outruns the display.
    const double displayRate = s.window ? s.window->GetRefreshRate() : 0.0;
    // The display's rate wins when it is known; otherwise, as in a headless run, the option
    // applies. At 60 the period is about 16.7 ms. A manual clock or a rate of zero turns pacing
    // off and frames run back to back.
    const double rate = displayRate > 0.0 ? displayRate : options.targetFrameRate;
    const bool paced = !options.manualClock && rate > 0.0;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(paced ? 1.0 / rate : 0.0));
    auto next = Clock::now();
    // A limit of zero or less means no limit. A quit is noticed between frames, so the current one
    // is completed.
    for (int64_t frame = 0; !s.quitRequested && (options.frameLimit <= 0 || frame < options.frameLimit);
         ++frame) {
        Frame();
        if (paced) {
            // The deadline moves on from the previous deadline, not from the end of the frame, so
            // work time is not added to the period. With 16 ms, a frame that took 10 sleeps for
            // about 6.
            next += period;
            const auto now = Clock::now();
            if (next > now) {
                std::this_thread::sleep_until(next);
            } else {
                // Running late: do not try to catch up with a burst of frames.
                next = now;
            }
        }
    }
    Shutdown();
    return 0;
}

bool Application::OpenWindow(const Options& options) {
    ApplicationState& s = State();
    s.window.reset();
    s.window = Window::Open(options.title, options.windowWidth, options.windowHeight);
    return s.window != nullptr;
}

bool Application::IsInFrame() {
    return State().inFrame;
}

Application::Phase Application::CurrentPhase() {
    return State().phase;
}

int64_t Application::FrameCount() {
    return State().frames;
}

int64_t Application::DrawnFrameCount() {
    return State().drawnFrames;
}

// The quit hook goes out once per run. The sent flag is set before delivery, so a hook that calls
// Quit again returns early instead of starting a second round.
void Application::Quit() {
    ApplicationState& s = State();
    s.quitRequested = true;
    if (s.quitSent) {
        return;
    }
    s.quitSent = true;
    DispatchScope scope;
    BehaviourRegistry::ForEach([](Behaviour* b) { b->DeliverAppQuit(); });
}

bool Application::IsQuitting() {
    return State().quitRequested;
}

void Application::SetPaused(bool paused) {
    ApplicationState& s = State();
    if (s.paused == paused) {
        return;
    }
    // Stored before delivery so that a hook asking IsPaused gets the new value. Frame itself does
    // not stop while paused.
    s.paused = paused;
    DispatchScope scope;
    BehaviourRegistry::ForEach([paused](Behaviour* b) { b->DeliverAppPause(paused); });
}

bool Application::IsPaused() {
    return State().paused;
}

void Application::SetFocus(bool focused) {
    ApplicationState& s = State();
    if (s.focused == focused) {
        return;
    }
    s.focused = focused;
    DispatchScope scope;
    BehaviourRegistry::ForEach([focused](Behaviour* b) { b->DeliverAppFocus(focused); });
}

bool Application::HasFocus() {
    return State().focused;
}

// Stages of one kind run in the order they were added. The returned id is what removes the stage
// later.
Application::StageId Application::AddFrameStage(FrameStage stage, std::function<void()> run) {
    ApplicationState& s = State();
    const StageId id = s.nextStageId++;
    s.stages.push_back(Stage{id, stage, std::move(run), false});
    return id;
}

void Application::RemoveFrameStage(StageId id) {
    ApplicationState& s = State();
    for (auto it = s.stages.begin(); it != s.stages.end(); ++it) {
        if (it->id == id && !it->dead) {
            // During a walk, erasing would shift the entries still to be visited, so the stage is
            // just marked. An unknown or already removed id does nothing.
            if (s.stageWalkDepth > 0) {
                it->dead = true;
            } else {
                s.stages.erase(it);
            }
            return;
        }
    }
}

bool Application::HasFrameStage(StageId id) {
    const auto& stages = State().stages;
    return std::any_of(stages.begin(), stages.end(),
                       [id](const Stage& st) { return st.id == id && !st.dead; });
}

Window* Application::GetWindow() {
    return State().window.get();
}

void Application::Shutdown() {
    ApplicationState& s = State();
    if (s.inFrame || DispatchScope::IsActive()) {
        throw std::logic_error("Application::Shutdown inside a frame or a hook");
    }
    // Quit comes first so that behaviours hear it while their objects still exist. Scenes are then
    // destroyed and flushed before the routines, delayed calls and queue are emptied, and the
    // window is closed last.
    Quit();
    SceneManager::DestroyAll();
    Object::FlushPendingDestroys();
    RoutineScheduler::Clear();
    DelayedCalls::Clear();
    MainThreadQueue::Clear();
    s.window.reset();
    s.running = false;
}

// Unlike Shutdown this sends no quit hook, and it drops all frame stages, so modules have to add
// theirs again. The manual clock makes each later frame advance by the given step.
void Application::ResetForTests(double step, int64_t epochMillis) {
    ApplicationState& s = State();
    if (s.inFrame || DispatchScope::IsActive()) {
        throw std::logic_error("Application::ResetForTests inside a frame or a hook");
    }
    // Routine frames first: they may hold Refs and locals whose destructors look at objects.
    RoutineScheduler::Clear();
    DelayedCalls::Clear();
    Messages::Clear();
    BehaviourRegistry::Clear();
    Object::ClearPendingDestroys();
    SceneManager::Clear();
    Object::ReleaseBuried();
    MainThreadQueue::Clear();
    Input::Reset();
    Pointer::Reset();
    TextInput::Reset();
    UISystem::Reset();
    EventSystem::Reset();
    Screen::Reset();
    Resources::Clear();
    Time::Reset(std::make_shared<ManualClock>(epochMillis, step));
    s.window.reset();
    s.stages.clear();
    s.phase = Phase::IDLE;
    s.frames = 0;
    s.drawnFrames = 0;
    s.drawnHierarchy = 0;
    s_redrawRequested = true;
    s.launchReported = false;
    s.paused = false;
    s.focused = true;
    s.quitRequested = false;
    s.quitSent = false;
    s.running = false;
}

} // namespace Engine
