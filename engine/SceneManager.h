#pragma once

#include "engine/GameObject.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Behaviour;

// The loaded scene: its root objects (kept ones included), the scene builders by name, and the
// searches over them.
//
// Building: a scene builder (and a template builder, see Resources) runs with its new root objects
// held out of the scene, inactive, so it can wire fields before any hook runs. When the builder
// returns, the objects join the scene in creation order and their OnCreated/OnEnabled run then,
// each tree parents first. What the builder's own code creates at the root is held, including
// objects made by functions it calls (so a manager first touched from builder code gets its
// OnCreated only when the build ends); hooks that run during the build create real roots.
//
// Loading: LoadScene runs at once when called from plain code outside a frame (a test, main);
// called from a frame, a hook or a builder, it runs at the end of the current frame (of the next
// frame when outside one), after the deferred destructions. Loading destroys every root not kept
// across loads (with their hooks), then builds the new scene. A later request in the same frame
// replaces an earlier one.
class SceneManager {
public:
    using Builder = std::function<void()>;

    static void RegisterScene(std::string name, Builder builder);
    static bool HasScene(std::string_view name);
    // False (and logged) for a scene that is not registered.
    static bool LoadScene(std::string_view name);
    static bool IsLoadPending();
    static const std::string& ActiveSceneName();

    // Keeps the object's whole tree (its root is marked) across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    static std::size_t RootCount();
    static GameObject* GetRoot(std::size_t index);

    // The first object active in the hierarchy with that name, depth first over the roots in order.
    static GameObject* Find(std::string_view name);

    // The first component of type T (subclasses match) that is active: its object is active in the
    // hierarchy and, for a behaviour, it is enabled. Depth first over the roots in order.
    template <class T>
    static T* FindFirstActive() {
        for (const auto& root : Roots()) {
            if (T* found = FindIn<T>(root.get())) {
                return found;
            }
        }
        return nullptr;
    }
    // Every such component, in the same order; includeInactive also takes inactive objects and
    // disabled behaviours.
    template <class T>
    static std::vector<T*> FindAll(bool includeInactive = false) {
        std::vector<T*> found;
        for (const auto& root : Roots()) {
            CollectIn<T>(root.get(), includeInactive, found);
        }
        return found;
    }

private:
    friend class GameObject;
    friend class Application;
    friend class Resources;

    static std::vector<std::unique_ptr<GameObject>>& Roots();
    static void AdoptRoot(std::unique_ptr<GameObject> object, bool respectHold);
    // Runs build with new roots held; the root it returns goes under parent, other new roots join
    // the scene (or the enclosing build). Returns the root when it is still alive.
    static GameObject* BuildHeld(const std::function<GameObject*()>& build, GameObject* parent);
    static void LoadNow(const std::string& name);
    static void ProcessPendingLoad();
    // Destroys every object with its hooks (shutdown).
    static void DestroyAll();
    // Drops every object without hooks, and the builders (tests).
    static void Clear();

    static bool IsSearchable(const Component* component, bool includeInactive);

    template <class T>
    static T* FindIn(GameObject* object) {
        if (!object->IsActiveInHierarchy()) {
            return nullptr;
        }
        for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
            Component* component = object->GetComponentAt(i);
            if (T* match = dynamic_cast<T*>(component); match != nullptr && IsSearchable(component, false)) {
                return match;
            }
        }
        for (std::size_t i = 0; i < object->ChildCount(); ++i) {
            if (T* found = FindIn<T>(object->GetChild(i))) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T>
    static void CollectIn(GameObject* object, bool includeInactive, std::vector<T*>& found) {
        if (!includeInactive && !object->IsActiveInHierarchy()) {
            return;
        }
        for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
            Component* component = object->GetComponentAt(i);
            if (T* match = dynamic_cast<T*>(component);
                match != nullptr && IsSearchable(component, includeInactive)) {
                found.push_back(match);
            }
        }
        for (std::size_t i = 0; i < object->ChildCount(); ++i) {
            CollectIn<T>(object->GetChild(i), includeInactive, found);
        }
    }
};

} // namespace Engine
