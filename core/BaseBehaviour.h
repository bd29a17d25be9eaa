#pragma once

#include "core/TypeName.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace Core::Utils {

// The common base of the game's behaviours: the engine's hooks plus a re-enable hook and delayed
// calls that name a method of this same behaviour. Subclasses that override a hook call the base
// first.
class BaseBehaviour : public Engine::Behaviour {
public:
    // Schedule, repeat or cancel a parameterless method of this behaviour; a method is identified
    // by its member pointer, so CancelCalls cancels every pending call of that method here.
    template <class T>
    void CallLater(void (T::*action)(), float seconds) {
        Invoke(action, seconds);
    }
    template <class T>
    void CallRepeating(void (T::*action)(), float delay, float interval) {
        InvokeRepeating(action, delay, interval);
    }
    template <class T>
    void CancelCalls(void (T::*action)()) {
        CancelInvoke(action);
    }

    // The component of type T on the same object, or null with an error in the log.
    template <class T>
    T* GetComponentSafe() const {
        T* component = GetGameObject() != nullptr ? GetGameObject()->GetComponent<T>() : nullptr;
        if (component == nullptr) {
            Engine::Log::Error("Could not find component of type: " + TypeName<T>());
        }
        return component;
    }

    bool HasBeenDisabled() const { return m_hasBeenDisabled; }

protected:
    void OnCreated() override {}
    void OnStarted() override {}
    void OnEnabled() override {
        if (m_hasBeenDisabled) {
            OnReEnable();
        }
    }
    // Every enable after the first disable.
    virtual void OnReEnable() {}
    void OnDisabled() override { m_hasBeenDisabled = true; }
    void OnFrame() override {}
    void OnDestroyed() override {}

private:
    bool m_hasBeenDisabled = false;
};

} // namespace Core::Utils
