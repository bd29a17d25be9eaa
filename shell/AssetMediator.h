#pragma once

#include "engine/render/PixelBuffer.h"

#include <optional>
#include <string_view>

namespace Engine {
class GameObject;
}

namespace UI {

// A small facade over the shipped resources, for code that once loaded them from downloadable
// bundles; every resource now ships with the game.
class AssetMediator {
public:
    static AssetMediator& Instance();
    void Touch() {}

    // An instance of the template named assetName (the bundle is not consulted), or null.
    Engine::GameObject* LoadAsset(std::string_view assetBundleName, std::string_view assetName);
    // The picture at textureName below the resource folder; none when missing, unreadable, or the
    // name could leave the folder.
    std::optional<Engine::PixelBuffer> LoadTexture(std::string_view textureName);

private:
    AssetMediator() = default;
};

} // namespace UI
