#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <functional>
#include <string>

namespace Engine {
class Animator;
class AudioSource;
class GameObject;
} // namespace Engine

// The one-more-chance video button with its running countdown: it comes in, counts down for the
// settings' time with a ticking sound, goes out, and then calls back (the game ends as if declined).
class WatchVideoCountdownButtonWidget : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* ANIM_COUNTDOWN = "Countdown";
    static constexpr const char* ANIM_BUTTON_IN = "ButtonIn";
    static constexpr const char* ANIM_BUTTON_OUT = "ButtonOut";
    static constexpr const char* ANIM_START_STATE = "StartState";
    static constexpr const char* ANIM_DEFAULT_STATE = "DefaultState";
    static constexpr const char* CLIP_LAST_CHANCE_FAIL = "LastChanceFail";
    static constexpr float DEFAULT_COUNTDOWN_SECONDS = 4.0f;

    void Initialise(std::function<void()> callback);
    void PlayDefaultAnim();
    // The countdown stops where it is and never calls back (the player pressed the button).
    void Cancel();
    bool IsCountingDown() const { return m_countingDown; }

    // Set in the template.
    Engine::Ref<Engine::Animator> m_uiAnimator;
    Engine::Ref<Engine::GameObject> m_videoIcon;

protected:
    void OnCreated() override;
    void OnDisabled() override;

private:
    Engine::Routine Run();
    // Plays the state and waits until it completes; a state the animator lacks takes fallbackSeconds.
    Engine::Routine PlayAndWait(std::string state, float fallbackSeconds);
    void StopTicking();

    std::function<void()> m_callbackFinished;
    Engine::Ref<Engine::AudioSource> m_tickingCountdownAudioSource;
    Engine::RoutineHandle m_routine;
    bool m_countingDown = false;
};
