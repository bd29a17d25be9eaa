/*
 * Edits the tree of scene objects and turns the edits into hook calls on the behaviours below.
 * Attaching, moving and activating change the owning lists or flags first, bump the version
 * counters, and only then run hooks, so game code meets a consistent tree. Those hooks may destroy
 * objects, which is why SetActive, SetParent and AttachComponent hold a DispatchScope that delays
 * freeing memory. Ownership sits in the parent's child list or the scene's root list, while
 * m_parent is a plain back pointer.
 */
#include "engine/GameObject.h"

#include "engine/Behaviour.h"
#include "engine/BehaviourRegistry.h"
#include "engine/DispatchScope.h"
#include "engine/SceneManager.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {
namespace {

void RequireNotDestroying(const GameObject* object, const char* operation) {
    if (object != nullptr && object->IsBeingDestroyed()) {
        throw std::logic_error(std::string(operation) + ": \"" + object->GetName() + "\" is being destroyed");
    }
}

} // namespace

GameObject::GameObject(std::string name) : m_name(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    RequireNotDestroying(parent, "GameObject::Create");
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* object = owned.get();
    if (parent != nullptr) {
        object->m_parent = parent;
        parent->m_children.push_back(std::move(owned));
    } else {
        SceneManager::AdoptRoot(std::move(owned), true);
    }
    // Reads m_parent rather than the argument, because a root made during a build can end up under
    // the holder.
    NoteChildrenChanged(object->m_parent);
    // The flag starts out false and is computed here. No behaviours exist yet, so there are no
    // hooks to run.
    object->UpdateHierarchyFlags();
    return object;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active || IsBeingDestroyed()) {
        return;
    }
    m_activeSelf = active;
    NoteChildrenChanged(m_parent);
    DispatchScope scope;
    RefreshActivation();
}

// Hides the holder, so an object under construction looks like a root. Code that needs the real
// owner reads m_parent directly.
GameObject* GameObject::GetParent() const {
    return m_parent != nullptr && !m_parent->m_holder ? m_parent : nullptr;
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == GetParent()) {
        return;
    }
    RequireNotDestroying(this, "GameObject::SetParent");
    RequireNotDestroying(parent, "GameObject::SetParent");
    // Climbs from the new parent to the top. With A > B > C, moving A under C meets A on the third
    // step and throws; otherwise the three would own each other in a ring cut off from the scene.
    for (const GameObject* ancestor = parent; ancestor != nullptr; ancestor = ancestor->m_parent) {
        if (ancestor == this) {
            throw std::logic_error("GameObject::SetParent: \"" + m_name + "\" cannot go under itself");
        }
    }
    DispatchScope scope;
    MoveTo(parent, false);
}

GameObject* GameObject::GetRoot() {
    GameObject* object = this;
    while (GameObject* parent = object->GetParent()) {
        object = parent;
    }
    return object;
}

GameObject* GameObject::GetChild(std::size_t index) const {
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

// Consumes one name per pass: "Panel/Title" looks for Panel with "Title" left over, then for Title
// with nothing left. The first live match at each level is final, with no return to a later
// sibling of the same name. An empty path gives null, not this object.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (current != nullptr && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (const auto& child : current->m_children) {
            if (child->m_name == name && !child->IsBeingDestroyed()) {
                next = child.get();
                break;
            }
        }
        current = next;
    }
    return current == this ? nullptr : const_cast<GameObject*>(current);
}

std::size_t GameObject::GetSiblingIndex() const {
    auto& list = const_cast<GameObject*>(this)->SiblingList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) {
            return i;
        }
    }
    return 0;
}

void GameObject::SetSiblingIndex(std::size_t index) {
    auto& list = SiblingList();
    const std::size_t from = GetSiblingIndex();
    // An index past the end means last. The subtraction cannot wrap, since the list holds at least
    // this object.
    const std::size_t to = std::min(index, list.size() - 1);
    if (from < to) {
        // Moving later shifts the ones between one place down: in A B C D, taking 0 to 2 gives B C
        // A D.
        std::rotate(list.begin() + static_cast<std::ptrdiff_t>(from),
                    list.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    list.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    } else if (to < from) {
        // Moving earlier shifts them one place up: in A B C D, taking 3 to 1 gives A D B C.
        std::rotate(list.begin() + static_cast<std::ptrdiff_t>(to),
                    list.begin() + static_cast<std::ptrdiff_t>(from),
                    list.begin() + static_cast<std::ptrdiff_t>(from) + 1);
    }
    if (from != to) {
        NoteChildrenChanged(m_parent);
    }
}

void GameObject::SetAsLastSibling() {
    SetSiblingIndex(SiblingList().size() - 1);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* object = GetParent(); object != nullptr; object = object->GetParent()) {
        if (object == ancestor) {
            return true;
        }
    }
    return false;
}

// Only the root's mark counts, so a child follows whichever tree it currently sits in.
bool GameObject::IsKeptAcrossLoads() const {
    return const_cast<GameObject*>(this)->GetRoot()->m_kept;
}

Component* GameObject::GetComponentAt(std::size_t index) const {
    return index < m_components.size() ? m_components[index].get() : nullptr;
}

bool GameObject::AttachComponent(std::unique_ptr<Component> owned) {
    RequireNotDestroying(this, "GameObject::AddComponent");
    DispatchScope scope;
    Component* component = owned.get();
    // The back pointer, the list entry and the registry entry must all be in place before
    // Reconcile, whose hooks may look up this component or its object.
    component->m_gameObject = this;
    m_components.push_back(std::move(owned));
    NoteChildrenChanged(m_parent);
    if (auto* behaviour = ComponentCast<Behaviour>(component)) {
        BehaviourRegistry::Add(behaviour);
        behaviour->Reconcile();
    }
    // A hook may have destroyed the component by now; the open scope keeps it readable for this
    // check.
    return !component->IsDestroyed();
}

