#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorStateInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;
class GameObject;

// Plays named states, each a clip, on its object and the objects below it, in the animation stage of
// every frame while it is active and enabled.
//
// Time: Play puts the state at its start time at once (the current-state queries answer for it at
// once); the next animation stage shows that time without advancing, and later stages advance by the
// frame's delta (scaled, or unscaled in UNSCALED_TIME mode) × the animator's speed × the state's speed.
// A non-looping state holds its last pose when over and keeps being written every frame, so a pose
// that something else offsets (a relative move) stays right.
//
// Events fire once each as the time passes them (one at the start time fires when the state is
// played there); a looping state fires them once per loop, at most two loops' worth in one frame.
// Completion: when a non-looping state's time reaches its end, and at each wrap of a looping state,
// the completion handler runs and a next state set for it is played.
//
// A handler (event, completion) may play another state or destroy the animator; the rest of that
// frame's work for the old state is then dropped.
class Animator final : public Behaviour, private AnimationSystem::Client {
public:
    enum class UpdateMode { NORMAL, UNSCALED_TIME };
    using CompletedHandler = std::function<void(const std::string& stateName)>;

    // Stable across runs and machines; never 0 (no state) nor -1 (not yet computed, for callers that
    // cache hashes).
    static int StringToHash(std::string_view name);

    // A state playing the clip at clipPath (AnimationClips::Get); a clip that does not load leaves a
    // state without a clip, which is over as soon as it starts. A second state of the same name
    // replaces the first.
    void AddState(std::string name, std::string_view clipPath);
    void AddState(std::string name, std::shared_ptr<const AnimationClip> clip);
    bool HasState(std::string_view name) const;
    bool HasState(int nameHash) const;
    // The state's own speed factor (1 by default).
    void SetStateSpeed(std::string_view name, float speed);
    // Played when the named non-looping state completes.
    void SetNextState(std::string_view name, std::string_view nextState);
    // While in state from, setting trigger plays state to (and uses the trigger up).
    void AddTransition(std::string_view from, std::string_view trigger, std::string_view to);
    // Entered at its start when the animator first runs with no state.
    void SetDefaultState(std::string_view name);

    // Unknown names are logged and change nothing. The time is a fraction of the clip's length
    // (negative counts as 0).
    void Play(std::string_view name, float normalizedTime = 0.0f);
    void Play(int nameHash, float normalizedTime = 0.0f);
    // Leaves the state; nothing is written any more.
    void StopPlayback();

    AnimatorStateInfo GetCurrentStateInfo() const;
    // "" when there is no state.
    const std::string& GetCurrentStateName() const;
    bool IsInState(std::string_view name) const;
    // The current state is non-looping and its time has reached its end.
    bool IsCurrentStateComplete() const;

    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    UpdateMode GetUpdateMode() const { return m_updateMode; }
    void SetUpdateMode(UpdateMode mode) { m_updateMode = mode; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // Called with the state's name at each completion (see above).
    void SetCompletedHandler(CompletedHandler handler) { m_completed = std::move(handler); }

    // Advances by deltaTime seconds now and writes the pose, whatever the frame is doing (a one-off
    // step); the speeds apply as in a frame.
    void Update(float deltaTime);

    // The frame (Time::FrameCount) in which the animator last wrote its own object's position, or -1,
    // and which axes it wrote then (POSITION_X_AXIS, POSITION_Y_AXIS).
    static constexpr int POSITION_X_AXIS = 1;
    static constexpr int POSITION_Y_AXIS = 2;
    int64_t LastOwnPositionWriteFrame() const { return m_ownPositionFrame; }
    int LastOwnPositionAxes() const { return m_ownPositionAxes; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    struct State {
        std::string name;
        int hash = 0;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1.0f;
        std::string nextState;
        std::vector<std::pair<std::string, std::string>> transitions;
    };
    enum class Target { POSITION, SCALE, ROTATION, COLOR, GROUP_ALPHA };
    // Tracks that drive one value of one component, gathered so each is written once a frame.
    struct Binding {
        Target target = Target::POSITION;
        Ref<Component> component;
        bool ownObject = false;
        // Track index per component of the value (x, y / r, g, b, a), -1 when not animated.
        std::array<int, 4> tracks = {-1, -1, -1, -1};
    };

    void AdvanceAnimation() override;
    State* FindState(std::string_view name);
    const State* FindState(std::string_view name) const;
    int IndexOf(int hash) const;
    void Enter(int index, float normalizedTime);
    void Bind(bool report);
    void Step(double delta, bool forced);
    void WritePose(const AnimationClip& clip, float clipTime);
    // False when a handler changed the state or took the animator away.
    bool FireEvents(const std::shared_ptr<const AnimationClip>& clip, double from, double to,
                    bool includeFrom);
    bool FireEventsInWindow(const AnimationClip& clip, double from, double to, bool includeFrom);
    bool StillOn(uint64_t serial) const;
    double Length() const;

    std::vector<State> m_states;
    std::string m_defaultState;
    int m_current = -1;
    // Seconds into the current state, unbounded for a looping state (its loops counted in it).
    double m_time = 0.0;
    bool m_justEntered = false;
    // Changes with every Play, so handlers that replay are noticed.
    uint64_t m_serial = 0;
    std::vector<Binding> m_bindings;
    float m_speed = 1.0f;
    UpdateMode m_updateMode = UpdateMode::NORMAL;
    std::vector<std::string> m_triggers;
    CompletedHandler m_completed;
    int64_t m_ownPositionFrame = -1;
    int m_ownPositionAxes = 0;
};

} // namespace Engine
