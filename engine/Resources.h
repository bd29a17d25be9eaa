#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class GameObject;

// Templates and text shipped with the game, by the exact, case-sensitive path the game uses.
//
// A template is a builder that creates one root object (with parent null) with its components,
// children and references, and returns it. Instantiate runs it with the new objects held out of the
// scene (see SceneManager), so fields are wired before any hook; then it moves the root under
// parent (a root of the scene when null), which runs their OnCreated/OnEnabled.
//
// Text resources are files under the resource folder, Paths::ResourcePath(): the folder compiled in
// (DORIX_RESOURCE_DIR), overridden by the environment variable of the same name, overridden by
// SetRoot (which is Paths::SetResourcePath).
class Resources {
public:
    using Builder = std::function<GameObject*()>;

    static void RegisterTemplate(std::string path, Builder builder);
    static bool HasTemplate(std::string_view path);
    // Null (logged) for an unknown path or a builder that made nothing.
    static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);

    // The text of "Configs/Localisation/en", trying the name as given, then with ".json" and ".txt".
    // None when absent, and for a path that could leave the folder (absolute, or a ".." segment).
    static std::optional<std::string> LoadText(std::string_view path);
    static std::filesystem::path GetRoot();
    static void SetRoot(const std::filesystem::path& root);

    // Low memory: the window's drawing caches and the sound backend let go of what nothing uses now.
    static void UnloadUnusedAssets();

    // Drops the templates (tests). The root is configuration and stays.
    static void Clear();
};

} // namespace Engine
