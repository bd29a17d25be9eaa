/*
 * Makes one-shot callback objects. Creation picks a free name, puts the object under a shared
 * container and stores the action; the message registered in OnCreated later brings the text,
 * which is decoded, and the object is retired before the action runs.
 */
#include "core/NativeDelegate.h"

#include "backend/JSON.h"
#include "engine/GameObject.h"
#include "engine/Messages.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"

namespace Core::Utils {

NativeDelegate* NativeDelegate::CreateNativeDelegate(Action action) {
    auto nameOf = [](int id) { return std::string(NAME_PREFIX) + std::to_string(id); };
    // The integer range leaves out its upper bound, so the + 1 lets MAX_ID itself be drawn.
    int id = Engine::Random::Range(MIN_ID, MAX_ID + 1);
    for (int draw = 0; draw < MAX_EXTRA_DRAWS && Engine::SceneManager::Find(nameOf(id)) != nullptr; ++draw) {
        id = Engine::Random::Range(MIN_ID, MAX_ID + 1);
    }
    // The loop can also end with its draws used up, so the last name is checked once more.
    if (Engine::SceneManager::Find(nameOf(id)) != nullptr) {
        return nullptr;
    }
    Engine::GameObject* container = Engine::SceneManager::Find(CONTAINER_NAME);
    if (container == nullptr) {
        container = Engine::GameObject::Create(CONTAINER_NAME);
    }
    Engine::GameObject* object = Engine::GameObject::Create(nameOf(id), container);
    NativeDelegate* created = object->AddComponent<NativeDelegate>();
    created->deleg = std::move(action);
    return created;
}

void NativeDelegate::OnCreated() {
    BaseBehaviour::OnCreated();
    Engine::Messages::Register(this, CALL_METHOD,
                               [this](const std::string& data) { CallDelegateFromNative(data); });
}

void NativeDelegate::CallDelegateFromNative(const std::string& strData) {
    const JsonValue decoded = JSON::JsonDecode(strData);
    // Taken out first: the action may be the last thing that holds what it captured.
    Action action = std::move(deleg);
    // A moved-from std::function may still hold something; with null, a second call runs no
    // action.
    deleg = nullptr;
    SetEnabled(false);
    GetGameObject()->SetActive(false);
    Engine::Object::Destroy(GetGameObject());
    if (action) {
        action(decoded.AsTable());
    }
}

} // namespace Core::Utils
