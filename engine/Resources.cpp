/*
 * Builds objects from registered templates and reads text files below the resource root.
 * Instantiate looks up a builder by path and leaves running it and attaching the result to
 * SceneManager::BuildHeld. LoadText passes each candidate name through Paths::ResolveInside before
 * the disk is touched. The templates live in one map without a lock, while the root is kept by
 * Paths.
 */
#include "engine/Resources.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Window.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Paths.h"

#include <fstream>
#include <map>
#include <sstream>

namespace Engine {
namespace {

// Tried in this order and the first readable file wins, so a .json file hides a .txt file of the
// same name.
constexpr const char* TEXT_EXTENSIONS[] = {"", ".json", ".txt"};

// The transparent comparison lets find take a string_view without building a string.
std::map<std::string, Resources::Builder, std::less<>>& Templates() {
    static std::map<std::string, Resources::Builder, std::less<>> templates;
    return templates;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::error_code error;
    // Leaves out directories as well as missing files; the error argument makes a failed check
    // return false where the other overload would throw.
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets a failure flag on the output stream, but str() still returns an empty
    // string, so it counts as found.
    text << in.rdbuf();
    return text.str();
}

} // namespace

void Resources::RegisterTemplate(std::string path, Builder builder) {
    // Registering a path again replaces its builder.
    Templates()[std::move(path)] = std::move(builder);
}

bool Resources::HasTemplate(std::string_view path) {
    const auto& templates = Templates();
    return templates.find(path) != templates.end();
}

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent) {
    const auto& templates = Templates();
    auto it = templates.find(path);
    if (it == templates.end()) {
        Log::Error("Instantiate: no template \"" + std::string(path) + "\"");
        return nullptr;
    }
    // Checked before the builder runs, so no objects are made that could not be attached.
    if (parent != nullptr && parent->IsBeingDestroyed()) {
        Log::Error("Instantiate \"" + std::string(path) + "\": the parent is being destroyed");
        return nullptr;
    }
    // A copy, so a builder that registers templates cannot pull the function out from under itself.
    const Builder builder = it->second;
    GameObject* root = SceneManager::BuildHeld(builder, parent);
    if (root == nullptr) {
        Log::Error("Instantiate: template \"" + std::string(path) + "\" made nothing");
    }
    return root;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const std::filesystem::path root = GetRoot();
    for (const char* extension : TEXT_EXTENSIONS) {
        const std::optional<std::filesystem::path> file =
            Paths::ResolveInside(root, std::string(path) + extension);
        // A refused path ends the search with an error, unlike a missing file, which moves on to
        // the next extension.
        if (!file) {
            Log::Error("LoadText: refused \"" + std::string(path) + "\"");
            return std::nullopt;
        }
        if (auto text = ReadFile(*file)) {
            return text;
        }
    }
    // Absence is not logged, so a caller can probe for optional text.
    return std::nullopt;
}

std::filesystem::path Resources::GetRoot() {
    return Paths::ResourcePath();
}

void Resources::SetRoot(const std::filesystem::path& root) {
    Paths::SetResourcePath(root);
}

void Resources::Clear() {
    Templates().clear();
}

} // namespace Engine

namespace Engine {

void Resources::UnloadUnusedAssets() {
    // Either pointer may be null, and then just the drawing caches are skipped; the audio backend
    // is asked in any case.
    if (Window* window = Application::GetWindow()) {
        if (Renderer* renderer = window->GetRenderer()) {
            renderer->ReleaseUnused();
        }
    }
    Audio::GetBackend().ReleaseUnused();
}

} // namespace Engine
