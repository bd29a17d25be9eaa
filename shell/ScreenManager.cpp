/*
 * Keeps a stack of screens and changes it one transition at a time. Push, replace and pop calls
 * become queued requests; when no transition is running, Execute takes the next one, edits the
 * stack and lets StartTransition play both halves. Once both have reported, TransitionFinished
 * hides the old screen, destroys the removed ones and runs the queue again. Screens are loaded as
 * models under an inactive holder, and using a model turns it into the live screen. A screen
 * returned to a caller may therefore still be hidden, waiting for its turn.
 */
#include "shell/ScreenManager.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace UI {

Screen* ScreenManager::PushScreen(std::string_view screenName, bool pushBehind) {
    Screen* model = GetScreenModel(screenName);
    return model != nullptr ? PushScreen(model, pushBehind) : nullptr;
}

Screen* ScreenManager::PushScreen(Screen* screenModel, bool pushBehind) {
    return Enqueue({RequestType::PUSH, CreateScreen(screenModel), pushBehind, 0});
}

Screen* ScreenManager::ReplaceScreen(std::string_view screenName, bool pushBehind) {
    Screen* model = GetScreenModel(screenName);
    return model != nullptr ? ReplaceScreen(model, pushBehind) : nullptr;
}

Screen* ScreenManager::ReplaceScreen(Screen* screenModel, bool pushBehind) {
    return Enqueue({RequestType::REPLACE, CreateScreen(screenModel), pushBehind, 0});
}

Screen* ScreenManager::ReplaceAllScreens(std::string_view screenName) {
    // Level 0 keeps none of the old screens, so the new one ends up alone on the stack.
    return ReplaceScreenAtStackLevel(screenName, 0);
}

Screen* ScreenManager::ReplaceAllScreens(Screen* screenModel) {
    return ReplaceScreenAtStackLevel(screenModel, 0);
}

Screen* ScreenManager::ReplaceScreenAtStackLevel(std::string_view screenName, int stackLevel) {
    Screen* model = GetScreenModel(screenName);
    return model != nullptr ? ReplaceScreenAtStackLevel(model, stackLevel) : nullptr;
}

Screen* ScreenManager::ReplaceScreenAtStackLevel(Screen* screenModel, int stackLevel) {
    return Enqueue({RequestType::REPLACE_AT_LEVEL, CreateScreen(screenModel), false, stackLevel});
}

Screen* ScreenManager::GetScreenModel(std::string_view screenName) {
    if (auto it = m_screenModels.find(screenName); it != m_screenModels.end()) {
        Screen* cached = it->second.Get();
        // CreateScreen moves a model out of the holder when it is used, so a cached entry is valid
        // only while it still sits there. A stale entry is erased and the template is loaded
        // again.
        if (cached != nullptr && cached->GetGameObject()->GetParent() == m_modelHolder.Get()) {
            return cached;
        }
        m_screenModels.erase(it);
    }
    Screen* model = LoadModel(std::string(screenName));
    if (model != nullptr) {
        m_screenModels.emplace(std::string(screenName), model);
    }
    return model;
}

Screen* ScreenManager::LoadModel(const std::string& screenName) {
    if (!Engine::Resources::HasTemplate(screenName)) {
        Engine::Log::Error("ScreenManager: no screen template '" + screenName + "'");
        return nullptr;
    }
    Engine::GameObject* holder = ModelHolder();
    Engine::GameObject* object = Engine::Resources::Instantiate(screenName, holder);
    if (object == nullptr) {
        return nullptr;
    }
    Screen* screen = object->GetComponent<Screen>();
    if (screen == nullptr) {
        Engine::Log::Error("ScreenManager: template '" + screenName + "' has no screen");
        Engine::Object::DestroyImmediate(object);
        return nullptr;
    }
    screen->m_templatePath = screenName;
    return screen;
}

Engine::GameObject* ScreenManager::ModelHolder() {
    if (Engine::GameObject* holder = m_modelHolder.Get()) {
        return holder;
    }
    Engine::GameObject* holder = Engine::GameObject::Create("ScreenModels", GetGameObject());
    // Inactive, so the models below it are inactive too and their hooks wait until CreateScreen
    // moves them under the canvas.
    holder->SetActive(false);
    m_modelHolder = holder;
    return holder;
}

