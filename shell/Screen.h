#pragma once

#include "backend/RequestBaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "shell/ScreenID.h"

#include <functional>
#include <string>
#include <string_view>

namespace UI {

class UIAnimator;

// A full screen of the game on the screen manager's stack. Its intro and outro are chosen by the
// other screen of the transition and played through its UI animator; without one (or without a
// matching state) its half of the transition finishes at once.
class Screen : public Core::Utils::RequestBaseBehaviour {
public:
    using FinishedCallback = std::function<void()>;

    static constexpr float BANNER_AD_HEIGHT = 200.0f;
    static constexpr float SCREEN_HEIGHT = 2208.0f;

    // Set in the template.
    ScreenID m_screenID = ScreenID::NONE;
    Engine::Ref<UIAnimator> m_uiAnimator;

    ScreenID GetScreenID() const { return m_screenID; }

    // Both pop the stack; screens that need another answer replace them. The back key reaches a
    // screen only through its own subscription to the back event.
    virtual void OnBackPressed();
    virtual void TransitionedIn() {}
    virtual void TransitionedOut() {}
    // A tap on the screen's dimmed backdrop.
    virtual void OnBlackClicked();
    // This screen is now the current one.
    virtual void SendScreenEvent();

    void StartTransitionIn(ScreenID previousScreenID, FinishedCallback finishedCallback);
    void StartTransitionOut(ScreenID targetScreenID, FinishedCallback finishedCallback);

    // Once on the effects channel at full volume.
    void PlayAudioClip(std::string_view name);

    // "Widgets/<name>" under this screen; null when there is no such template or it has no T.
    template <class T>
    T* LoadWidgetFromResources(std::string_view widgetName) {
        Engine::GameObject* widget =
            Engine::Resources::Instantiate("Widgets/" + std::string(widgetName), GetGameObject());
        return widget != nullptr ? widget->GetComponent<T>() : nullptr;
    }

    // The template it was loaded from by the screen manager; empty for a screen made otherwise.
    const std::string& GetTemplatePath() const { return m_templatePath; }

private:
    friend class ScreenManager;

    std::string m_templatePath;

    void StartTransition(ScreenID otherScreenID, bool intro, FinishedCallback finishedCallback);
};

} // namespace UI
