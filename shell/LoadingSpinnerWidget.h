#pragma once

#include "core/BaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"

namespace Engine {
class Graphic;
}
class TimeScaleIndependentAnimation;

namespace UI {

class UIAnimator;

// A spinner over a dimmed background for outstanding requests. It shows only once a request has
// been outstanding for m_delayShowBy seconds of game time, so quick answers never flash it, and
// hides when none remain (optionally fading the background out).
class LoadingSpinnerWidget : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* TEMPLATE_PATH = "LoadingSpinnerWidget";
    static constexpr const char* ANIM_TICKRIPPLE = "TickRipple";
    static constexpr const char* ANIM_STARTSTATE = "StartState";

    // Set in the template; the two players are otherwise found on the same object.
    Engine::Ref<UIAnimator> m_uiAnimator;
    Engine::Ref<TimeScaleIndependentAnimation> m_independentScaleAnimation;
    float m_delayShowBy = 0.2f;
    bool m_backgroundFadeOut = false;
    float m_backgroundFadeOutTime = 0.2f;
    Engine::Ref<Engine::GameObject> m_spinner;
    Engine::Ref<Engine::Graphic> m_background;

    void RequestSent(int numRequestsSent = 1);
    // True when no request remains. With none outstanding it changes nothing unless
    // forceNegativeValues lets the count go below zero.
    bool RequestReceived(bool forceNegativeValues = false);
    // Hides the spinner (with the background fade when the template asks for it).
    void RemoveSpinner(bool fade = true);
    void Clear();

    void SetDelay(float delay) { m_delayShowBy = delay; }
    float GetTimeActive() const { return m_timer; }
    bool IsActive() const { return m_active; }
    // Waiting for its delay before it shows.
    bool IsWaitingToShow() const { return m_requestSent; }
    bool IsFadingOut() const { return m_fadeRoutine.IsRunning(); }
    int GetNumRequests() const { return m_numRequests; }

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    void PlayTickRipple();
    void ShowContents(bool show);
    void SetBackgroundAlpha(float alpha);
    Engine::Routine FadeOutBackground();

    float m_timer = 0.0f;
    int m_numRequests = 0;
    bool m_requestSent = false;
    bool m_active = false;
    float m_initialAlpha = 1.0f;
    Engine::RoutineHandle m_fadeRoutine;
};

} // namespace UI