void ScreenManager::PopScreen() {
    // A pop brings no screen, and Enqueue drops requests without one, so it joins the queue
    // directly.
    Request request;
    request.type = RequestType::POP;
    m_pendingRequests.push_back(request);
    RunPendingRequests();
}

Screen* ScreenManager::GetCurrentScreen() const {
    return m_screenStack.empty() ? nullptr : m_screenStack.back().Get();
}

std::vector<Screen*> ScreenManager::GetScreenStack() const {
    std::vector<Screen*> screens;
    screens.reserve(m_screenStack.size());
    for (const Engine::Ref<Screen>& screen : m_screenStack) {
        // A destroyed screen stays in the list as null, so an index here still equals the stack
        // level.
        screens.push_back(screen.Get());
    }
    return screens;
}

void ScreenManager::SetRootCanvas(Engine::Canvas* canvas) {
    m_canvas = canvas;
    // The reference resolution is read from the root canvas, while the actual size comes from the
    // canvas that was passed in.
    m_canvasScaler = canvas != nullptr ? canvas->GetRootCanvas() : nullptr;
}

Engine::GameObject* ScreenManager::GetCanvasObject() const {
    Engine::Canvas* canvas = m_canvas.Get();
    return canvas != nullptr ? canvas->GetGameObject() : nullptr;
}

Engine::Vector2 ScreenManager::GetCanvasRefResolution() const {
    Engine::Canvas* canvas = m_canvasScaler.Get();
    return canvas != nullptr
               ? canvas->GetReferenceResolution()
               : Engine::Vector2{Engine::Canvas::REFERENCE_WIDTH, Engine::Canvas::REFERENCE_HEIGHT};
}

Engine::Vector2 ScreenManager::GetCanvasResolution() const {
    Engine::Canvas* canvas = m_canvas.Get();
    if (canvas == nullptr || canvas->GetRectTransform() == nullptr) {
        return Engine::Vector2::Zero();
    }
    return canvas->GetRectTransform()->GetSize();
}

Screen* ScreenManager::CreateScreen(Screen* screenModel) {
    if (screenModel == nullptr || screenModel->IsBeingDestroyed() ||
        screenModel->GetGameObject() == nullptr) {
        Engine::Log::Error("ScreenManager: no screen model");
        return nullptr;
    }
    Screen* screen = screenModel;
    // Only a model still waiting under the holder can become the screen itself. Any other screen,
    // such as one already on the stack, just names the template to load afresh. The test for a
    // missing holder matters because a screen without a parent would otherwise match it, null
    // against null.
    if (screen->GetGameObject()->GetParent() != m_modelHolder.Get() || !m_modelHolder) {
        if (screenModel->m_templatePath.empty()) {
            Engine::Log::Error("ScreenManager: '" + screenModel->GetGameObject()->GetName() +
                               "' is not a loaded screen template");
            return nullptr;
        }
        screen = LoadModel(screenModel->m_templatePath);
        if (screen == nullptr) {
            return nullptr;
        }
    }
    // The model is used up now. The comparison spares another model cached under the same path,
    // which can be there when this screen was loaded just above.
    if (auto it = m_screenModels.find(screen->m_templatePath);
        it != m_screenModels.end() && it->second.Get() == screen) {
        m_screenModels.erase(it);
    }
    // Its own hooks run here, under the canvas, keeping the template's local layout.
    screen->GetGameObject()->SetParent(GetCanvasObject());
    // A hook may have destroyed the screen during the move; the null makes Enqueue drop the
    // request.
    return screen->IsBeingDestroyed() ? nullptr : screen;
}

Screen* ScreenManager::Enqueue(Request request) {
    Screen* screen = request.screen.Get();
    if (screen == nullptr) {
        return nullptr;
    }
    // A running loop counts as busy too: a push made from inside a screen's callback waits for
    // that loop instead of executing within the call.
    if (m_transitionInProgress || m_runningRequests || !m_pendingRequests.empty()) {
        // Hidden until its turn; the transition that brings it in activates it.
        screen->GetGameObject()->SetActive(false);
    }
    m_pendingRequests.push_back(std::move(request));
    RunPendingRequests();
    return screen;
}

