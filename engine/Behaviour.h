#pragma once

#include "engine/Component.h"
#include "engine/DelayedCalls.h"
#include "engine/GameObject.h"
#include "engine/MethodKey.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"

#include <type_traits>

namespace Engine {

// A component with hooks. "Active and enabled" means its enabled flag is on and its object is
// active in the hierarchy. Hook order over a behaviour's life:
//   OnCreated      once, the first time its object is active in the hierarchy (at once inside
//                  AddComponent for an active object)
//   OnEnabled      right after OnCreated when active and enabled, and on every later transition
//                  to active and enabled
//   OnStarted      once, in the started phase of the first frame that begins with the behaviour
//                  active and enabled (a behaviour added during a frame's hooks starts next frame)
//   OnFrame, OnLateFrame  every frame while active and enabled, from the frame it started
//   OnDisabled     on every transition out of active and enabled, and before OnDestroyed
//   OnDestroyed    once, when destroyed, if OnCreated ran
//   OnHierarchyChanged  after its object or one of the object's ancestors moved to another parent,
//                  once per move, enabled or not, after the move's OnEnabled/OnDisabled; only to
//                  a behaviour created before the move (one the move brings to life starts out
//                  under its new ancestors) and not being destroyed
//   OnAppPause/OnAppFocus/OnAppQuit  broadcasts to every created behaviour whose object is active
//                  in the hierarchy, enabled or not (see Application)
// An exception thrown by a hook is logged and does not stop the frame or the caller.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return m_started; }

    // Runs the routine at once up to its first wait. Refused (logged, not running) unless the
    // behaviour is active and enabled. Every routine stops when the behaviour is disabled or
    // destroyed; a stopped routine never resumes and its frame is freed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed calls of a parameterless method of this behaviour, on scaled time, checked in the
    // routine phase of each frame (never in the frame that scheduled them). They keep running while
    // the behaviour is disabled and stop when it is destroyed.
    template <class T>
    void Invoke(void (T::*method)(), double seconds) {
        ScheduleMethod(method, seconds, -1.0);
    }
    // First call after delay, then every interval (which must be positive) seconds.
    template <class T>
    void InvokeRepeating(void (T::*method)(), double delay, double interval) {
        if (interval <= 0.0) {
            ReportInvalidInterval();
            return;
        }
        ScheduleMethod(method, delay, interval);
    }
    // Cancels every pending call of that method on this behaviour.
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        DelayedCalls::Cancel(this, MethodKey::Of(method));
    }
    void CancelAllInvokes() { DelayedCalls::CancelAll(this); }
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return DelayedCalls::IsPending(this, MethodKey::Of(method));
    }
    bool IsInvokingAny() const { return DelayedCalls::IsPending(this); }

protected:
    Behaviour() = default;

    virtual void OnCreated() {}
    virtual void OnStarted() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDestroyed() {}
    virtual void OnHierarchyChanged() {}
    virtual void OnAppPause(bool paused) { (void)paused; }
    virtual void OnAppFocus(bool focused) { (void)focused; }
    virtual void OnAppQuit() {}

    void DestroyNow() override;

private:
    friend class GameObject;
    friend class Application;
    friend class SceneManager;

    // How many hooks are running, nested; builds hold only what their own code creates.
    static int HookDepth() { return s_hookDepth; }

    template <class T>
    void ScheduleMethod(void (T::*method)(), double delay, double interval) {
        static_assert(std::is_base_of_v<Behaviour, T>, "delayed calls need a method of a behaviour");
        T* self = dynamic_cast<T*>(this);
        if (self == nullptr) {
            ReportForeignMethod();
            return;
        }
        DelayedCalls::Schedule(
            this, MethodKey::Of(method), [self, method] { (self->*method)(); }, delay, interval);
    }
    void ReportForeignMethod() const;
    void ReportInvalidInterval() const;

    // Delivers OnCreated/OnEnabled/OnDisabled as the flags now require.
    void Reconcile();
    // The OnDisabled half of a destruction.
    void DeliverDisable();
    void DeliverDestroyed();
    void DeliverHierarchyChanged();
    // Drops routines, delayed calls, message handlers and the registration; every Ref reads none.
    void Finalize();
    void DeliverStarted();
    void DeliverFrame();
    void DeliverLateFrame();
    void DeliverAppPause(bool paused);
    void DeliverAppFocus(bool focused);
    void DeliverAppQuit();
    bool ReceivesAppEvents() const;
    template <class F>
    void RunHook(const char* hook, F&& call);

    static int s_hookDepth;

    bool m_enabled = true;
    bool m_created = false;
    bool m_enabledDelivered = false;
    bool m_started = false;
    bool m_finalized = false;
};

} // namespace Engine
