#pragma once

#include "backend/JsonValue.h"
#include "engine/render/Color.h"
#include "engine/ui/Sprite.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core::AssetDownload {

// One part of a downloaded panel: a picture, a text or a button, placed in the panel's own units
// (x and y from the top left).
struct PackWidget {
    std::string kind; // "image", "text" or "button"
    std::string name;
    std::string text;
    std::string picture;
    float x = 0, y = 0, width = 0, height = 0;
    int fontSize = 40;
    Engine::Color color{255, 255, 255, 255};
};

using PackPictures = std::map<std::string, std::shared_ptr<Engine::Sprite>, std::less<>>;

// A panel description: what a downloaded object is. Built into objects by the feature that shows it.
struct PackObject {
    // One of the pack's pictures (null for a name it lacks); the object keeps them alive by itself.
    std::shared_ptr<Engine::Sprite> Picture(std::string_view name) const {
        if (!pictures) {
            return nullptr;
        }
        const auto it = pictures->find(name);
        return it != pictures->end() ? it->second : nullptr;
    }

    std::string name;
    // The content-type tag; none when the description carries no tag.
    std::optional<std::string> assetType;
    float width = 800, height = 1000;
    Engine::Color background{255, 255, 255, 255};
    std::vector<PackWidget> widgets;
    std::shared_ptr<const PackPictures> pictures;
};

// A content pack: one gzip'd JSON file holding the descriptions of its objects and its pictures as
// Base64 PNG. It is data only: nothing in it is run, and every name in it stays inside the pack.
//
//   {"format": "dorix-pack", "version": 1, "main": "Main",
//    "objects": {"Main": {"assetType": "DEFAULT", "size": [800, 1000], "background": "#fff4e0",
//                         "widgets": [{"kind": "image", "picture": "art/card.png",
//                                      "rect": [0, 0, 800, 600]}, ...]}},
//    "pictures": {"art/card.png": "<Base64 PNG>"}}
class ContentPack {
public:
    static constexpr const char* FORMAT = "dorix-pack";
    static constexpr int VERSION = 1;
    static constexpr const char* MANIFEST_FILE = "manifest.json";
    static constexpr std::size_t MAX_UNPACKED_BYTES = 32u << 20;
    static constexpr std::size_t MAX_PICTURES = 256;
    static constexpr std::size_t MAX_WIDGETS = 256;

    // The pack, or none with the reason in error: not gzip, not JSON, another format, an unsafe or
    // missing name, a picture that is not a PNG.
    static std::optional<ContentPack> Parse(std::string_view bytes, std::string& error);
    // The pack file made from a folder: its manifest.json ({"main", "objects"}) and every PNG file
    // under it, named by its path inside the folder.
    static std::optional<std::string> BuildFromFolder(const std::filesystem::path& folder,
                                                      std::string& error);
    // The pack file of a manifest and PNG files given as bytes by name.
    static std::optional<std::string>
    Build(const JsonValue& manifest, const std::map<std::string, std::string>& pngs, std::string& error);

    // A relative path of plain segments (letters, digits, '.', '_', '-'), none of them "." or "..".
    static bool IsSafeName(std::string_view name);

    const std::string& MainName() const { return m_main; }
    // The empty name gives the main object; none for a name the pack lacks.
    const PackObject* Object(std::string_view name) const;
    std::shared_ptr<Engine::Sprite> Picture(std::string_view name) const;
    std::size_t ObjectCount() const { return m_objects.size(); }

private:
    std::string m_main;
    std::map<std::string, PackObject, std::less<>> m_objects;
    std::shared_ptr<const PackPictures> m_pictures;
};

} // namespace Core::AssetDownload
