/*
 * Plays clips as named states: each Step moves the current state's time on, writes the pose, fires
 * the events passed, then handles completion and triggers, in that order. Frames reach Step
 * through AdvanceAnimation, and Update calls it directly. Play goes through Enter, which sets the
 * time and has Bind resolve the clip's tracks to components; WritePose then uses only those
 * bindings. m_serial ties this together: entering or leaving a state bumps it, and after a handler
 * returns StillOn compares it to see whether the step's work still applies.
 */
#include "engine/anim/Animator.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/anim/AnimationClips.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

const std::string EMPTY;

struct ChannelPlace {
    int target; // Animator::Target as int, kept private to the class
    int component;
};

// The target numbers must follow the order of Animator::Target, since Bind casts them straight to
// it: ROTATION gives 2, the third enumerator. The component is the slot in Binding::tracks, so
// COLOR_B lands in slot 2.
ChannelPlace PlaceOf(AnimationClip::Channel channel) {
    using C = AnimationClip::Channel;
    switch (channel) {
    case C::POSITION_X:
        return {0, 0};
    case C::POSITION_Y:
        return {0, 1};
    case C::SCALE_X:
        return {1, 0};
    case C::SCALE_Y:
        return {1, 1};
    case C::ROTATION:
        return {2, 0};
    case C::COLOR_R:
        return {3, 0};
    case C::COLOR_G:
        return {3, 1};
    case C::COLOR_B:
        return {3, 2};
    case C::COLOR_A:
        return {3, 3};
    case C::GROUP_ALPHA:
        return {4, 0};
    }
    return {0, 0};
}

std::string ObjectName(const Component& component) {
    return component.GetGameObject() != nullptr ? component.GetGameObject()->GetName() : std::string("?");
}

} // namespace

