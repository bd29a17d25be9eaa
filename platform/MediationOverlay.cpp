#include "platform/MediationOverlay.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "platform/MediationSdk.h"

namespace Platform {

namespace {
Engine::Ref<MediationOverlay>& Instance() {
    static Engine::Ref<MediationOverlay> instance;
    return instance;
}
} // namespace

MediationOverlay* MediationOverlay::Ensure() {
    if (MediationOverlay* overlay = Instance().Get()) {
        return overlay;
    }
    Engine::GameObject* object = Engine::GameObject::Create(OBJECT_NAME);
    Engine::SceneManager::DontDestroyOnLoad(object);
    Instance() = object->AddComponent<MediationOverlay>();
    return Instance().Get();
}

void MediationOverlay::Forget() {
    if (MediationOverlay* overlay = Instance().Get()) {
        // Inside a frame the walk may be on it: the end of the frame takes it.
        if (Engine::Application::IsInFrame()) {
            Engine::Object::Destroy(overlay->GetGameObject());
        } else {
            Engine::Object::DestroyImmediate(overlay->GetGameObject());
        }
    }
    Instance() = nullptr;
}

MediationOverlay* MediationOverlay::Current() {
    return Instance().Get();
}

void MediationOverlay::OnFrame() {
    MediationSdk::Advance(m_paused ? 0.0 : static_cast<double>(Engine::Time::UnscaledDeltaTime()));
}

void MediationOverlay::OnAppPause(bool paused) {
    m_paused = paused;
}

} // namespace Platform
