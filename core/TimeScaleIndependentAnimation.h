#pragma once

#include "core/TimeScaleIndependentUpdate.h"
#include "engine/Ref.h"
#include "engine/RoutineHandle.h"

#include <functional>
#include <string>

namespace Engine {
class Animator;
}

// Drives a named state of the animator on its object with real time instead of game time, so it plays
// at real speed whatever the time scale (and stands still at time scale 0 only with the pause flag).
class TimeScaleIndependentAnimation : public TimeScaleIndependentUpdate {
public:
    // Starts the state from its beginning; the handler (may be empty) runs each time the state has played
    // to its end, and a looping state then starts again with the same handler. Without an animator, or
    // when it has no such state, the handler runs at once (logged).
    void Play(const std::string& animationName, std::function<void()> completionHandler);
    bool IsPlaying() const { return m_playing; }

    // Looked up on the same object at the first Play when not set.
    void SetAnimation(Engine::Animator* animation);
    Engine::Animator* GetAnimation() const;

protected:
    void OnFrame() override;

private:
    Engine::Routine StartUp();

    Engine::Ref<Engine::Animator> m_animation;
    std::string m_animationName;
    std::function<void()> m_currentCompletionHandler;
    float m_elapsedTime = 0.0f;
    float m_animationLength = 0.0f;
    bool m_loop = false;
    bool m_playing = false;
    Engine::RoutineHandle m_startUp;
};