// States are looked up by this value alone. It can be negative ("a" gives -468965076), which is
// why callers test the index from IndexOf and not the hash. Results of 0 and -1 are both moved to
// 1 to keep those two values free.
int Animator::StringToHash(std::string_view name) {
    // FNV-1a over the bytes.
    uint32_t hash = 2166136261u;
    for (char c : name) {
        // Through uint8_t so that bytes above 127 hash alike whether char is signed or not.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    auto value = static_cast<int>(hash);
    if (value == 0 || value == -1) {
        value = 1;
    }
    return value;
}

void Animator::OnCreated() {
    AnimationSystem::Add(this, this);
}

void Animator::OnDestroyed() {
    AnimationSystem::Remove(this);
}

void Animator::AddState(std::string name, std::string_view clipPath) {
    AddState(std::move(name), AnimationClips::Get(clipPath));
}

void Animator::AddState(std::string name, std::shared_ptr<const AnimationClip> clip) {
    const int hash = StringToHash(name);
    // An existing state gets only the new clip; its speed, next state and transitions stay.
    if (const int index = IndexOf(hash); index >= 0) {
        m_states[static_cast<std::size_t>(index)].clip = std::move(clip);
        if (index == m_current) {
            // The old bindings hold track indices into the replaced clip, so they must be rebuilt
            // before the next WritePose. Time and serial are left alone: playback goes on from the
            // same second.
            Bind(true);
        }
        return;
    }
    State state;
    state.name = std::move(name);
    state.hash = hash;
    state.clip = std::move(clip);
    m_states.push_back(std::move(state));
}

bool Animator::HasState(std::string_view name) const {
    return FindState(name) != nullptr;
}

bool Animator::HasState(int nameHash) const {
    return IndexOf(nameHash) >= 0;
}

void Animator::SetStateSpeed(std::string_view name, float speed) {
    if (State* state = FindState(name)) {
        state->speed = speed;
    }
}

void Animator::SetNextState(std::string_view name, std::string_view nextState) {
    if (State* state = FindState(name)) {
        state->nextState = std::string(nextState);
    }
}

void Animator::AddTransition(std::string_view from, std::string_view trigger, std::string_view to) {
    if (State* state = FindState(from)) {
        state->transitions.emplace_back(std::string(trigger), std::string(to));
    }
}

void Animator::SetDefaultState(std::string_view name) {
    m_defaultState = std::string(name);
}

Animator::State* Animator::FindState(std::string_view name) {
    const int index = IndexOf(StringToHash(name));
    return index >= 0 ? &m_states[static_cast<std::size_t>(index)] : nullptr;
}

const Animator::State* Animator::FindState(std::string_view name) const {
    const int index = IndexOf(StringToHash(name));
    return index >= 0 ? &m_states[static_cast<std::size_t>(index)] : nullptr;
}

int Animator::IndexOf(int hash) const {
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        if (m_states[i].hash == hash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Animator::Play(std::string_view name, float normalizedTime) {
    const int index = IndexOf(StringToHash(name));
    if (index < 0) {
        Log::Warning("Animator (" + ObjectName(*this) + "): no state " + std::string(name));
        return;
    }
    Enter(index, normalizedTime);
}

void Animator::Play(int nameHash, float normalizedTime) {
    const int index = IndexOf(nameHash);
    if (index < 0) {
        Log::Warning("Animator (" + ObjectName(*this) + "): no state with hash " + std::to_string(nameHash));
        return;
    }
    Enter(index, normalizedTime);
}

void Animator::StopPlayback() {
    m_current = -1;
    m_time = 0.0;
    m_justEntered = false;
    m_bindings.clear();
    ++m_serial;
}

// Puts a state at its start time; a normalizedTime of 0.25 on a 2 second clip starts at 0.5 s.
// m_current is set first because Length and Bind read it. The serial goes up even on a replay of
// the same state, so a handler that restarts its own state is noticed too.
void Animator::Enter(int index, float normalizedTime) {
    const bool changed = index != m_current;
    m_current = index;
    const double start = normalizedTime > 0.0f ? static_cast<double>(normalizedTime) : 0.0;
    m_time = Length() > 0.0 ? start * Length() : 0.0;
    m_justEntered = true;
    ++m_serial;
    // Missing targets are reported only on a change of state, so replaying a state does not repeat
    // the warnings.
    Bind(changed);
}

// 0 stands for no state, no clip or a clip without a positive length, so callers must test it
// before dividing.
double Animator::Length() const {
    if (m_current < 0) {
        return 0.0;
    }
    const auto& clip = m_states[static_cast<std::size_t>(m_current)].clip;
    return clip && clip->length > 0.0f ? static_cast<double>(clip->length) : 0.0;
}

// Groups the clip's tracks by component and kind of value. Tracks 0 and 1 driving x and y of one
// object's position become one binding with tracks {0, 1, -1, -1}. When two tracks drive the same
// channel of the same object, the later one wins.
void Animator::Bind(bool report) {
    // Re-bound on every play so objects added since are found; the vector keeps its capacity.
    m_bindings.clear();
    if (m_current < 0 || GetGameObject() == nullptr) {
        return;
    }
    const auto& clip = m_states[static_cast<std::size_t>(m_current)].clip;
    if (!clip) {
        return;
    }
    GameObject* own = GetGameObject();
    for (std::size_t i = 0; i < clip->tracks.size(); ++i) {
        const AnimationClip::Track& track = clip->tracks[i];
        GameObject* object = track.path.empty() ? own : own->FindChild(track.path);
        const ChannelPlace place = PlaceOf(track.channel);
        const auto target = static_cast<Target>(place.target);
        Component* component = nullptr;
        if (object != nullptr) {
            switch (target) {
            case Target::POSITION:
            case Target::SCALE:
            case Target::ROTATION:
                component = object->GetComponent<RectTransform>();
                break;
            case Target::COLOR:
                component = object->GetComponent<Graphic>();
                break;
            case Target::GROUP_ALPHA:
                component = object->GetComponent<CanvasGroup>();
                break;
            }
        }
        if (component == nullptr) {
            if (report) {
                Log::Warning("Animator (" + own->GetName() + "): clip " + clip->name + " animates " +
                             std::string(AnimationClip::ChannelName(track.channel)) + " of \"" + track.path +
                             "\", which is not there");
            }
            continue;
        }
        auto binding = std::find_if(m_bindings.begin(), m_bindings.end(), [&](const Binding& b) {
            return b.target == target && b.component.Get() == component;
        });
        if (binding == m_bindings.end()) {
            m_bindings.push_back(Binding{target, Ref<Component>(component), object == own, {-1, -1, -1, -1}});
            binding = m_bindings.end() - 1;
        }
        binding->tracks[static_cast<std::size_t>(place.component)] = static_cast<int>(i);
    }
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
    AnimatorStateInfo info;
    if (m_current < 0) {
        return info;
    }
    const State& state = m_states[static_cast<std::size_t>(m_current)];
    const double length = Length();
    info.nameHash = state.hash;
    info.length = static_cast<float>(length);
    info.normalizedTime = length > 0.0 ? static_cast<float>(m_time / length) : 1.0f;
    info.speed = state.speed;
    info.loop = state.clip && state.clip->loop;
    info.clipCount = state.clip ? 1 : 0;
    info.clipLength = state.clip ? state.clip->length : 0.0f;
    return info;
}

const std::string& Animator::GetCurrentStateName() const {
    return m_current >= 0 ? m_states[static_cast<std::size_t>(m_current)].name : EMPTY;
}

bool Animator::IsInState(std::string_view name) const {
    return m_current >= 0 && m_states[static_cast<std::size_t>(m_current)].hash == StringToHash(name);
}

// Without a clip Length is 0, so the state counts as complete from the moment it is entered.
bool Animator::IsCurrentStateComplete() const {
    if (m_current < 0) {
        return false;
    }
    const auto& clip = m_states[static_cast<std::size_t>(m_current)].clip;
    return !(clip && clip->loop) && m_time >= Length();
}

// A name is kept once however often it is set, and stays until ResetTrigger or a matching
// transition removes it.
void Animator::SetTrigger(std::string_view name) {
    if (!IsTriggerSet(name)) {
        m_triggers.emplace_back(name);
    }
}

void Animator::ResetTrigger(std::string_view name) {
    m_triggers.erase(std::remove(m_triggers.begin(), m_triggers.end(), name), m_triggers.end());
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(m_triggers.begin(), m_triggers.end(), name) != m_triggers.end();
}

// Returning before Step freezes the time while inactive; playback later resumes where it stopped.
void Animator::AdvanceAnimation() {
    if (!IsActiveAndEnabled()) {
        return;
    }
    const float delta =
        m_updateMode == UpdateMode::UNSCALED_TIME ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    Step(delta, false);
}

void Animator::Update(float deltaTime) {
    Step(deltaTime, true);
}

bool Animator::StillOn(uint64_t serial) const {
    return !IsDestroyed() && !IsBeingDestroyed() && m_serial == serial && m_current >= 0;
}

// On the first unforced step after Enter the time stays put so that the start pose is shown; a
// forced step advances at once.
void Animator::Step(double delta, bool forced) {
    if (m_current < 0 && !m_defaultState.empty()) {
        // Uses IndexOf rather than Play, so a default state that does not exist yet is passed over
        // without a warning each frame.
        if (const int index = IndexOf(StringToHash(m_defaultState)); index >= 0) {
            Enter(index, 0.0f);
        }
    }
    if (m_current < 0) {
        return;
    }
    const uint64_t serial = m_serial;
    // Held here so a handler that replaces the state's clip cannot free it under the walk.
    const std::shared_ptr<const AnimationClip> clip = m_states[static_cast<std::size_t>(m_current)].clip;
    const float stateSpeed = m_states[static_cast<std::size_t>(m_current)].speed;
    const double length = Length();
    const bool loop = clip && clip->loop;
    const double from = m_time;
    const bool entered = m_justEntered;
    m_justEntered = false;
    if (!entered || forced) {
        const double to = from + delta * static_cast<double>(m_speed) * static_cast<double>(stateSpeed);
        // A negative speed runs back to 0 and stops there, even in a looping state.
        m_time = to > 0.0 ? to : 0.0; // NaN too
    }
    const double to = m_time;

    if (clip) {
        // In a 2 second clip, 2.5 s shows the pose at 2.0 when not looping and at 0.5 when
        // looping.
        double clipTime = std::min(to, length);
        if (loop && length > 0.0) {
            clipTime = std::fmod(to, length);
        }
        WritePose(*clip, static_cast<float>(clipTime));
        if (!FireEvents(clip, from, to, entered)) {
            return;
        }
    }

    bool completed = false;
    // True once per pass of the end. With length 2, going from 1.9 to 2.1 completes either kind;
    // on the next step a non-looping state has from at 2.1 and stays quiet, while a looping one
    // waits for 4. A zero-length state completes only on the step right after it was entered.
    if (loop) {
        completed = length > 0.0 ? std::floor(to / length) > std::floor(from / length) : entered;
    } else {
        completed = to >= length && (entered || from < length);
    }
    if (completed) {
        if (m_completed) {
            // Handler and name are both copied: the handler may set another handler or add states,
            // which could destroy the function or string in use.
            const CompletedHandler handler = m_completed;
            const std::string name = m_states[static_cast<std::size_t>(m_current)].name;
            handler(name);
            if (!StillOn(serial)) {
                return;
            }
        }
        const std::string& next = m_states[static_cast<std::size_t>(m_current)].nextState;
        if (!loop && !next.empty()) {
            Play(std::string(next), 0.0f);
            return;
        }
    }

    const auto& transitions = m_states[static_cast<std::size_t>(m_current)].transitions;
    // Tried in the order added; the first with its trigger set wins, and other triggers stay set
    // for later steps. The trigger is used up even if the destination is unknown.
    for (const auto& [trigger, target] : transitions) {
        if (IsTriggerSet(trigger)) {
            const std::string destination = target;
            ResetTrigger(trigger);
            Play(destination, 0.0f);
            return;
        }
    }
}

// Parts of a value without a track are read back and written unchanged: position tracks {0, -1}
// take x from the curve and keep y. The static_casts rely on Bind having picked the component type
// by target.
void Animator::WritePose(const AnimationClip& clip, float clipTime) {
    const auto value = [&](int track, float current) {
        return track >= 0 ? clip.tracks[static_cast<std::size_t>(track)].curve.Evaluate(clipTime) : current;
    };
    for (const Binding& binding : m_bindings) {
        Component* component = binding.component.Get();
        if (component == nullptr) {
            continue;
        }
        const auto& t = binding.tracks;
        switch (binding.target) {
        case Target::POSITION: {
            auto* rect = static_cast<RectTransform*>(component);
            const Vector2 old = rect->GetAnchoredPosition();
            const Vector2 now{value(t[0], old.x), value(t[1], old.y)};
            if (!(now == old)) {
                rect->SetAnchoredPosition(now);
            }
            // Recorded even when the value did not change, so readers learn that the animator
            // drives the axis. x alone gives 1, x and y give 3.
            if (binding.ownObject) {
                m_ownPositionFrame = Time::FrameCount();
                m_ownPositionAxes = (t[0] >= 0 ? POSITION_X_AXIS : 0) | (t[1] >= 0 ? POSITION_Y_AXIS : 0);
            }
            break;
        }
        case Target::SCALE: {
            auto* rect = static_cast<RectTransform*>(component);
            const Vector2 old = rect->GetLocalScale();
            const Vector2 now{value(t[0], old.x), value(t[1], old.y)};
            if (!(now == old)) {
                rect->SetLocalScale(now);
            }
            break;
        }
        case Target::ROTATION: {
            auto* rect = static_cast<RectTransform*>(component);
            const float old = rect->GetLocalRotation();
            const float now = value(t[0], old);
            if (now != old) {
                rect->SetLocalRotation(now);
            }
            break;
        }
        case Target::COLOR: {
            auto* graphic = static_cast<Graphic*>(component);
            const ColorF old = graphic->GetColor();
            graphic->SetColor(
                ColorF{value(t[0], old.r), value(t[1], old.g), value(t[2], old.b), value(t[3], old.a)});
            break;
        }
        case Target::GROUP_ALPHA: {
            auto* group = static_cast<CanvasGroup*>(component);
            group->SetAlpha(value(t[0], group->GetAlpha()));
            break;
        }
        }
    }
}

// Splits the span into windows within one loop. With length 2, going from 1.5 to 6.5 gives 1.5 to
// 2, then 0 to 2 once for the two whole loops between, then 0 to 0.5. A span that runs backwards
// fires nothing.
bool Animator::FireEvents(const std::shared_ptr<const AnimationClip>& clip, double from, double to,
                          bool includeFrom) {
    if (clip->events.empty() || to < from) {
        return true;
    }
    const double length = clip->length;
    if (!clip->loop || !(length > 0.0)) {
        return FireEventsInWindow(*clip, from, to, includeFrom);
    }
    const double cycleFrom = std::floor(from / length);
    const double cycleTo = std::floor(to / length);
    const double localFrom = from - cycleFrom * length;
    const double localTo = to - cycleTo * length;
    if (cycleTo == cycleFrom) {
        return FireEventsInWindow(*clip, localFrom, localTo, includeFrom);
    }
    if (!FireEventsInWindow(*clip, localFrom, length, includeFrom)) {
        return false;
    }
    // Whole loops inside one frame count once: a tiny looping clip cannot flood the receivers.
    if (cycleTo - cycleFrom > 1.0 && !FireEventsInWindow(*clip, 0.0, length, true)) {
        return false;
    }
    return FireEventsInWindow(*clip, 0.0, localTo, true);
}

// Fires events after from and up to and including to; includeFrom adds those exactly at from.
// Leaving the start out keeps an event at the very time the last step ended from firing twice; a
// state just entered or wrapped to 0 has no earlier window that covered its start.
bool Animator::FireEventsInWindow(const AnimationClip& clip, double from, double to, bool includeFrom) {
    const uint64_t serial = m_serial;
    for (const AnimationClip::Event& event : clip.events) {
        const double time = event.time;
        // Stopping here needs the clip's events sorted by time.
        if (time > to) {
            break;
        }
        if (time > from || (includeFrom && time >= from)) {
            AnimationEvents::Deliver(GetGameObject(), event.method, event.argument);
            if (!StillOn(serial)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace Engine
