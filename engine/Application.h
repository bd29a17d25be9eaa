#pragma once

#include "engine/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Engine {

class Window;

// The frame loop. One Frame() runs, in this order (the game relies on it; keep it):
//    0. time: a manual clock in force advances by its step, then Time takes the frame's values
//    1. platform events (the window's, when there is one) and input (keys, pointer, typed text),
//       then input stages (the UI's pointer events)
//    2. the main-thread queue, in arrival order
//       - first frame only: the launch report, OnAppPause(false), unless paused by then
//    3. OnStarted of behaviours that have not started
//    4. OnFrame
//    5. routines waiting for the next frame, for time or for a predicate; then delayed calls
//    6. animation stages
//    7. OnLateFrame
//    8. drawing: layout stages (the UI's layout); then, when the picture may have changed, the window
//       is cleared, draw stages run and the window is presented. Without a window the draw stages
//       run every frame. With one, a frame draws when something asked for it (RequestRedraw: every
//       change the UI draws, input and window events) or the scene's shape changed; otherwise the
//       window keeps the last picture
//    9. end-of-frame routines
//   10. deferred destructions, then a pending scene load
// Hooks walk the behaviours in creation order. Frame() called from inside a frame or a hook
// throws std::logic_error.
//
// Application events go to every behaviour that has had OnCreated and whose object is active in
// the hierarchy, enabled or not (a disabled manager still needs to save on pause): OnAppPause on
// each change of SetPaused, OnAppFocus on each change of SetFocus, OnAppQuit once on Quit().
class Application {
public:
    enum class Phase {
        IDLE,
        TIME,
        INPUT,
        QUEUE,
        STARTED,
        FRAME,
        ROUTINES,
        ANIMATION,
        LATE_FRAME,
        DRAW,
        END_OF_FRAME,
        CLEANUP
    };
    // Where other engine modules hook into the frame.
    enum class FrameStage { ANIMATION, DRAW, INPUT, LAYOUT };
    using StageId = uint64_t;

    struct Options {
        // No window and no SDL video at all.
        bool headless = false;
        // Frames to run; 0 runs until Quit.
        int64_t frameLimit = 0;
        // Time moves by manualStep a frame and the loop runs flat out (no pacing).
        bool manualClock = false;
        double manualStep = ManualClock::DEFAULT_STEP;
        int64_t manualEpochMillis = ManualClock::DEFAULT_EPOCH_MILLIS;
        // Pacing on the real clock when the display's refresh rate is not known; 0 runs flat out.
        // With a window the loop runs at most at the display's rate (presenting with vsync where
        // the driver has it).
        double targetFrameRate = 60.0;
        // The window's shape: it opens as large as the display's usable area allows.
        int windowWidth = 540;
        int windowHeight = 960;
        std::string title = "Dorix";
        // Loaded before the first frame when not empty.
        std::string firstScene;
    };

    static void Frame();
    static void RunFrames(int64_t count);
    // The executable's loop: sets up the clock and the window, loads the first scene, runs frames
    // until Quit or the frame limit, then shuts down. Returns the process exit status.
    static int Run(const Options& options);
    // The window Run opens (title and shape from options); frames run by hand then draw into it, as
    // the window tests do. False (logged) when none can be opened. Shutdown closes it.
    static bool OpenWindow(const Options& options);
    static bool IsInFrame();
    static Phase CurrentPhase();
    // Frames run since the start (or the last reset).
    static int64_t FrameCount();
    // Frames whose draw stages ran (every frame without a window).
    static int64_t DrawnFrameCount();

    // OnAppQuit to every behaviour at once (only the first time), then the loop stops after the
    // current frame.
    static void Quit();
    static bool IsQuitting();
    static void SetPaused(bool paused);
    static bool IsPaused();
    static void SetFocus(bool focused);
    static bool HasFocus();

    // Stages run in the order added; one removed during its stage's walk is skipped.
    static StageId AddFrameStage(FrameStage stage, std::function<void()> run);
    static void RemoveFrameStage(StageId id);
    static bool HasFrameStage(StageId id);

    // Null when headless.
    static Window* GetWindow();

    // Something the window shows changed: the next drawing phase draws. The UI calls it for every
    // change it draws (rectangles, graphics, texts, the scene's shape); platform events call it for a
    // window that must be painted again.
    static void RequestRedraw() { s_redrawRequested = true; }

    // OnAppQuit (when not sent yet), destroys every object with its hooks, drops routines, calls,
    // queued work and the window.
    static void Shutdown();
    // Drops the whole engine world without running hooks: objects, scenes, templates, routines,
    // delayed calls, messages, the queue, input and frame stages; time restarts on a new manual
    // clock. Throws std::logic_error inside a frame or a hook.
    static void ResetForTests(double step = ManualClock::DEFAULT_STEP,
                              int64_t epochMillis = ManualClock::DEFAULT_EPOCH_MILLIS);

private:
    static inline bool s_redrawRequested = true;
};

} // namespace Engine
