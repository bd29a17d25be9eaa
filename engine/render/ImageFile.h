#pragma once

#include "engine/render/PixelBuffer.h"

#include <optional>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace Engine {

// PNG and JPEG files through SDL_image; works with no display.
class ImageFile {
public:
    static constexpr int DEFAULT_JPEG_QUALITY = 90;

    // Any format SDL_image reads (PNG, JPEG), as RGBA; nullopt when missing or unreadable.
    static std::optional<PixelBuffer> Load(const std::string& path);
    // A PNG or JPEG file's bytes held in memory; nullopt when they do not decode.
    static std::optional<PixelBuffer> Decode(std::string_view bytes);
    // A PNG file's bytes in memory; nullopt on failure.
    static std::optional<std::string> EncodePNG(const PixelBuffer& pixels);
    // Both write to a temporary name beside path and rename it into place, so a reader never sees a
    // half-written picture. False on failure, the old file untouched.
    static bool SavePNG(const PixelBuffer& pixels, const std::string& path);
    // quality 0..100 (clamped). JPEG has no alpha: it is dropped.
    static bool SaveJPEG(const PixelBuffer& pixels, const std::string& path,
                         int quality = DEFAULT_JPEG_QUALITY);

    // Starts SDL_image once per process (idempotent, thread-safe).
    static void EnsureInitialised();
    // Copies any surface into RGBA pixels; empty on failure.
    static PixelBuffer FromSurface(SDL_Surface* surface);

private:
    template <typename Save>
    static bool SaveAtomically(const PixelBuffer& pixels, const std::string& path, Save save);
};

} // namespace Engine