void ScreenManager::RunPendingRequests() {
    if (m_runningRequests) {
        return; // the loop further up the call stack takes it from here
    }
    // Calls nest here: a transition that ends at once reaches TransitionFinished inside Execute,
    // which calls this method again. The flag turns that inner call away, so a long queue is
    // worked off in this loop and not by ever deeper recursion.
    m_runningRequests = true;
    // Clears the flag on every way out, exceptions included; left set, it would block all later
    // requests.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_runningRequests};
    while (!m_transitionInProgress && !m_pendingRequests.empty()) {
        // Copied and removed before it runs, because Execute can call screen code that appends to
        // the queue.
        const Request request = m_pendingRequests.front();
        m_pendingRequests.pop_front();
        Execute(request);
    }
}

void ScreenManager::Execute(const Request& request) {
    Screen* screen = request.screen.Get();
    if (request.type != RequestType::POP && screen == nullptr) {
        return; // destroyed while it waited
    }
    switch (request.type) {
    case RequestType::PUSH: {
        // Read before the push, after which the new screen would be the current one.
        Screen* prev = GetCurrentScreen();
        m_screenStack.emplace_back(screen);
        if (request.pushBehind) {
            PlaceBehind(screen, prev);
        }
        StartTransition(prev, screen);
        break;
    }
    case RequestType::REPLACE: {
        Screen* prev = PopTop();
        if (prev == nullptr) {
            Engine::Log::Warning("ScreenManager: replace on an empty stack pushes the screen");
        }
        if (request.pushBehind) {
            PlaceBehind(screen, prev);
        }
        // Off the stack already, but only marked for destruction: it must live until the
        // transition ends to play its outro.
        if (prev != nullptr) {
            m_screensToDestory.emplace_back(prev);
        }
        m_screenStack.emplace_back(screen);
        StartTransition(prev, screen);
        break;
    }
    case RequestType::REPLACE_AT_LEVEL: {
        // Only the old top plays an outro; removed screens below it go without one.
        Screen* prev = GetCurrentScreen();
        // The number of screens kept at the bottom. With four on the stack and level 1, three are
        // removed and the new screen becomes the second. Zero or less clears the stack; a level at
        // or above its size removes nothing, so the screen is simply pushed.
        const size_t keep = request.stackLevel > 0 ? static_cast<size_t>(request.stackLevel) : 0;
        while (m_screenStack.size() > keep) {
            if (Screen* removed = PopTop()) {
                m_screensToDestory.emplace_back(removed);
            }
        }
        m_screenStack.emplace_back(screen);
        StartTransition(prev, screen);
        break;
    }
    case RequestType::POP: {
        // The last screen cannot be popped. No transition starts in that case, so the loop goes
        // straight on to the next request.
        if (m_screenStack.size() < 2) {
            Engine::Log::Warning("ScreenManager: pop needs two screens on the stack; nothing popped");
            return;
        }
        Screen* prev = PopTop();
        if (prev != nullptr) {
            m_screensToDestory.emplace_back(prev);
        }
        StartTransition(prev, GetCurrentScreen());
        break;
    }
    }
}

void ScreenManager::PlaceBehind(Screen* screen, Screen* prev) {
    if (prev == nullptr || screen == nullptr) {
        return;
    }
    Engine::GameObject* object = screen->GetGameObject();
    Engine::GameObject* prevObject = prev->GetGameObject();
    // Sibling indices compare only under one parent. Later siblings lie on top, so the new screen
    // takes the old one's index to get beneath it: old at 3 and new at 5 become new at 3 and old
    // at 4.
    if (object->GetParent() == prevObject->GetParent() && object->GetParent() != nullptr) {
        object->SetSiblingIndex(prevObject->GetSiblingIndex());
    }
}

Screen* ScreenManager::PopTop() {
    if (m_screenStack.empty()) {
        return nullptr;
    }
    Screen* top = m_screenStack.back().Get();
    m_screenStack.pop_back();
    return top;
}

