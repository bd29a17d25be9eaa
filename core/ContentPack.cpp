/*
 * Reads and writes content packs: gzipped JSON that holds pictures as Base64 PNGs and objects as
 * lists of widgets. Parse unpacks the bytes, checks format and version, decodes the pictures, then
 * builds the objects, whose image widgets must name one of those pictures; the first failed check
 * refuses the whole pack. BuildFromFolder gathers a manifest and PNG files for Build, which writes
 * the JSON and runs Parse over the result. Failures come back as nullopt with a message in error.
 */
#include "core/ContentPack.h"

#include "backend/JSON.h"
#include "backend/JsonList.h"
#include "backend/JsonTable.h"
#include "core/Compression.h"
#include "engine/render/ImageFile.h"
#include "engine/storage/AtomicFile.h"

#include <cctype>

namespace Core::AssetDownload {
namespace {

constexpr std::string_view PNG_SIGNATURE("\x89PNG\r\n\x1a\n", 8);

// Reads #RRGGBB or #RRGGBBAA, with alpha 255 for the short form: "#FF800040" gives 255, 128, 0 and
// 64. Callers keep their default colour on nullopt.
std::optional<Engine::Color> ParseColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
    }
    // Checked before std::stoi, which would also take a sign or leading blanks and throws when it
    // finds no digit.
    for (size_t i = 1; i < text.size(); ++i) {
        if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0) {
            return std::nullopt;
        }
    }
    const auto byte = [&text](size_t at) {
        return static_cast<uint8_t>(std::stoi(text.substr(at, 2), nullptr, 16));
    };
    return Engine::Color{byte(1), byte(3), byte(5), text.size() == 9 ? byte(7) : uint8_t{255}};
}

bool ReadRect(const JsonValue& value, float& x, float& y, float& w, float& h) {
    const JsonList* list = value.AsList();
    if (list == nullptr || list->Size() != 4) {
        return false;
    }
    x = (*list)[0].AsFloat();
    y = (*list)[1].AsFloat();
    w = (*list)[2].AsFloat();
    h = (*list)[3].AsFloat();
    // Negative sizes are refused, and NaN too because its comparison is false; the position may
    // have any sign. The four outputs are already written by then.
    return w >= 0 && h >= 0;
}

} // namespace

