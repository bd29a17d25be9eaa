#pragma once

#include "engine/Object.h"

#include <string>

namespace Engine {

class GameObject;

// A part of a game object. Created only through GameObject::AddComponent, which sets the owner;
// the owner is therefore not known in the constructor (use Behaviour::OnCreated).
class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return m_gameObject; }
    const std::string& GetName() const;

    // The first component of type T on the same object (see GameObject::GetComponent).
    template <class T>
    T* GetComponent() const;

protected:
    Component() = default;

    void DestroyNow() override;

private:
    friend class GameObject;

    // Part of the destruction of the whole object: no hooks may touch this component any more.
    void BeginObjectDestroy() { MarkDestroying(); }
    void EndObjectDestroy() { MarkDestroyed(); }

    GameObject* m_gameObject = nullptr;
};

} // namespace Engine
