/*
 * Plays named Animator states on a UI object and reports when they start and end. PlayAnimation
 * and TransitionToScreen find a list entry and pass it to StartState, which records it as
 * incoming. OnFrame polls the Animator, makes the entry active once the Animator reports its hash,
 * and later calls the finish callback. There is a single slot for that callback, shared by both
 * requests and the AnimationFinished clip event. OnLateFrame corrects positions after the Animator
 * has written them. States are remembered by index, not by pointer, because the list may grow or
 * change between frames.
 */
#include "shell/UIAnimator.h"

#include "core/Debugger.h"
#include "core/SharedSystems.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/ui/RectTransform.h"
#include "shell/AudioChannels.h"
#include "shell/AudioManager.h"

#include <algorithm>
#include <limits>

namespace UI {

// The value -1 marks a hash not computed yet; the first use fills it in. Code that renames a state
// has to put -1 back, as ChangeAnimaState does, or the old name would go on playing.
int UIAnimator::HashOf(UIAnimState& state) {
    if (state.animationNameHash == -1) {
        state.animationNameHash = Engine::Animator::StringToHash(state.animationName);
    }
    return state.animationNameHash;
}

UIAnimator::UIAnimState* UIAnimator::StateAt(int index) {
    // The list is open to callers, so an index kept from earlier is checked before use.
    return index >= 0 && static_cast<std::size_t>(index) < m_animStates.size()
               ? &m_animStates[static_cast<std::size_t>(index)]
               : nullptr;
}

int UIAnimator::FindByName(const std::string& name) const {
    for (std::size_t i = 0; i < m_animStates.size(); ++i) {
        if (m_animStates[i].animationName == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Fills in missing hashes as it searches, which is why it is not const like the searches by name
// and by screen.
int UIAnimator::FindByHash(int hash) {
    for (std::size_t i = 0; i < m_animStates.size(); ++i) {
        if (HashOf(m_animStates[i]) == hash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Both the screen id and the transition type must match, and the first such entry in list order
// wins.
int UIAnimator::FindTransition(ScreenID otherScreenID, ScreenTransitionType transitionType) const {
    for (std::size_t i = 0; i < m_animStates.size(); ++i) {
        if (m_animStates[i].screenTransitionType == transitionType &&
            m_animStates[i].toScreenID == otherScreenID) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The callback's fate depends on why nothing plays. On an inactive object, or when the state is
// already playing and checkIsPlayingFirst is set, it is dropped uncalled; for an unknown name it
// is called at once.
void UIAnimator::PlayAnimation(const std::string& animationName, AnimFinishedCallback onFinished,
                               float startTime, bool checkIsPlayingFirst) {
    if (GetGameObject() == nullptr || !GetGameObject()->IsActiveInHierarchy()) {
        return;
    }
    if (checkIsPlayingFirst && m_animator && m_animator->IsInState(animationName)) {
        return;
    }
    const int index = FindByName(animationName);
    if (index < 0) {
        Core::Debugging::Debugger::Log("The animation " + animationName + " trying to be played in (" +
                                           GetGameObject()->GetName() + ") doesn't exist",
                                       SharedSystems::CORE);
        if (onFinished) {
            onFinished();
        }
        return;
    }
    StartState(index, std::move(onFinished), startTime);
}

void UIAnimator::TransitionToScreen(ScreenID otherScreenID, ScreenTransitionType transitionType,
                                    AnimFinishedCallback onFinished) {
    if (GetGameObject() == nullptr || !GetGameObject()->IsActiveInHierarchy()) {
        return;
    }
    const int index = FindTransition(otherScreenID, transitionType);
    // A screen with no state for this neighbour counts as finished immediately, so a caller
    // waiting for both halves of a transition is not held up. An inactive object, by contrast,
    // returns above without calling back.
    if (index < 0) {
        if (onFinished) {
            onFinished();
        }
        return;
    }
    StartState(index, std::move(onFinished), 0.0f);
}

// The index must be valid, as both callers ensure by searching first. The request is stored before
// any callback runs, so a callback that starts another state finds this one already recorded.
void UIAnimator::StartState(int index, AnimFinishedCallback onFinished, float startTime) {
    UIAnimState& state = m_animStates[static_cast<std::size_t>(index)];
    if (!m_animator) {
        // Nothing would ever report the end: finish now rather than leave the caller waiting.
        Engine::Log::Error("UIAnimator (" + GetGameObject()->GetName() + "): no animator to play " +
                           state.animationName);
        if (onFinished) {
            onFinished();
        }
        return;
    }
    // An ordinary pending callback is replaced and never called (one-shot, the newest request wins),
    // but the screen stack waits on a transition's: that half is over once it is cut short, so it
    // is reported after the new state is set up.
    AnimFinishedCallback cutShort;
    if (m_animFinishedCallback && m_pendingIsTransition) {
        Engine::Log::Warning("UIAnimator (" + GetGameObject()->GetName() + "): " + state.animationName +
                             " cut a screen transition short; it is reported finished now");
        cutShort = std::move(m_animFinishedCallback);
    }
    m_incomingUIAnimState = index;
    m_incomingStartTime = startTime;
    m_animFinishedCallback = std::move(onFinished);
    // Taken from the state and not from the entry point, so a transition state started through
    // PlayAnimation is protected from silent replacement too.
    m_pendingIsTransition = state.screenTransitionType != ScreenTransitionType::NONE;
    if (const Engine::RectTransform* rect = GetComponent<Engine::RectTransform>()) {
        // OnLateFrame uses this place as the offset or the starting point of the blend, so it is
        // read before the new state can move the object.
        m_startPosition = rect->GetAnchoredPosition();
    }
    m_isOverrideFirstPosition = state.overrideFirstPosition;
    m_isRelativePosition = state.isPositionRelative;
    // Copied: the callbacks below may change the list.
    const std::string name = state.animationName;
    const std::string sound = state.soundEffect;
    m_animator->Play(HashOf(state), startTime);
    if (m_animStateChangedCallback) {
        // The copy keeps the function alive while it runs, even if it installs a different one
        // through SetupStateChangedCallback.
        const AnimStateChangedCallback changed = m_animStateChangedCallback;
        changed(name, true);
    }
    m_currentClipTime = 0.0f;
    // False means that the start was reported here but the Animator has not been seen in the state
    // yet. MakeActive uses this to avoid a second report, and OnLateFrame holds its blend at the
    // start position.
    m_animStarted = false;
    if (!sound.empty()) {
        PlaySound(sound);
    }
    if (cutShort) {
        cutShort();
    }
}

void UIAnimator::MakeActive(int index) {
    UIAnimState* state = StateAt(index);
    if (state == nullptr) {
        return;
    }
    m_activeUIAnimState = index;
    m_isOverrideFirstPosition = state->overrideFirstPosition;
    m_isRelativePosition = state->isPositionRelative;
    // Lets OnFrame watch for the end of this state again.
    m_activeAnimHasFinished = false;
    const bool reported = !m_animStarted;
    m_animStarted = true;
    // A state started here has reported itself already; one the animator moved to has not.
    if (!reported && m_animStateChangedCallback) {
        const AnimStateChangedCallback changed = m_animStateChangedCallback;
        changed(state->animationName, true);
    }
}

// The slot is emptied before the call. The callback can therefore start a new animation whose own
// callback survives, and a second end signal for the same state finds nothing to call.
void UIAnimator::TakeAndCallPending() {
    AnimFinishedCallback callback = std::move(m_animFinishedCallback);
    m_animFinishedCallback = nullptr;
    m_pendingIsTransition = false;
    if (callback) {
        callback();
    }
}

void UIAnimator::OnFrame() {
    RequestBaseBehaviour::OnFrame();
    if (!m_animator) {
        return;
    }
    const Engine::AnimatorStateInfo info = m_animator->GetCurrentStateInfo();
    m_currentClipTime = info.normalizedTime;

    // Until the Animator reaches the requested state, nothing below runs, so the end of the older
    // state cannot be taken for the end of the request. The frame of arrival returns as well; the
    // end check starts on the next one.
    if (UIAnimState* incoming = StateAt(m_incomingUIAnimState)) {
        if (info.nameHash == HashOf(*incoming)) {
            const int index = m_incomingUIAnimState;
            m_incomingUIAnimState = -1;
            MakeActive(index);
        }
        return;
    }
    // Reached with no request, or with an index the list no longer holds; the latter is forgotten
    // here.
    m_incomingUIAnimState = -1;

    if (!m_activeAnimHasFinished) {
        UIAnimState* active = StateAt(m_activeUIAnimState);
        // A state whose clips have no length ends at once, whatever its normalized time says. A
        // state without clips is not counted here.
        const bool zeroLength =
            info.clipCount > 0 && info.clipLength <= std::numeric_limits<float>::denorm_min();
        // Normalized time 1 is one full pass, so a looping state also reports its end after the
        // first pass. Leaving the active state early, for instance through a trigger, counts as
        // its end too.
        if (zeroLength || info.normalizedTime >= 1.0f || active == nullptr ||
            info.nameHash != HashOf(*active)) {
            // Set before the callbacks, so the end of one state is reported only once.
            m_activeAnimHasFinished = true;
            if (active != nullptr && m_animStateChangedCallback) {
                const AnimStateChangedCallback changed = m_animStateChangedCallback;
                changed(active->animationName, false);
            }
            TakeAndCallPending();
            if (m_incomingUIAnimState >= 0) {
                // The callback asked for a state: that one comes next, not the one the animator was in.
                return;
            }
        }
    }

    // Looked up again because the callbacks above may have changed the list. If the Animator has
    // moved on by itself, the matching entry becomes active and is reported; a state that is not
    // listed is ignored.
    UIAnimState* active = StateAt(m_activeUIAnimState);
    if (info.IsValid() && (active == nullptr || info.nameHash != HashOf(*active))) {
        if (const int index = FindByHash(info.nameHash); index >= 0) {
            MakeActive(index);
        }
    }
}

void UIAnimator::OnLateFrame() {
    RequestBaseBehaviour::OnLateFrame();
    if (!m_animator || (!m_isRelativePosition && !m_isOverrideFirstPosition)) {
        return;
    }
    Engine::RectTransform* rect = GetComponent<Engine::RectTransform>();
    // Only over a position the animator wrote this frame: adding the start to our own result again
    // would carry the object away a little more every frame.
    if (rect == nullptr || m_animator->GetGameObject() != GetGameObject() ||
        m_animator->LastOwnPositionWriteFrame() != Engine::Time::FrameCount()) {
        return;
    }
    const Engine::Vector2 animated = rect->GetAnchoredPosition();
    Engine::Vector2 position = animated;
    if (m_isRelativePosition) {
        // With a start of 100 and an animated 20 the object stands at 120. This branch wins when
        // both flags are set.
        position = animated + m_startPosition;
    } else {
        // Blends from the start position to the animated one over the state. With a start of 100,
        // an animated 300 and t = 0.25 the result is 75 + 75 = 150; at t = 1 only the animated
        // value remains.
        const float t =
            m_animStarted ? std::clamp(m_animator->GetCurrentStateInfo().normalizedTime, 0.0f, 1.0f) : 0.0f;
        position = m_startPosition * (1.0f - t) + animated * t;
    }
    // An axis the state does not animate keeps its value.
    const int axes = m_animator->LastOwnPositionAxes();
    rect->SetAnchoredPosition({(axes & Engine::Animator::POSITION_X_AXIS) != 0 ? position.x : animated.x,
                               (axes & Engine::Animator::POSITION_Y_AXIS) != 0 ? position.y : animated.y});
}

void UIAnimator::OnCreated() {
    RequestBaseBehaviour::OnCreated();
    // An animator assigned earlier is kept; otherwise the one on this object is used.
    if (!m_animator) {
        m_animator = GetComponent<Engine::Animator>();
    }
    // These handlers capture this, so OnDestroyed has to unregister them before the object goes
    // away.
    Engine::AnimationEvents::Register(this, "AnimEventPlaySoundEffect", [this](const std::string& sfxName) {
        AnimEventPlaySoundEffect(sfxName);
    });
    Engine::AnimationEvents::Register(this, "AnimationFinished",
                                      [this](const std::string&) { AnimationFinished(); });
}

void UIAnimator::OnStarted() {
    RequestBaseBehaviour::OnStarted();
    if (m_useFirstFrameHack && m_animator) {
        // Advances the Animator by 0.02 s once, ahead of its normal updates.
        m_animator->Update(0.02f);
    }
}

void UIAnimator::OnEnabled() {
    RequestBaseBehaviour::OnEnabled();
    if (!m_animator) {
        return;
    }
    m_animator->SetEnabled(m_turnOnAnimatorOnEnable);
    if (UIAnimState* incoming = StateAt(m_incomingUIAnimState)) {
        // Requested and not reported yet: resuming the older state would leave the request waiting for
        // a state the animator never returns to.
        m_animator->Play(HashOf(*incoming), m_incomingStartTime);
    } else if (UIAnimState* active = StateAt(m_activeUIAnimState);
               active != nullptr && m_continueAnimationOnEnable) {
        // The stored time is the normalized one from the last OnFrame, so a state left at 0.4
        // resumes 40 percent of the way through.
        m_animator->Play(HashOf(*active), m_currentClipTime);
    }
}

// The incoming request and the finish callback are kept, so OnEnabled can play the request again
// and its end can still be reported.
void UIAnimator::OnDisabled() {
    RequestBaseBehaviour::OnDisabled();
    if (m_animator) {
        m_animator->SetEnabled(false);
    }
}

void UIAnimator::OnDestroyed() {
    Engine::AnimationEvents::UnregisterAll(this);
    RequestBaseBehaviour::OnDestroyed();
}

const UIAnimator::UIAnimState*
UIAnimator::GetAnimStateFromScreenID(ScreenID otherScreenID, ScreenTransitionType transitionType) const {
    const int index = FindTransition(otherScreenID, transitionType);
    return index >= 0 ? &m_animStates[static_cast<std::size_t>(index)] : nullptr;
}

// Gives the last state that became active. A state just requested does not appear until OnFrame
// has seen the Animator in it.
std::string UIAnimator::GetCurrentAnim() const {
    const bool valid =
        m_activeUIAnimState >= 0 && static_cast<std::size_t>(m_activeUIAnimState) < m_animStates.size();
    return valid ? m_animStates[static_cast<std::size_t>(m_activeUIAnimState)].animationName : std::string();
}

void UIAnimator::SetAnimatorSpeed(float speed) {
    if (m_animator) {
        m_animator->SetSpeed(speed);
    }
}

// The finish callback stays pending, and the next OnEnabled sets the Animator's enabled flag
// afresh.
void UIAnimator::StopAnimator() {
    if (m_animator) {
        m_animator->SetEnabled(false);
    }
}

void UIAnimator::ContinueAnimFlow(const std::string& triggerName) {
    if (m_animator) {
        m_animator->SetTrigger(triggerName);
    }
}

// A name already listed is left alone with its settings. Adding can reallocate the list, so
// pointers from StateAt must not be kept across this call.
void UIAnimator::AddState(const std::string& name) {
    if (FindByName(name) < 0) {
        UIAnimState state;
        state.animationName = name;
        m_animStates.push_back(std::move(state));
    }
}

// Renaming the active state makes its hash differ from the one the Animator reports, so OnFrame
// then treats that state as ended. An index outside the list does nothing.
void UIAnimator::ChangeAnimaState(int index, const std::string& animationName) {
    if (UIAnimState* state = StateAt(index)) {
        state->animationName = animationName;
        state->animationNameHash = -1;
    }
}

void UIAnimator::SetAnimator(Engine::Animator* animator) {
    m_animator = animator;
}

Engine::Animator* UIAnimator::GetAnimator() const {
    return m_animator.Get();
}

void UIAnimator::SetupStateChangedCallback(AnimStateChangedCallback animStateChangedCallback) {
    m_animStateChangedCallback = std::move(animStateChangedCallback);
}

bool UIAnimator::IsAScreenTransition(const std::string& animName) const {
    return std::any_of(m_animStates.begin(), m_animStates.end(), [&](const UIAnimState& state) {
        return state.animationName == animName && state.screenTransitionType != ScreenTransitionType::NONE;
    });
}

// Acts on the active state, not on one still incoming. The finish callback is not called here but
// comes from the later end check in OnFrame.
void UIAnimator::FinishCurrentAnimationNow() {
    UIAnimState* active = StateAt(m_activeUIAnimState);
    if (active != nullptr && m_animator) {
        // A fraction of the state, not of its length in seconds: the two only agree for a 1 s clip.
        m_animator->Play(HashOf(*active), FINISH_ANIM_STATE_TIME);
    }
}

void UIAnimator::AnimEventPlaySoundEffect(const std::string& sfxName) {
    if (!sfxName.empty()) {
        PlaySound(sfxName);
    }
}

// A clip event can release the waiting caller before the state ends. The state-changed report
// still comes from OnFrame, which then finds the slot empty unless a new request has filled it.
void UIAnimator::AnimationFinished() {
    TakeAndCallPending();
}

void UIAnimator::PlaySound(const std::string& sound) const {
    // Without an audio manager the sound is skipped and the animation goes on.
    if (Core::Audio::AudioManager* manager = Core::Audio::AudioManager::Instance()) {
        manager->PlayOneShot(sound, AudioChannels::CHANNEL_SFX, 1.0f);
    }
}

} // namespace UI
