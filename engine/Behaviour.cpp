/*
 * Turns changes of the enabled flag and the hierarchy into hook calls. Reconcile compares what the
 * flags now require with m_enabledDelivered, the state the behaviour was last told about, and runs
 * just the hook that closes the gap; the frame hooks test that delivered state, not the raw flag.
 * Destruction has its own path, which ends in Finalize cutting the ties to routines, delayed
 * calls, messages and the registry. Hooks run through RunHook, which keeps their exceptions from
 * the caller.
 */
#include "engine/Behaviour.h"

#include "engine/BehaviourRegistry.h"
#include "engine/DispatchScope.h"
#include "engine/Log.h"
#include "engine/Messages.h"
#include "engine/RoutineScheduler.h"

#include <exception>
#include <string>

namespace Engine {

int Behaviour::s_hookDepth = 0;

template <class F>
void Behaviour::RunHook(const char* hook, F&& call) {
    DispatchScope scope;
    // The count drops in a destructor, so a throwing hook leaves it balanced. It nests: a hook
    // that enables another behaviour has a depth of 2 while that one's OnEnabled runs.
    struct Depth {
        Depth() { ++s_hookDepth; }
        ~Depth() { --s_hookDepth; }
    } depth;
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error(std::string(hook) + " of \"" + GetName() + "\" threw: " + error.what());
    } catch (...) {
        Log::Error(std::string(hook) + " of \"" + GetName() + "\" threw");
    }
}

Behaviour::~Behaviour() {
    // Only reached without Finalize when the whole world is dropped (tests) or the component never
    // got attached; make sure nothing keeps pointing here.
    if (!m_finalized) {
        RoutineScheduler::StopAll(this);
        DelayedCalls::CancelAll(this);
        Messages::UnregisterAll(this);
        BehaviourRegistry::Remove(this);
    }
}

// Setting the present value again runs no hook. Without an object only the flag is stored, and a
// later Reconcile acts on it.
void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    if (GetGameObject() != nullptr) {
        // A component turned on or off counts as a change of its object (layouts and drawing look).
        GameObject::NoteChildrenChanged(GetGameObject()->m_parent);
    }
    if (GetGameObject() != nullptr && !IsBeingDestroyed()) {
        DispatchScope scope;
        Reconcile();
    }
}

bool Behaviour::IsActiveAndEnabled() const {
    return m_enabled && GetGameObject() != nullptr && GetGameObject()->IsActiveInHierarchy() &&
           !IsBeingDestroyed();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return RoutineScheduler::Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    RoutineScheduler::Stop(handle, this);
}

void Behaviour::StopAllRoutines() {
    RoutineScheduler::StopAll(this);
}

void Behaviour::ReportForeignMethod() const {
    Log::Error("Invoke on \"" + GetName() + "\": the method is not a method of this behaviour");
}

void Behaviour::ReportInvalidInterval() const {
    Log::Error("InvokeRepeating on \"" + GetName() + "\": the interval must be positive");
}

void Behaviour::Reconcile() {
    if (IsBeingDestroyed()) {
        return;
    }
    if (!m_created) {
        if (!GetGameObject()->IsActiveInHierarchy()) {
            return;
        }
        // Set before the hook, so that a SetEnabled call inside OnCreated, which comes back into
        // Reconcile, cannot run OnCreated a second time.
        m_created = true;
        RunHook("OnCreated", [this] { OnCreated(); });
        // OnCreated may destroy its own behaviour; OnEnabled must not follow then.
        if (IsBeingDestroyed()) {
            return;
        }
    }
    // Hooks below may change the flags again; their own Reconcile calls deliver the newer state.
    const bool wanted = IsActiveAndEnabled();
    if (wanted == m_enabledDelivered) {
        return;
    }
    // Recorded before the hook for the sake of nested calls. If OnEnabled calls SetEnabled(false),
    // the inner Reconcile finds wanted false against delivered true and runs OnDisabled; with the
    // flag set afterwards it would see no difference and skip it.
    m_enabledDelivered = wanted;
    if (wanted) {
        RunHook("OnEnabled", [this] { OnEnabled(); });
    } else {
        RunHook("OnDisabled", [this] { OnDisabled(); });
        RoutineScheduler::StopAll(this);
    }
}

// Needed beside Reconcile, which returns early once destruction has begun. It goes by the
// delivered state alone, so a behaviour that never had OnEnabled gets no OnDisabled.
void Behaviour::DeliverDisable() {
    if (!m_enabledDelivered) {
        return;
    }
    m_enabledDelivered = false;
    RunHook("OnDisabled", [this] { OnDisabled(); });
    RoutineScheduler::StopAll(this);
}

void Behaviour::DeliverDestroyed() {
    if (m_created && !m_finalized) {
        RunHook("OnDestroyed", [this] { OnDestroyed(); });
    }
}

void Behaviour::DeliverHierarchyChanged() {
    if (m_created && !IsBeingDestroyed()) {
        RunHook("OnHierarchyChanged", [this] { OnHierarchyChanged(); });
    }
}

void Behaviour::Finalize() {
    if (m_finalized) {
        return;
    }
    // Makes a second call harmless and tells the destructor that this cleanup is done.
    m_finalized = true;
    RoutineScheduler::StopAll(this);
    DelayedCalls::CancelAll(this);
    Messages::UnregisterAll(this);
    BehaviourRegistry::Remove(this);
    MarkDestroyed();
}

void Behaviour::DestroyNow() {
    // Marking comes first so that a SetEnabled call from the two hooks below cannot enable the
    // behaviour again. Detaching comes last because those hooks may still use the object.
    MarkDestroying();
    DeliverDisable();
    DeliverDestroyed();
    Finalize();
    Bury(GetGameObject()->DetachComponent(this));
}

void Behaviour::DeliverStarted() {
    if (!m_started && m_enabledDelivered) {
        // Set before the hook, so an OnStarted that throws still counts as started and OnFrame
        // follows. A behaviour that is disabled now stays unstarted until a later walk finds it
        // enabled.
        m_started = true;
        RunHook("OnStarted", [this] { OnStarted(); });
    }
}

void Behaviour::DeliverFrame() {
    if (m_started && m_enabledDelivered) {
        RunHook("OnFrame", [this] { OnFrame(); });
    }
}

void Behaviour::DeliverLateFrame() {
    if (m_started && m_enabledDelivered) {
        RunHook("OnLateFrame", [this] { OnLateFrame(); });
    }
}

bool Behaviour::ReceivesAppEvents() const {
    return m_created && !IsBeingDestroyed() && GetGameObject()->IsActiveInHierarchy();
}

void Behaviour::DeliverAppPause(bool paused) {
    if (ReceivesAppEvents()) {
        RunHook("OnAppPause", [this, paused] { OnAppPause(paused); });
    }
}

void Behaviour::DeliverAppFocus(bool focused) {
    if (ReceivesAppEvents()) {
        RunHook("OnAppFocus", [this, focused] { OnAppFocus(focused); });
    }
}

void Behaviour::DeliverAppQuit() {
    if (ReceivesAppEvents()) {
        RunHook("OnAppQuit", [this] { OnAppQuit(); });
    }
}

} // namespace Engine