void ScreenManager::StartTransition(Screen* prev, Screen* next) {
    m_prevScreen = prev;
    m_newScreen = next;
    m_transitionInProgress = true;
    m_inFinished = false;
    m_outFinished = false;
    // Ties the callbacks to this transition. If it is number 5, its end raises the serial to 6 and
    // the next start to 7, so a late callback still holding 5 is ignored.
    const uint64_t serial = ++m_transitionSerial;
    if (prev != nullptr && next != nullptr) {
        // Must be active before the halves start, since OnFrame counts a hidden screen's half as
        // finished.
        next->GetGameObject()->SetActive(true);
        // The callbacks hold a Ref, not a bare pointer, because an animation may report after the
        // manager has been destroyed.
        Engine::Ref<ScreenManager> self(this);
        const ScreenID prevID = prev->GetScreenID();
        const ScreenID nextID = next->GetScreenID();
        prev->StartTransitionOut(nextID, [self, serial] {
            if (ScreenManager* manager = self.Get();
                manager != nullptr && manager->m_transitionSerial == serial) {
                manager->FinishedOutAnim();
            }
        });
        // The outro may have finished the whole transition already (and started a queued one).
        if (m_transitionSerial != serial) {
            return;
        }
        next->StartTransitionIn(prevID, [self, serial] {
            if (ScreenManager* manager = self.Get();
                manager != nullptr && manager->m_transitionSerial == serial) {
                manager->FinishedInAnim();
            }
        });
        return;
    }
    // With a screen missing on either side no animation is played: the first push onto an empty
    // stack shows its screen and finishes within this call.
    if (next != nullptr) {
        // A screen that waited in the queue was hidden.
        next->GetGameObject()->SetActive(true);
    }
    // The first call only marks its half; the second finds both done and ends the transition.
    FinishedInAnim();
    FinishedOutAnim();
}

void ScreenManager::FinishedInAnim() {
    // Each half counts once per transition, and they may finish in either order; whichever comes
    // second ends it.
    if (!m_transitionInProgress || m_inFinished) {
        return;
    }
    m_inFinished = true;
    if (m_outFinished) {
        TransitionFinished();
    }
}

void ScreenManager::FinishedOutAnim() {
    if (!m_transitionInProgress || m_outFinished) {
        return;
    }
    m_outFinished = true;
    if (m_inFinished) {
        TransitionFinished();
    }
}

void ScreenManager::TransitionFinished() {
    m_transitionInProgress = false;
    m_inFinished = false;
    m_outFinished = false;
    // Later callbacks of this transition are stale from here on.
    ++m_transitionSerial;
    if (Screen* prev = m_prevScreen.Get()) {
        prev->TransitionedOut();
        // Hidden only after its hook has run. A screen that stays on the stack under a pushed one
        // is activated again when a pop brings it back.
        if (prev->GetGameObject() != nullptr) {
            prev->GetGameObject()->SetActive(false);
        }
    }
    m_prevScreen.Reset();
    if (Screen* next = m_newScreen.Get()) {
        next->TransitionedIn();
    }
    m_newScreen.Reset();
    std::vector<Engine::Ref<Screen>> doomed;
    // Emptying the member first keeps code that runs during destruction from changing the list
    // being walked.
    doomed.swap(m_screensToDestory);
    for (const Engine::Ref<Screen>& screen : doomed) {
        if (Screen* dead = screen.Get()) {
            Engine::Object::Destroy(dead->GetGameObject());
        }
    }
    if (Screen* current = GetCurrentScreen()) {
        current->SendScreenEvent();
    }
    // After an animated transition no loop is running, so this call is what starts the next
    // waiting request.
    RunPendingRequests();
}

void ScreenManager::OnFrame() {
    SingletonBehaviour::OnFrame();
    if (!m_transitionInProgress) {
        return;
    }
    // A half whose screen was destroyed or hidden can no longer report: count it as done, so the
    // stack never waits for ever.
    const auto gone = [](const Engine::Ref<Screen>& screen) {
        Screen* s = screen.Get();
        return s == nullptr || !s->GetGameObject()->IsActiveInHierarchy();
    };
    if (!m_outFinished && gone(m_prevScreen)) {
        FinishedOutAnim();
    }
    // The state is read again because the call above may have ended this transition and started a
    // queued one.
    if (m_transitionInProgress && !m_inFinished && gone(m_newScreen)) {
        FinishedInAnim();
    }
}

} // namespace UI
