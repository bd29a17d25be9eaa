/*
 * Plays a named animator state by setting its position by hand each frame, from the real-time
 * delta that the base class measures. Play records the request and starts StartUp, which waits for
 * the end of the frame, reads the state's length and loop flag and sets m_playing. OnFrame then
 * advances the time until the length is reached, runs the handler and calls Play again for a
 * looping state.
 */
#include "core/TimeScaleIndependentAnimation.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"

void TimeScaleIndependentAnimation::SetAnimation(Engine::Animator* animation) {
    m_animation = animation;
}

Engine::Animator* TimeScaleIndependentAnimation::GetAnimation() const {
    return m_animation.Get();
}

void TimeScaleIndependentAnimation::Play(const std::string& animationName,
                                         std::function<void()> completionHandler) {
    m_currentCompletionHandler = std::move(completionHandler);
    m_animationName = animationName;
    m_elapsedTime = 0.0f;
    if (!m_animation) {
        m_animation = GetComponent<Engine::Animator>();
    }
    // A StartUp still waiting from an earlier Play is stopped, so that only the newest request
    // sets the length and loop flag.
    if (m_startUp.IsRunning()) {
        StopRoutine(m_startUp);
    }
    if (!m_animation || !m_animation->HasState(animationName)) {
        // Nothing can play, so nothing would ever finish: report the end now rather than never.
        Engine::Log::Error("TimeScaleIndependentAnimation (" + GetName() + "): cannot play " + animationName);
        m_playing = false;
        const std::function<void()> handler = m_currentCompletionHandler;
        if (handler) {
            handler();
        }
        return;
    }
    m_animation->Play(animationName, 0.0f);
    m_startUp = StartRoutine(StartUp());
}

Engine::Routine TimeScaleIndependentAnimation::StartUp() {
    co_await Engine::EndOfFrame{};
    if (!m_animation) {
        co_return;
    }
    const Engine::AnimatorStateInfo info = m_animation->GetCurrentStateInfo();
    m_animationLength = info.length;
    m_loop = info.loop;
    m_playing = true;
}

void TimeScaleIndependentAnimation::OnFrame() {
    // The base call comes first because it refreshes the deltaTime used below.
    TimeScaleIndependentUpdate::OnFrame();
    if (!m_playing) {
        return;
    }
    m_elapsedTime += deltaTime;
    if (m_elapsedTime < m_animationLength) {
        if (m_animation) {
            // Play takes the position as a fraction of the length: 0.5 s into a 2 s state gives
            // 0.25.
            m_animation->Play(m_animationName, m_elapsedTime / m_animationLength);
        }
        return;
    }
    m_playing = false;
    m_elapsedTime = 0.0f;
    // Copies: the handler may call Play and replace both.
    const std::function<void()> handler = m_currentCompletionHandler;
    const std::string name = m_animationName;
    const bool loop = m_loop;
    if (handler) {
        handler();
    }
    if (loop) {
        Play(name, handler);
    }
}