std::unique_ptr<Component> GameObject::DetachComponent(Component* component) {
    for (auto it = m_components.begin(); it != m_components.end(); ++it) {
        if (it->get() == component) {
            std::unique_ptr<Component> owned = std::move(*it);
            m_components.erase(it);
            NoteChildrenChanged(m_parent);
            return owned;
        }
    }
    return nullptr;
}

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() {
    return m_parent != nullptr ? m_parent->m_children : SceneManager::Roots();
}

// Stamps the parent with the new global count, so its version differs from any it had before. Only
// the direct parent is stamped, not the ancestors above it.
void GameObject::NoteChildrenChanged(GameObject* parent) {
    ++s_hierarchyVersion;
    if (parent != nullptr) {
        parent->m_childrenVersion = s_hierarchyVersion;
    }
}

std::unique_ptr<GameObject> GameObject::Detach() {
    auto& list = SiblingList();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            list.erase(it);
            // Must come before m_parent is cleared, or the old parent would miss the change.
            NoteChildrenChanged(m_parent);
            m_parent = nullptr;
            return owned;
        }
    }
    throw std::logic_error("GameObject::Detach: \"" + m_name + "\" is not in its parent's list");
}

void GameObject::MoveTo(GameObject* parent, bool respectHold) {
    // Taken before the move: a behaviour the move brings to life has nothing to hear.
    std::vector<Behaviour*> moved;
    CollectBehaviours(moved);
    std::erase_if(moved, [](const Behaviour* behaviour) { return !behaviour->m_created; });
    std::unique_ptr<GameObject> owned = Detach();
    if (parent != nullptr) {
        m_parent = parent;
        parent->m_children.push_back(std::move(owned));
    } else {
        SceneManager::AdoptRoot(std::move(owned), respectHold);
    }
    NoteChildrenChanged(m_parent);
    // Activation hooks run before the hierarchy notices, so a moved behaviour hears of its new
    // place with its enabled state already settled.
    RefreshActivation();
    // As in RefreshActivation, whatever the hooks destroy keeps its memory until the scope closes.
    for (Behaviour* behaviour : moved) {
        behaviour->DeliverHierarchyChanged();
    }
}

bool GameObject::UpdateHierarchyFlags() {
    const bool parentActive = m_parent == nullptr || m_parent->m_activeInHierarchy;
    const bool active = m_activeSelf && parentActive && !m_holder && !IsBeingDestroyed();
    bool changed = active != m_activeInHierarchy;
    // Stored before the loop because each child reads its parent's flag.
    m_activeInHierarchy = active;
    for (const auto& child : m_children) {
        // The recursive call stands on the left of || on purpose: the other way round, the first
        // change found would skip the remaining children and leave their flags stale.
        changed = child->UpdateHierarchyFlags() || changed;
    }
    return changed;
}

void GameObject::RefreshActivation() {
    // Switching an object under an inactive parent changes no effective flag, so it ends here
    // without hooks.
    if (!UpdateHierarchyFlags()) {
        return;
    }
    // Raw pointers are safe here: whatever a hook destroys keeps its memory until the outermost
    // dispatch scope closes, and Reconcile skips what is destroyed.
    std::vector<Behaviour*> behaviours;
    CollectBehaviours(behaviours);
    for (Behaviour* behaviour : behaviours) {
        behaviour->Reconcile();
    }
}

// Lists parents before children. DestroyNow works from this copy rather than walking the live
// lists while hooks run.
void GameObject::CollectObjects(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (const auto& child : m_children) {
        child->CollectObjects(out);
    }
}

void GameObject::CollectBehaviours(std::vector<Behaviour*>& out) {
    for (const auto& component : m_components) {
        if (auto* behaviour = ComponentCast<Behaviour>(component.get())) {
            out.push_back(behaviour);
        }
    }
    for (const auto& child : m_children) {
        child->CollectBehaviours(out);
    }
}

void GameObject::DestroyNow() {
    // Mark the whole tree first: from here on nothing can be added under it or moved out of it,
    // and destroying any part of it again is a no-op, so the lists below stay valid.
    std::vector<GameObject*> objects;
    CollectObjects(objects);
    for (GameObject* object : objects) {
        object->MarkDestroying();
        for (const auto& component : object->m_components) {
            component->BeginObjectDestroy();
        }
    }
    // Marked objects count as inactive, so the hooks below already see the whole tree as inactive.
    UpdateHierarchyFlags();
    std::vector<Behaviour*> behaviours;
    CollectBehaviours(behaviours);
    // Separate passes let every behaviour hear the disable before any hears of destruction, and
    // all hooks finish before the first Finalize.
    for (Behaviour* behaviour : behaviours) {
        behaviour->DeliverDisable();
    }
    for (Behaviour* behaviour : behaviours) {
        behaviour->DeliverDestroyed();
    }
    for (Behaviour* behaviour : behaviours) {
        behaviour->Finalize();
    }
    for (GameObject* object : objects) {
        for (const auto& component : object->m_components) {
            component->EndObjectDestroy();
        }
        object->MarkDestroyed();
    }
    // Detaching the top object is enough, since it carries its subtree along. Ownership passes to
    // Bury, not to a delete here, because a hook of this very tree may still be running.
    Bury(Detach());
}

} // namespace Engine
