#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/anim/Animator.h"

// The animated replay-bonus button: it comes in, counts down and goes out again.
class EveryplayReplayButtonWidget : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* ANIM_REPLAYBONUSIN = "ReplayBonusIN";
    static constexpr const char* ANIM_REPLAYBONUSOUT = "ReplayBonusOUT";
    static constexpr const char* ANIM_REPLAYBONUSTIMER = "ReplayBonusTimer";
    static constexpr const char* ANIM_REPLAYBONUSTIMERSTART = "ReplayBonusTimerStart";
    static constexpr const char* ANIM_REPLAYBONUSLOOP = "ReplayBonusLOOP";
    static constexpr const char* ANIM_REPLAYBONUSSTART = "ReplayBonusStart";

    // Set by the template.
    Engine::Ref<Engine::Animator> m_animatorMain;
    Engine::Ref<Engine::Animator> m_animatorTimer;

    void Show();
    void Hide();
    // Called by the button's animation.
    void AnimEventTriggerTimerCountdown();
    void FinishedTimerCountdown();
    bool IsShown() const { return m_shown; }

private:
    bool m_shown = false;
};
