/*
 * Turns image data into RGBA pixel buffers and back through SDL surfaces. Load and Decode both end
 * in FromSurface, which brings whatever format the decoder produced to RGBA. The saving paths wrap
 * the caller's pixels in a surface without copying them, so the buffer must outlive that surface.
 * SavePNG and SaveJPEG differ only in the encoder they hand to SaveAtomically, while EncodePNG
 * collects its bytes through a stream of its own.
 */
#include "engine/render/ImageFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace Engine {

void ImageFile::EnsureInitialised() {
    static std::once_flag once;
    // Never paired with IMG_Quit: other parts of the process may still decode.
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// The caller keeps ownership of surface; only the converted copy is freed here.
PixelBuffer ImageFile::FromSurface(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0)
        return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba)
        return {};
    PixelBuffer pixels(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Rows are copied one by one because SDL may pad a surface's rows, while the buffer's rows are
    // exactly width * 4 bytes.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.Data() + static_cast<size_t>(y) * static_cast<size_t>(pixels.Pitch()),
                    static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(pixels.Pitch()));
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pixels;
}

std::optional<PixelBuffer> ImageFile::Load(const std::string& path) {
    EnsureInitialised();
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface)
        return std::nullopt;
    PixelBuffer pixels = FromSurface(surface);
    SDL_FreeSurface(surface);
    if (pixels.IsEmpty())
        return std::nullopt;
    return pixels;
}

std::optional<PixelBuffer> ImageFile::Decode(std::string_view bytes) {
    // SDL_RWFromConstMem takes its size as an int, so longer input is refused before the cast
    // could change its value.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        return std::nullopt;
    }
    EnsureInitialised();
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) {
        return std::nullopt;
    }
    // The 1 makes SDL_image close the stream whether or not decoding works, so source must not be
    // closed again here.
    SDL_Surface* surface = IMG_Load_RW(source, 1);
    if (!surface)
        return std::nullopt;
    PixelBuffer pixels = FromSurface(surface);
    SDL_FreeSurface(surface);
    if (pixels.IsEmpty())
        return std::nullopt;
    return pixels;
}

namespace {

// An SDL stream that appends whatever is written to a string.
size_t AppendToString(SDL_RWops* context, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(context->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    // SDL expects the number of items written, not bytes: 4 items of 8 bytes append 32 bytes and
    // return 4.
    return count;
}

} // namespace

std::optional<std::string> ImageFile::EncodePNG(const PixelBuffer& pixels) {
    if (pixels.IsEmpty())
        return std::nullopt;
    EnsureInitialised();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.Data()), pixels.Width(),
                                           pixels.Height(), 32, pixels.Pitch(), SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return std::nullopt;
    std::string bytes;
    SDL_RWops* sink = SDL_AllocRW();
    bool ok = sink != nullptr;
    if (ok) {
        sink->type = SDL_RWOPS_UNKNOWN;
        // The sink can only be appended to: its size is unknown, it cannot seek and reading gives
        // nothing.
        sink->size = [](SDL_RWops*) -> Sint64 { return -1; };
        sink->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
        sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        sink->write = &AppendToString;
        // Closing frees the stream object alone; the string it fills belongs to EncodePNG.
        sink->close = [](SDL_RWops* context) -> int {
            SDL_FreeRW(context);
            return 0;
        };
        sink->hidden.unknown.data1 = &bytes;
        // The save closes the sink because of the 1, so there is no SDL_FreeRW after it.
        ok = IMG_SavePNG_RW(surface, sink, 1) == 0;
    }
    SDL_FreeSurface(surface);
    if (!ok || bytes.empty())
        return std::nullopt;
    return bytes;
}

// save receives the surface and a file name and must return 0 on success, as the SDL_image save
// functions do.
template <typename Save>
bool ImageFile::SaveAtomically(const PixelBuffer& pixels, const std::string& path, Save save) {
    if (pixels.IsEmpty() || path.empty())
        return false;
    EnsureInitialised();
    // The surface only reads the pixels.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.Data()), pixels.Width(),
                                           pixels.Height(), 32, pixels.Pitch(), SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    static std::atomic<unsigned> s_counter{0};
    // The process id and the counter give saves running at the same time their own temporary
    // files, even for the same path.
    std::string temporary = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(s_counter++);
    bool ok = save(surface, temporary.c_str()) == 0;
    SDL_FreeSurface(surface);
    std::error_code error;
    if (ok) {
        std::filesystem::rename(temporary, path, error);
        ok = !error;
    }
    // Reached after a failed save or a failed rename. An error from the removal itself is ignored,
    // since the result is already false.
    if (!ok)
        std::filesystem::remove(temporary, error);
    return ok;
}

bool ImageFile::SavePNG(const PixelBuffer& pixels, const std::string& path) {
    return SaveAtomically(pixels, path,
                          [](SDL_Surface* s, const char* file) { return IMG_SavePNG(s, file); });
}

bool ImageFile::SaveJPEG(const PixelBuffer& pixels, const std::string& path, int quality) {
    quality = std::clamp(quality, 0, 100);
    return SaveAtomically(
        pixels, path, [quality](SDL_Surface* s, const char* file) { return IMG_SaveJPG(s, file, quality); });
}

} // namespace Engine
