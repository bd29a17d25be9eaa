#pragma once

#include "core/ApplicationQuitting.h"
#include "core/BaseBehaviour.h"
#include "core/SingletonRegistry.h"
#include "core/TypeName.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/SceneManager.h"

#include <memory>

namespace Core::Utils {

// One instance per manager type T, found in the scene or created on first use, kept across scene
// loads and initialised exactly once for the run. T is the manager type itself.
template <class T>
class SingletonBehaviour : public BaseBehaviour {
public:
    // The manager: the registered instance while it lives (also while quitting); none once the
    // type is quitting; else the first active T in the scene, or a new object named after T.
    static T* Instance() {
        State& s = S();
        if (T* live = s.m_Instance.Get()) {
            return live;
        }
        if (s._isQuitting->quitting) {
            return nullptr;
        }
        s.m_Instance = Engine::SceneManager::FindFirstActive<T>();
        if (!s.m_Instance) {
            s.isTemporaryInstance = true;
            // The component's OnCreated registers and initialises it.
            Engine::GameObject::Create(TypeName<T>())->template AddComponent<T>();
        }
        T* instance = s.m_Instance.Get();
        if (instance != nullptr && !s._isInitialized) {
            Engine::SceneManager::DontDestroyOnLoad(instance->GetGameObject());
            s._isInitialized = true;
            static_cast<SingletonBehaviour*>(instance)->Init();
        }
        return s.m_Instance.Get();
    }

    // The same lookup for a subclass U; none when the registered instance is not a U (for
    // example after the base type's Instance created a plain T).
    template <class U>
    static U* GetTypedInstance() {
        static_assert(std::is_base_of_v<T, U>, "GetTypedInstance needs a subclass of the manager type");
        State& s = S();
        if (!s.m_Instance) {
            U* found = Engine::SceneManager::FindFirstActive<U>();
            if (found == nullptr) {
                if (!s._isQuitting->quitting) {
                    s.isTemporaryInstance = true;
                    Engine::GameObject::Create(TypeName<U>())->template AddComponent<U>();
                }
            } else {
                s.m_Instance = static_cast<T*>(found);
                if (!s._isInitialized) {
                    // Unlike Instance, this path does not keep the object across loads.
                    s._isInitialized = true;
                    static_cast<SingletonBehaviour*>(found)->Init();
                }
            }
        }
        return dynamic_cast<U*>(s.m_Instance.Get());
    }

    // Does nothing: X::Instance()->Touch() forces the manager into existence at a chosen moment.
    void Touch() {}

    static bool IsTemporaryInstance() { return S().isTemporaryInstance; }
    static void SetIsTemporaryInstance(bool value) { S().isTemporaryInstance = value; }
    static bool IsInitialized() { return S()._isInitialized; }
    static bool IsQuitting() { return S()._isQuitting->quitting; }

    // Nothing reads it: every instance is kept across loads regardless.
    virtual bool PerisistBetweenScenes() const { return false; }

protected:
    // The manager's one-time set-up.
    virtual void Init() = 0;

    void OnCreated() override {
        BaseBehaviour::OnCreated();
        State& s = S();
        T* self = static_cast<T*>(this);
        if (T* live = s.m_Instance.Get(); live != nullptr && live != self) {
            // A second instance removes its own component (not its object).
            Engine::Object::DestroyImmediate(this);
            return;
        }
        s.m_Instance = self;
        if (!s._isInitialized) {
            Engine::SceneManager::DontDestroyOnLoad(GetGameObject());
            s._isInitialized = true;
            Init();
        }
    }

    void OnAppQuit() override { S()._isQuitting->quitting = true; }

private:
    struct State {
        Engine::Ref<T> m_Instance;
        bool isTemporaryInstance = false;
        bool _isInitialized = false;
        std::unique_ptr<ApplicationQuitting> _isQuitting = std::make_unique<ApplicationQuitting>();
    };

    static State& S() {
        static State* s = [] {
            auto* state = new State();
            SingletonRegistry::Register([state] { *state = State{}; });
            return state;
        }();
        return *s;
    }
};

} // namespace Core::Utils
