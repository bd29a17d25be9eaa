#pragma once

#include "core/SingletonBehaviour.h"
#include "engine/Ref.h"
#include "engine/ui/Vector2.h"
#include "shell/Screen.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Canvas;
}

namespace UI {

// The stack of full screens under the root canvas. Every change of the top screen runs a paired
// transition: the outgoing screen's outro (chosen by the incoming screen's id) and the incoming
// screen's intro (chosen by the outgoing one's) play together; when both are done the outgoing
// screen is deactivated, replaced screens are destroyed and the new top announces itself.
//
// A request made while a transition runs creates its screen at once (inactive, so the caller can set
// it up) and changes the stack after the running transition, in the order the requests came.
class ScreenManager : public Core::Utils::SingletonBehaviour<ScreenManager> {
public:
    static ScreenManager* Instance() { return SingletonBehaviour::Instance(); }

    // Each returns the new screen, or null (logged, stack unchanged) when the template does not
    // exist or has no screen. The path forms load the template with GetScreenModel first.
    Screen* PushScreen(std::string_view screenName, bool pushBehind = false);
    Screen* PushScreen(Screen* screenModel, bool pushBehind = false);
    // Replaces the top screen.
    Screen* ReplaceScreen(std::string_view screenName, bool pushBehind = false);
    Screen* ReplaceScreen(Screen* screenModel, bool pushBehind = false);
    // The whole stack becomes the new screen.
    Screen* ReplaceAllScreens(std::string_view screenName);
    Screen* ReplaceAllScreens(Screen* screenModel);
    // Keeps the first stackLevel screens and pushes the new one over them.
    Screen* ReplaceScreenAtStackLevel(std::string_view screenName, int stackLevel);
    Screen* ReplaceScreenAtStackLevel(Screen* screenModel, int stackLevel);

    // The screen template at that path, loaded: built and wired but dormant (no hook of it has run)
    // in an inactive holder of the manager, so a caller can read or set it up before it is shown.
    // A push or replace of the model brings that very screen under the root canvas; a model that
    // was shown already makes a new screen from its template, as a template does. Loaded once per
    // path until it is used. Null (logged) for a missing template or one without a screen.
    Screen* GetScreenModel(std::string_view screenName);
    // Back to the screen below; with fewer than two screens it does nothing (logged).
    void PopScreen();

    // The top screen, or null for an empty stack.
    Screen* GetCurrentScreen() const;
    // Bottom first.
    std::vector<Screen*> GetScreenStack() const;
    int GetScreenStackCount() const { return static_cast<int>(m_screenStack.size()); }
    bool IsTransitionInProgress() const { return m_transitionInProgress; }

    // Stores the canvas and the component that scales it: in this engine the root canvas scales
    // itself (reference resolution and scale factor), so that is the canvas's root canvas.
    void SetRootCanvas(Engine::Canvas* canvas);
    Engine::Canvas* GetCanvas() const { return m_canvas.Get(); }
    Engine::Canvas* GetCanvasScaler() const { return m_canvasScaler.Get(); }
    Engine::GameObject* GetCanvasObject() const;
    // The scaler's reference resolution (1080 x 1920 without one).
    Engine::Vector2 GetCanvasRefResolution() const;
    // The root canvas's rectangle.
    Engine::Vector2 GetCanvasResolution() const;

    // The completion path of a transition.
    void FinishedInAnim();
    void FinishedOutAnim();
    void TransitionFinished();

protected:
    void Init() override {}
    void OnFrame() override;

private:
    enum class RequestType { PUSH, REPLACE, REPLACE_AT_LEVEL, POP };
    struct Request {
        RequestType type = RequestType::PUSH;
        Engine::Ref<Screen> screen;
        bool pushBehind = false;
        int stackLevel = 0;
    };

    // The model itself while it is dormant, else a new screen from its template; under the canvas.
    Screen* CreateScreen(Screen* screenModel);
    Screen* LoadModel(const std::string& screenName);
    Engine::GameObject* ModelHolder();
    Screen* Enqueue(Request request);
    void RunPendingRequests();
    void Execute(const Request& request);
    void PlaceBehind(Screen* screen, Screen* prev);
    Screen* PopTop();
    void StartTransition(Screen* prev, Screen* next);

    Engine::Ref<Engine::Canvas> m_canvas;
    Engine::Ref<Engine::Canvas> m_canvasScaler;
    // Inactive: what is under it is loaded and not yet shown.
    Engine::Ref<Engine::GameObject> m_modelHolder;
    std::map<std::string, Engine::Ref<Screen>, std::less<>> m_screenModels;
    std::vector<Engine::Ref<Screen>> m_screenStack;
    std::vector<Engine::Ref<Screen>> m_screensToDestory;
    Engine::Ref<Screen> m_prevScreen;
    Engine::Ref<Screen> m_newScreen;
    bool m_transitionInProgress = false;
    bool m_inFinished = false;
    bool m_outFinished = false;

    std::deque<Request> m_pendingRequests;
    bool m_runningRequests = false;
    // Tells the callbacks of one transition from those of a later one.
    uint64_t m_transitionSerial = 0;
};

} // namespace UI