// Accepts a relative path whose segments hold letters, digits, '.', '_' and '-', so a name cannot
// climb out with ".." or carry a backslash or colon: "ui/a.png" passes, "../a.png" and "ui//a.png"
// do not.
bool ContentPack::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        // The last segment ends at the name's length, which puts start one past it and ends the
        // loop: "ui/a.png" is cut at 0 to 2 and 3 to 8, then start is 9.
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        for (const char c : segment) {
            if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.' && c != '_' && c != '-') {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

std::optional<ContentPack> ContentPack::Parse(std::string_view bytes, std::string& error) {
    // The limit caps the unpacked size, so a small file cannot inflate without bound.
    const std::optional<std::string> text = Compression::GUnzip(bytes, MAX_UNPACKED_BYTES);
    if (!text) {
        error = "not a gzip file";
        return std::nullopt;
    }
    bool decoded = false;
    const JsonValue root = JSON::JsonDecode(*text, decoded);
    const JsonTable* table = root.AsTable();
    if (!decoded || table == nullptr || table->Get("format").AsString("") != FORMAT ||
        table->Get("version").AsInt(0) != VERSION) {
        error = "not a content pack";
        return std::nullopt;
    }
    ContentPack pack;
    // One map is filled here and handed to the pack and to every object, so each picture is
    // decoded once.
    auto allPictures = std::make_shared<PackPictures>();
    if (const JsonTable* pictures = table->Get("pictures").AsTable()) {
        if (pictures->Size() > MAX_PICTURES) {
            error = "too many pictures";
            return std::nullopt;
        }
        for (size_t i = 0; i < pictures->Size(); ++i) {
            const std::string& name = pictures->KeyAt(i);
            if (!IsSafeName(name)) {
                error = "picture name leaves the pack: " + name;
                return std::nullopt;
            }
            // Text that is not Base64, bytes without the PNG signature and a failed decode all end
            // in the same error below.
            const std::optional<std::string> png = Compression::FromBase64(pictures->ValueAt(i).AsString(""));
            // PNG only: the pack carries pictures, nothing a decoder of another kind would be asked to read.
            std::optional<Engine::PixelBuffer> pixels =
                png && png->starts_with(PNG_SIGNATURE) ? Engine::ImageFile::Decode(*png) : std::nullopt;
            if (!pixels) {
                error = "picture is not a PNG: " + name;
                return std::nullopt;
            }
            allPictures->emplace(name, Engine::Sprite::FromPixels(std::move(*pixels)));
        }
    }
    // Set even when the pack has no pictures, because Picture dereferences this pointer directly.
    pack.m_pictures = allPictures;
    const JsonTable* objects = table->Get("objects").AsTable();
    if (objects == nullptr || objects->Empty()) {
        error = "no objects";
        return std::nullopt;
    }
    for (size_t i = 0; i < objects->Size(); ++i) {
        const std::string& name = objects->KeyAt(i);
        const JsonTable* description = objects->ValueAt(i).AsTable();
        if (!IsSafeName(name) || description == nullptr) {
            error = "bad object: " + name;
            return std::nullopt;
        }
        PackObject object;
        object.name = name;
        object.pictures = allPictures;
        if (const JsonValue* type = description->Find("assetType"); type != nullptr && type->IsString()) {
            object.assetType = type->AsString();
        }
        // Any other shape of size keeps the defaults; each side is at least 1, so [0, 300] gives 1
        // by 300.
        if (const JsonList* size = description->Get("size").AsList(); size != nullptr && size->Size() == 2) {
            object.width = std::max(1.0f, (*size)[0].AsFloat(object.width));
            object.height = std::max(1.0f, (*size)[1].AsFloat(object.height));
        }
        if (auto colour = ParseColor(description->Get("background").AsString(""))) {
            object.background = *colour;
        }
        const JsonList* widgets = description->Get("widgets").AsList();
        if (widgets != nullptr && widgets->Size() > MAX_WIDGETS) {
            error = "too many widgets in " + name;
            return std::nullopt;
        }
        // An object without a widgets list is allowed and simply stays empty.
        for (size_t w = 0; widgets != nullptr && w < widgets->Size(); ++w) {
            const JsonValue& entry = (*widgets)[w];
            PackWidget widget;
            widget.kind = entry.Get("kind").AsString("");
            widget.name = entry.Get("name").AsString("");
            widget.text = entry.Get("text").AsString("");
            widget.picture = entry.Get("picture").AsString("");
            // Out-of-range sizes are pulled in, not refused: 4 becomes 8 and 500 becomes 200.
            widget.fontSize = std::clamp(entry.Get("fontSize").AsInt(widget.fontSize), 8, 200);
            if (auto colour = ParseColor(entry.Get("color").AsString(""))) {
                widget.color = *colour;
            }
            // An unknown kind refuses the whole pack, not just the widget.
            if (widget.kind != "image" && widget.kind != "text" && widget.kind != "button") {
                error = "unknown widget kind in " + name;
                return std::nullopt;
            }
            if (!ReadRect(entry.Get("rect"), widget.x, widget.y, widget.width, widget.height)) {
                error = "bad widget rect in " + name;
                return std::nullopt;
            }
            // A picture is named only from inside the pack.
            if (widget.kind == "image" &&
                (!IsSafeName(widget.picture) || !allPictures->contains(widget.picture))) {
                error = "picture not in the pack: " + widget.picture;
                return std::nullopt;
            }
            object.widgets.push_back(std::move(widget));
        }
        pack.m_objects.emplace(name, std::move(object));
    }
    pack.m_main = table->Get("main").AsString("");
    // Object falls back to m_main for an empty name, so that name has to exist.
    if (!pack.m_objects.contains(pack.m_main)) {
        error = "no main object";
        return std::nullopt;
    }
    return pack;
}

// Takes only main and objects from the manifest; format, version and pictures are written here.
// pngs maps each picture's name inside the pack to its file bytes.
std::optional<std::string> ContentPack::Build(const JsonValue& manifest,
                                              const std::map<std::string, std::string>& pngs,
                                              std::string& error) {
    const JsonTable* table = manifest.AsTable();
    if (table == nullptr) {
        error = "the manifest is not a JSON object";
        return std::nullopt;
    }
    JsonTable root;
    root.Set("format", JsonValue(FORMAT));
    root.Set("version", JsonValue(VERSION));
    root.Set("main", table->Get("main"));
    root.Set("objects", table->Get("objects"));
    JsonTable pictures;
    // Names are not checked here; the Parse call at the end refuses a bad one.
    for (const auto& [name, bytes] : pngs) {
        pictures.Set(name, JsonValue(Compression::ToBase64(bytes)));
    }
    root.Set("pictures", JsonValue(std::move(pictures)));
    const std::optional<std::string> text = JSON::JsonEncode(root);
    const std::optional<std::string> packed = text ? Compression::GZip(*text) : std::nullopt;
    if (!packed) {
        error = "the pack could not be written";
        return std::nullopt;
    }
    // What is written must read back: the same checks as a download.
    if (!Parse(*packed, error)) {
        return std::nullopt;
    }
    return packed;
}

std::optional<std::string> ContentPack::BuildFromFolder(const std::filesystem::path& folder,
                                                        std::string& error) {
    const std::optional<std::string> manifestText = Engine::AtomicFile::ReadFile(folder / MANIFEST_FILE);
    if (!manifestText) {
        error = "no " + std::string(MANIFEST_FILE) + " in " + folder.string();
        return std::nullopt;
    }
    bool decoded = false;
    const JsonValue manifest = JSON::JsonDecode(*manifestText, decoded);
    if (!decoded) {
        error = std::string(MANIFEST_FILE) + " is not JSON";
        return std::nullopt;
    }
    std::map<std::string, std::string> pngs;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Links are not followed: only what is in the folder goes into the pack.
        if (!it->is_regular_file() || it->is_symlink() || it->path().extension() != ".png") {
            // The extension test is case-sensitive, so "A.PNG" is left out. The link test is
            // needed because is_regular_file looks at a link's target.
            continue;
        }
        // Forward slashes on every platform, as IsSafeName wants: ui/a.png under folder is named
        // "ui/a.png", and widgets must use that name.
        const std::string name = std::filesystem::relative(it->path(), folder).generic_string();
        std::optional<std::string> bytes = Engine::AtomicFile::ReadFile(it->path());
        if (!bytes) {
            error = "cannot read " + it->path().string();
            return std::nullopt;
        }
        pngs.emplace(name, std::move(*bytes));
    }
    // A listing error also ends the loop, so ec tells it from a normal finish; without this a
    // partial pack could be built.
    if (ec) {
        error = "cannot list " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    return Build(manifest, pngs, error);
}

// An empty name means the main object. The pointer leads into the pack's own map, so it is good
// only while the pack lives.
const PackObject* ContentPack::Object(std::string_view name) const {
    const auto it = m_objects.find(name.empty() ? std::string_view(m_main) : name);
    return it != m_objects.end() ? &it->second : nullptr;
}

// Null for an unknown name; the shared pointer keeps the sprite alive after the pack is gone.
std::shared_ptr<Engine::Sprite> ContentPack::Picture(std::string_view name) const {
    const auto it = m_pictures->find(name);
    return it != m_pictures->end() ? it->second : nullptr;
}

} // namespace Core::AssetDownload
