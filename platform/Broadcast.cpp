/*
 * Turns focus, pause, quit and low-memory events into messages for the bridge object. Start
 * creates one object that survives scene loads, stores it in Source and calls Begin, which reports
 * the launch and takes the first reading of the active state. After that Update compares each
 * focus or pause event with the last reading. Reset destroys the object and allows a new Start.
 */
#include "platform/Broadcast.h"

#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Messages.h"
#include "engine/Ref.h"
#include "engine/SceneManager.h"
#include "engine/SystemEvents.h"

#include <optional>

namespace Platform {
namespace {

constexpr const char* SOURCE_OBJECT = "AppMerrowBroadcast";

void Post(const char* message) {
    // Through the main-thread queue, as the phone's plugin answers between frames.
    Engine::Messages::Send(Broadcast::BRIDGE_OBJECT, message, "");
}

// Hears the application events for the plugin; lives on a hidden object kept across scene loads.
class BroadcastSource : public Engine::Behaviour {
public:
    void Begin() {
        // Read before the first Update, which then reports only a change from the state at launch.
        m_active = Engine::Application::HasFocus() && !Engine::Application::IsPaused();
        m_lowMemory =
            Engine::SystemEvents::AddLowMemoryListener([] { Post(Broadcast::DID_RECEIVE_MEMORY_WARNING); });
        Post(Broadcast::DID_FINISH_LAUNCHING);
        if (m_active) {
            Post(Broadcast::DID_BECOME_ACTIVE);
        }
    }

protected:
    void OnAppPause(bool) override { Update(); }
    void OnAppFocus(bool) override { Update(); }
    void OnAppQuit() override { Post(Broadcast::WILL_TERMINATE); }
    void OnDestroyed() override {
        // Empty when Begin never ran; otherwise the listener must go with the object it was added
        // for.
        if (m_lowMemory) {
            Engine::SystemEvents::RemoveLowMemoryListener(*m_lowMemory);
        }
    }

private:
    // Active means focused and not paused; only changes are reported.
    void Update() {
        const bool active = Engine::Application::HasFocus() && !Engine::Application::IsPaused();
        // Losing focus and then pausing gives one resign message: the second event finds the state
        // already inactive.
        if (active != m_active) {
            m_active = active;
            Post(active ? Broadcast::DID_BECOME_ACTIVE : Broadcast::WILL_RESIGN_ACTIVE);
        }
    }

    bool m_active = false;
    std::optional<Engine::SystemEvents::ListenerId> m_lowMemory;
};

Engine::Ref<BroadcastSource>& Source() {
    static Engine::Ref<BroadcastSource> s;
    return s;
}

} // namespace

void Broadcast::Start() {
    if (Source()) {
        return;
    }
    Engine::GameObject* object = Engine::GameObject::Create(SOURCE_OBJECT);
    Engine::SceneManager::DontDestroyOnLoad(object);
    BroadcastSource* source = object->AddComponent<BroadcastSource>();
    Source() = source;
    source->Begin();
}

bool Broadcast::IsStarted() {
    return static_cast<bool>(Source());
}

void Broadcast::Reset() {
    if (BroadcastSource* source = Source().Get()) {
        Engine::Object::DestroyImmediate(source->GetGameObject());
    }
    // IsStarted now answers false and the next Start builds a new source.
    Source() = nullptr;
}

} // namespace Platform
