#pragma once

#include "engine/render/PixelBuffer.h"
#include "engine/render/Rect.h"

#include <memory>
#include <string>

namespace Engine {

class Renderer;
class Texture;

// A picture for images: pixels (from a file or made in code), or a texture of one renderer, and the
// part of it to show. Pixels become a texture on first use by each renderer that draws them, so
// one sprite serves the window and a headless picture alike.
class Sprite {
public:
    // Null when the file is missing or unreadable.
    static std::shared_ptr<Sprite> Load(const std::string& path);
    static std::shared_ptr<Sprite> FromPixels(PixelBuffer pixels);
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);

    int Width() const;
    int Height() const;
    // The part shown, in pixels from the top-left; empty means all of it.
    const Rect& GetRect() const { return m_rect; }
    // Asks for the frame to be drawn again.
    void SetRect(const Rect& rect);

    // The texture for renderer, made from the pixels when needed; null when it has neither.
    std::shared_ptr<Texture> TextureFor(Renderer& renderer) const;

private:
    Sprite() = default;

    PixelBuffer m_pixels;
    mutable std::shared_ptr<Texture> m_texture;
    Rect m_rect;
};

} // namespace Engine
