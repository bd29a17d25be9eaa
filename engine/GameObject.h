#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class Behaviour;

// A node of the scene: a name, a tag, an active flag, ordered children and components. The scene
// owns root objects and every object owns its children and components; game code keeps raw
// pointers only for the length of a call and Ref<GameObject> beyond that.
//
// Activation: an object is active in the hierarchy when it and all its ancestors are active.
// A behaviour's OnCreated runs the first time its object is active in the hierarchy: at once
// inside AddComponent on an active object, otherwise when the object first becomes active.
//
// Guards (std::logic_error): parenting an object under itself or a descendant; creating,
// parenting or adding components under an object that is being destroyed.
class GameObject final : public Object {
public:
    static constexpr const char* UNTAGGED = "Untagged";

    // A new active object under parent, or a root of the loaded scene when parent is null (held out
    // of the scene while a scene or template builder runs; see SceneManager).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);

    ~GameObject() override;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& GetTag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    bool IsActiveSelf() const { return m_activeSelf; }
    bool IsActiveInHierarchy() const { return m_activeInHierarchy; }
    // Runs OnCreated/OnEnabled/OnDisabled of the behaviours whose state changes, parents first.
    void SetActive(bool active);

    // Null for a root object.
    GameObject* GetParent() const;
    // Moves the object (last among its new siblings); null makes it a root of the scene.
    void SetParent(GameObject* parent);
    GameObject* GetRoot();
    std::size_t ChildCount() const { return m_children.size(); }
    GameObject* GetChild(std::size_t index) const;
    // A descendant by a relative path of names ("Panel/Title"), inactive ones included.
    GameObject* FindChild(std::string_view path) const;
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const GameObject* ancestor) const;

    // Kept across scene loads (SceneManager::DontDestroyOnLoad marks the root of the tree).
    bool IsKeptAcrossLoads() const;

    // Constructs T with args and attaches it. A behaviour gets OnCreated (then OnEnabled) before
    // this returns when the object is active. Returns null when the component was destroyed
    // during its own creation (a duplicate singleton destroying itself).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* component = owned.get();
        static_cast<Component*>(component)->m_typeId = Detail::ComponentTypeId<T>();
        return AttachComponent(std::move(owned)) ? component : nullptr;
    }

    // The first component that is a T (subclasses match), or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : m_components) {
            if (component->IsDestroyed()) {
                continue;
            }
            if (T* match = ComponentCast<T>(component.get())) {
                return match;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : m_components) {
            if (component->IsDestroyed()) {
                continue;
            }
            if (T* match = ComponentCast<T>(component.get())) {
                found.push_back(match);
            }
        }
        return found;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : m_children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* object = this; object != nullptr; object = object->GetParent()) {
            if (T* found = object->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    std::size_t ComponentCount() const { return m_components.size(); }
    Component* GetComponentAt(std::size_t index) const;

    // What code that arranges an object's children (a layout) watches instead of being told: changes
    // whenever a child is added, removed or reordered, changes its own active flag, or gains, loses,
    // enables or disables a component. Never 0.
    uint64_t GetChildrenVersion() const { return m_childrenVersion; }
    // Changes with any change of the scene's shape: objects created, moved, reordered, activated or
    // deactivated, destroyed; components added, removed, enabled or disabled.
    static uint64_t HierarchyVersion() { return s_hierarchyVersion; }

private:
    friend class Component;
    friend class Behaviour;
    friend class SceneManager;

    explicit GameObject(std::string name);

    void DestroyNow() override;

    bool AttachComponent(std::unique_ptr<Component> component);
    std::unique_ptr<Component> DetachComponent(Component* component);
    // Takes the object out of its parent's (or the scene's) list.
    std::unique_ptr<GameObject> Detach();
    // Moves under parent (a root when null; respectHold keeps a new root inside a running build).
    void MoveTo(GameObject* parent, bool respectHold);
    // Recomputes active-in-hierarchy for this subtree; true when any value changed.
    bool UpdateHierarchyFlags();
    // Brings every behaviour of the subtree in line with the flags, parents first.
    void RefreshActivation();
    void CollectObjects(std::vector<GameObject*>& out);
    void CollectBehaviours(std::vector<Behaviour*>& out);
    std::vector<std::unique_ptr<GameObject>>& SiblingList();
    // The children of parent (the scene's roots when null) changed.
    static void NoteChildrenChanged(GameObject* parent);

    static inline uint64_t s_hierarchyVersion = 1;

    std::string m_name;
    std::string m_tag = UNTAGGED;
    GameObject* m_parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    uint64_t m_childrenVersion = 1;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_kept = false;
    // The invisible, inactive parent that holds what a running builder creates.
    bool m_holder = false;
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject != nullptr ? m_gameObject->GetComponent<T>() : nullptr;
}

} // namespace Engine
