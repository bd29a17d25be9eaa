/*
 * Forwards to the engine's resource loading: templates are instantiated by name, and pictures are
 * read from below the resource root once their path has been checked.
 */
#include "shell/AssetMediator.h"

#include "engine/Resources.h"
#include "engine/render/ImageFile.h"

#include <filesystem>

namespace UI {

AssetMediator& AssetMediator::Instance() {
    static AssetMediator* s_assetMediator = new AssetMediator();
    return *s_assetMediator;
}

Engine::GameObject* AssetMediator::LoadAsset(std::string_view assetBundleName, std::string_view assetName) {
    (void)assetBundleName;
    return Engine::Resources::Instantiate(assetName);
}

std::optional<Engine::PixelBuffer> AssetMediator::LoadTexture(std::string_view textureName) {
    const std::filesystem::path relative(textureName);
    if (textureName.empty() || relative.is_absolute()) {
        return std::nullopt;
    }
    // Compared by whole component: "a/../b" is refused although it stays inside, while a name such
    // as "a..b" passes.
    for (const std::filesystem::path& part : relative) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    return Engine::ImageFile::Load((Engine::Resources::GetRoot() / relative).string());
}

} // namespace UI
