#pragma once

#include "core/SingletonBehaviour.h"
#include "engine/Ref.h"
#include "engine/ui/Vector2.h"
#include "shell/Screen.h"

#include <cstdint>
#include <deque>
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
    // exist or has no screen.
    Screen* PushScreen(std::string_view screenName, bool pushBehind = false);
    // Replaces the top screen.
    Screen* ReplaceScreen(std::string_view screenName, bool pushBehind = false);
    // The whole stack becomes the new screen.
    Screen* ReplaceAllScreens(std::string_view screenName);
    // Keeps the first stackLevel screens and pushes the new one over them.
    Screen* ReplaceScreenAtStackLevel(std::string_view screenName, int stackLevel);
    // Back to the screen below; with fewer than two screens it does nothing (logged).
    void PopScreen();

    // The top screen, or null for an empty stack.
    Screen* GetCurrentScreen() const;
    // Bottom first.
    std::vector<Screen*> GetScreenStack() const;
    int GetScreenStackCount() const { return static_cast<int>(m_screenStack.size()); }
    bool IsTransitionInProgress() const { return m_transitionInProgress; }

    void SetRootCanvas(Engine::Canvas* canvas);
    Engine::Canvas* GetCanvas() const { return m_canvas.Get(); }
    Engine::GameObject* GetCanvasObject() const;
    // The canvas's reference resolution (1080 x 1920 unless the scene says otherwise).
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

    Screen* CreateScreen(std::string_view screenName);
    Screen* Enqueue(Request request);
    void RunPendingRequests();
    void Execute(const Request& request);
    void PlaceBehind(Screen* screen, Screen* prev);
    Screen* PopTop();
    void StartTransition(Screen* prev, Screen* next);

    Engine::Ref<Engine::Canvas> m_canvas;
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
