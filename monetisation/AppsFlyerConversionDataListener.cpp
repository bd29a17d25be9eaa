/*
 * Keeps one persistent component that registers a handler for each of four SDK method names and
 * passes the received text unchanged to the matching static event. Subscribers attach to the
 * static events, so they need no instance and may subscribe before Initialise.
 */
#include "monetisation/AppsFlyerConversionDataListener.h"

#include "core/SingletonRegistry.h"
#include "engine/GameObject.h"
#include "engine/Messages.h"
#include "engine/Ref.h"
#include "engine/SceneManager.h"

namespace Core::Analytics {

namespace {
Engine::Ref<AppsFlyerConversionDataListener>& Live() {
    // Allocated once and never deleted, so the pointer held by the registered clean-up stays
    // valid. That clean-up empties the reference and drops the subscribers of all five events.
    static auto* live = [] {
        auto* ref = new Engine::Ref<AppsFlyerConversionDataListener>();
        Utils::SingletonRegistry::Register([ref] {
            *ref = {};
            AppsFlyerConversionDataListener::OnConversionDataSuccessEvent.Clear();
            AppsFlyerConversionDataListener::OnConversionDataFailEvent.Clear();
            AppsFlyerConversionDataListener::OnAppOpenAttributionSuccessEvent.Clear();
            AppsFlyerConversionDataListener::OnAppOpenAttributionFailEvent.Clear();
            AppsFlyerConversionDataListener::OnAppsFlyerStartedEvent.Clear();
        });
        return ref;
    }();
    return *live;
}
} // namespace

AppsFlyerConversionDataListener* AppsFlyerConversionDataListener::Instance() {
    return Live().Get();
}

void AppsFlyerConversionDataListener::Initialise() {
    if (Instance() == nullptr) {
        Engine::GameObject* object = Engine::GameObject::Create(OBJECT_NAME);
        Engine::SceneManager::DontDestroyOnLoad(object);
        object->AddComponent<AppsFlyerConversionDataListener>();
    }
    // Asked again because OnCreated, not this function, fills the reference. A second Initialise
    // finds the component and only calls StartListening.
    if (AppsFlyerConversionDataListener* listener = Instance()) {
        listener->StartListening();
    }
}

void AppsFlyerConversionDataListener::OnCreated() {
    BaseBehaviour::OnCreated();
    Live() = Engine::Ref<AppsFlyerConversionDataListener>(this);
    const std::pair<const char*, Events::Event<const std::string&>*> methods[] = {
        {"onConversionDataSuccess", &OnConversionDataSuccessEvent},
        {"onConversionDataFail", &OnConversionDataFailEvent},
        {"onAppOpenAttribution", &OnAppOpenAttributionSuccessEvent},
        {"onAppOpenAttributionFailure", &OnAppOpenAttributionFailEvent}};
    for (const auto& [method, event] : methods) {
        // The lambda copies the pointer to a static event, so it does not depend on the local
        // array, which is gone when a message arrives.
        Engine::Messages::Register(this, method, [event](const std::string& text) { event->Send(text); });
    }
}

void AppsFlyerConversionDataListener::OnDestroyed() {
    // The handlers were registered under this, so they are removed before the component goes.
    Engine::Messages::UnregisterAll(this);
    BaseBehaviour::OnDestroyed();
}

} // namespace Core::Analytics
