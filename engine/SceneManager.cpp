/*
 * Owns the root objects and the scene builders, and switches scenes. LoadScene either calls
 * LoadNow directly or stores the name for ProcessPendingLoad. LoadNow destroys the roots that are
 * not kept, then runs the builder through BuildHeld, which parks new roots under a hidden inactive
 * holder and releases them when the builder returns. AdoptRoot decides for each new root whether
 * it goes to that holder or into the scene.
 */
#include "engine/SceneManager.h"

#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/DispatchScope.h"
#include "engine/Log.h"
#include "engine/Ref.h"

#include <exception>
#include <map>
#include <optional>

namespace Engine {
namespace {

// Hooks of destroyed objects may create new ones; shutdown gives up on them after this many rounds.
constexpr int MAX_SHUTDOWN_PASSES = 8;

// hookDepth is the Behaviour hook depth at the start of the build; AdoptRoot compares it to tell
// the builder's own code from hooks running meanwhile.
struct Hold {
    std::unique_ptr<GameObject> holder;
    int hookDepth = 0;
};

struct SceneState {
    std::vector<std::unique_ptr<GameObject>> roots;
    // Innermost build last, each with the hook depth its builder runs at.
    std::vector<Hold> holders;
    // The transparent comparator lets a string_view be looked up without making a string.
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::string activeScene;
    std::optional<std::string> pendingLoad;
};

SceneState& State() {
    static SceneState s;
    return s;
}

} // namespace

// Registering a name again replaces its builder.
void SceneManager::RegisterScene(std::string name, Builder builder) {
    State().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
    const auto& builders = State().builders;
    return builders.find(name) != builders.end();
}

// True means the request was accepted, not that the scene is loaded. A refused name leaves an
// earlier pending request in place.
bool SceneManager::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("LoadScene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    // Loading destroys roots, so it must not happen while code of those objects, or a builder, may
    // still be on the call stack.
    if (Application::IsInFrame() || DispatchScope::IsActive() || !State().holders.empty()) {
        State().pendingLoad = std::string(name);
        return true;
    }
    LoadNow(std::string(name));
    return true;
}

bool SceneManager::IsLoadPending() {
    return State().pendingLoad.has_value();
}

// While a load is pending this is still the old name; it is empty before the first load.
const std::string& SceneManager::ActiveSceneName() {
    return State().activeScene;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (object != nullptr && !object->IsBeingDestroyed()) {
        object->GetRoot()->m_kept = true;
    }
}

std::size_t SceneManager::RootCount() {
    return State().roots.size();
}

GameObject* SceneManager::GetRoot(std::size_t index) {
    const auto& roots = State().roots;
    return index < roots.size() ? roots[index].get() : nullptr;
}

namespace {

// An inactive object hides its whole subtree. A parent is tested before its children, so a match
// deep under the first root wins over the second root itself.
GameObject* FindByName(GameObject* object, std::string_view name) {
    if (!object->IsActiveInHierarchy()) {
        return nullptr;
    }
    if (object->GetName() == name) {
        return object;
    }
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        if (GameObject* found = FindByName(object->GetChild(i), name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// Objects held by a running build are not found, because their holder is not among the roots.
GameObject* SceneManager::Find(std::string_view name) {
    for (const auto& root : State().roots) {
        if (GameObject* found = FindByName(root.get(), name)) {
            return found;
        }
    }
    return nullptr;
}

// Leaves the hierarchy's active state to FindIn and CollectIn, which test it per object. A
// component that is not a Behaviour has no enabled state to test and passes.
bool SceneManager::IsSearchable(const Component* component, bool includeInactive) {
    if (component->IsBeingDestroyed()) {
        return false;
    }
    if (includeInactive) {
        return true;
    }
    const auto* behaviour = dynamic_cast<const Behaviour*>(component);
    return behaviour == nullptr || behaviour->IsEnabled();
}

std::vector<std::unique_ptr<GameObject>>& SceneManager::Roots() {
    return State().roots;
}

// A builder started at hook depth 0 gets its roots held. A hook that runs during the build is at
// depth 1, does not match, and its root joins the scene. With respectHold false the hold is
// ignored.
void SceneManager::AdoptRoot(std::unique_ptr<GameObject> object, bool respectHold) {
    SceneState& s = State();
    // Only the builder's own code is held: a hook that runs meanwhile (an object activated under a
    // live parent) creates real roots, so a manager it creates gets its OnCreated at once.
    if (respectHold && !s.holders.empty() && s.holders.back().hookDepth == Behaviour::HookDepth()) {
        GameObject* holder = s.holders.back().holder.get();
        object->m_parent = holder;
        holder->m_children.push_back(std::move(object));
    } else {
        object->m_parent = nullptr;
        s.roots.push_back(std::move(object));
    }
}

GameObject* SceneManager::BuildHeld(const std::function<GameObject*()>& build, GameObject* parent) {
    SceneState& s = State();
    DispatchScope scope;
    std::unique_ptr<GameObject> owned(new GameObject("(building)"));
    owned->m_holder = true;
    // An inactive holder makes everything under it inactive in the hierarchy, whatever each
    // object's own flag says.
    owned->m_activeSelf = false;
    GameObject* holder = owned.get();
    s.holders.push_back(Hold{std::move(owned), Behaviour::HookDepth()});

    GameObject* root = nullptr;
    // After a throw root stays null, but the objects already created are still released below.
    try {
        root = build();
    } catch (const std::exception& error) {
        Log::Error(std::string("a builder threw: ") + error.what());
    } catch (...) {
        Log::Error("a builder threw");
    }
    // Builds nest strictly, so the holder is the innermost one.
    std::unique_ptr<GameObject> finished = std::move(s.holders.back().holder);
    // Popped before the release; otherwise a root adopted at this hook depth would go straight
    // back into the holder.
    s.holders.pop_back();

    // Hooks that run during the release may destroy the root, so it is tracked by a Ref and read
    // again at the end.
    Ref<GameObject> built(root);
    try {
        // The builder may return an object that it placed under another parent; that one stays
        // where it is.
        if (root != nullptr && root->m_parent == holder) {
            root->MoveTo(parent, true);
        }
        // Takes the front each time, which keeps creation order and holds no iterator while hooks
        // run that may change the list.
        while (!holder->m_children.empty()) {
            holder->m_children.front()->MoveTo(nullptr, true);
        }
    } catch (const std::exception& error) {
        Log::Error(std::string("releasing a build failed: ") + error.what());
        // What could not be released is destroyed here, before the holder goes out of scope.
        while (!holder->m_children.empty()) {
            Object::DestroyImmediate(holder->m_children.front().get());
        }
    }
    return built.Get();
}

void SceneManager::LoadNow(const std::string& name) {
    SceneState& s = State();
    DispatchScope scope;
    // Cleared first, so a LoadScene made by a hook or by the builder below survives as a new
    // request.
    s.pendingLoad.reset();
    Object::FlushPendingDestroys();
    // Collected before destroying, since hooks change the root list. A Ref also copes with one
    // root's hooks destroying another root.
    std::vector<Ref<GameObject>> doomed;
    for (const auto& root : s.roots) {
        if (!root->m_kept) {
            doomed.emplace_back(root.get());
        }
    }
    for (const Ref<GameObject>& root : doomed) {
        Object::DestroyImmediate(root.Get());
    }
    // Looked up only after the hooks have run, as they may have registered the name again.
    auto it = s.builders.find(name);
    if (it == s.builders.end()) {
        Log::Error("LoadScene: scene \"" + name + "\" is gone");
        return;
    }
    // Set before the build, so the builder and the hooks it sets off already see the new name.
    s.activeScene = name;
    // A copy, so a builder that registers scenes cannot pull the function out from under itself.
    const Builder builder = it->second;
    BuildHeld(
        [&builder]() -> GameObject* {
            builder();
            return nullptr;
        },
        nullptr);
}

void SceneManager::ProcessPendingLoad() {
    if (State().pendingLoad) {
        // Copied because LoadNow takes a reference and resets pendingLoad before its last use of
        // the name.
        const std::string name = *State().pendingLoad;
        LoadNow(name);
    }
}

void SceneManager::DestroyAll() {
    SceneState& s = State();
    DispatchScope scope;
    // Kept roots go too. Roots created by hooks in one pass are destroyed in the next, and the
    // limit ends the loop if hooks go on creating them.
    for (int pass = 0; pass < MAX_SHUTDOWN_PASSES && !s.roots.empty(); ++pass) {
        std::vector<Ref<GameObject>> all;
        for (const auto& root : s.roots) {
            all.emplace_back(root.get());
        }
        for (const Ref<GameObject>& root : all) {
            Object::DestroyImmediate(root.Get());
        }
    }
    s.pendingLoad.reset();
}

void SceneManager::Clear() {
    SceneState& s = State();
    std::vector<std::unique_ptr<GameObject>> roots;
    // Swapped out first, so code run by the destructors sees an empty scene.
    roots.swap(s.roots);
    roots.clear();
    s.holders.clear();
    s.builders.clear();
    s.activeScene.clear();
    s.pendingLoad.reset();
}

} // namespace Engine
