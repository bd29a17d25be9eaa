#pragma once

#include "backend/RequestBaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/ui/Vector2.h"
#include "shell/ScreenID.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class Animator;
}

namespace UI {

// How screens, popups and widgets play their animations: a list of known states of the animator, played
// by name or by screen-transition role, with a one-shot completion callback, optional state-change
// reports, a sound when a state starts, and position modes that make a state's movement relative to
// where the object stood when the state began.
class UIAnimator : public Core::Utils::RequestBaseBehaviour {
public:
    enum class ScreenTransitionType : int { NONE = 0, INTRO = 1, OUTRO = 2 };

    // One known state; the list is set in the object's template.
    struct UIAnimState {
        std::string animationName;
        // The animated position is an offset from the object's position when the state began.
        bool isPositionRelative = false;
        // The object moves from its position when the state began to the animated position as the state
        // progresses.
        bool overrideFirstPosition = false;
        ScreenTransitionType screenTransitionType = ScreenTransitionType::NONE;
        // For a transition state, the other screen of the transition.
        ScreenID toScreenID = ScreenID::NONE;
        // Played when this component starts the state; empty for none.
        std::string soundEffect;
        // The animator's hash of animationName, cached on first use; -1 until then.
        int animationNameHash = -1;
    };

    using AnimFinishedCallback = std::function<void()>;
    using AnimStateChangedCallback = std::function<void(const std::string& stateName, bool started)>;

    static constexpr float FINISH_ANIM_STATE_TIME = 0.99f;

    // Plays the named state from normalised time startTime and calls onFinished (may be empty) once when
    // it has finished. Nothing happens, and onFinished is never called, when the object is inactive, or
    // with checkIsPlayingFirst when the animator is already in that state. An unknown name calls
    // onFinished at once. A later play replaces a pending callback, which is then never called;
    // a screen transition's is reported finished instead (with a warning), since the stack waits on it.
    void PlayAnimation(const std::string& animationName, AnimFinishedCallback onFinished,
                       float startTime = 0.0f, bool checkIsPlayingFirst = false);
    // The first state for that screen and role, from the start.
    void TransitionToScreen(ScreenID otherScreenID, ScreenTransitionType transitionType,
                            AnimFinishedCallback onFinished);
    // Null when there is none; valid until the list changes.
    const UIAnimState* GetAnimStateFromScreenID(ScreenID otherScreenID,
                                                ScreenTransitionType transitionType) const;
    // The active state's name, or "".
    std::string GetCurrentAnim() const;

    void SetAnimatorSpeed(float speed);
    void StopAnimator();
    void ContinueAnimFlow(const std::string& triggerName);

    // Appends a state of that name unless there is one.
    void AddState(const std::string& name);
    // Renames the state at index and clears its cached hash.
    void ChangeAnimaState(int index, const std::string& animationName);
    std::vector<UIAnimState>& GetAnimationList() { return m_animStates; }
    const std::vector<UIAnimState>& GetAnimationList() const { return m_animStates; }
    void SetAnimator(Engine::Animator* animator);
    Engine::Animator* GetAnimator() const;
    void SetupStateChangedCallback(AnimStateChangedCallback animStateChangedCallback);
    bool IsAScreenTransition(const std::string& animName) const;
    // Jumps the active state to its last moments.
    void FinishCurrentAnimationNow();

    // Called by name from clip events.
    void AnimEventPlaySoundEffect(const std::string& sfxName);
    // Takes the pending completion callback, clears it and calls it.
    void AnimationFinished();

    // Template settings.
    void SetUpdateFlow(bool updateFlow) { m_updateFlow = updateFlow; }
    void SetUseFirstFrameHack(bool use) { m_useFirstFrameHack = use; }
    void SetContinueAnimationOnEnable(bool value) { m_continueAnimationOnEnable = value; }
    void SetTurnOnAnimatorOnEnable(bool value) { m_turnOnAnimatorOnEnable = value; }

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDestroyed() override;

private:
    static int HashOf(UIAnimState& state);
    int FindByName(const std::string& name) const;
    int FindByHash(int hash);
    int FindTransition(ScreenID otherScreenID, ScreenTransitionType transitionType) const;
    void StartState(int index, AnimFinishedCallback onFinished, float startTime);
    void MakeActive(int index);
    void TakeAndCallPending();
    void PlaySound(const std::string& sound) const;
    UIAnimState* StateAt(int index);

    std::vector<UIAnimState> m_animStates;
    Engine::Ref<Engine::Animator> m_animator;
    bool m_updateFlow = false;
    bool m_useFirstFrameHack = false;
    bool m_continueAnimationOnEnable = true;
    bool m_turnOnAnimatorOnEnable = true;
    // Anchored position (the space the animator writes) when the current state was started.
    Engine::Vector2 m_startPosition;
    bool m_animStarted = false;
    AnimFinishedCallback m_animFinishedCallback;
    // The pending callback belongs to a screen transition: losing it would strand the screen stack.
    bool m_pendingIsTransition = false;
    AnimStateChangedCallback m_animStateChangedCallback;
    // Indices into m_animStates, -1 for none.
    int m_activeUIAnimState = -1;
    int m_incomingUIAnimState = -1;
    float m_incomingStartTime = 0.0f;
    bool m_activeAnimHasFinished = true;
    float m_currentClipTime = 0.0f;
    bool m_isOverrideFirstPosition = false;
    bool m_isRelativePosition = false;
};

} // namespace UI
