/*
 * Holds a picture as pixels or as a ready texture and hands each renderer a texture it can use.
 * The pixels are kept after the texture is made, so it can be made again for another renderer or
 * after it is no longer live.
 */
#include "engine/ui/Sprite.h"

#include "engine/Application.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace Engine {

std::shared_ptr<Sprite> Sprite::Load(const std::string& path) {
    std::optional<PixelBuffer> pixels = ImageFile::Load(path);
    if (!pixels || pixels->IsEmpty()) {
        return nullptr;
    }
    return FromPixels(std::move(*pixels));
}

std::shared_ptr<Sprite> Sprite::FromPixels(PixelBuffer pixels) {
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->m_pixels = std::move(pixels);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
    if (!texture) {
        return nullptr;
    }
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->m_texture = std::move(texture);
    return sprite;
}

void Sprite::SetRect(const Rect& rect) {
    m_rect = rect;
    Application::RequestRedraw();
}

int Sprite::Width() const {
    if (!m_rect.IsEmpty()) {
        // The fraction is cut off: a rectangle 10.9 wide reports 10.
        return static_cast<int>(m_rect.w);
    }
    return m_texture ? m_texture->Width() : m_pixels.Width();
}

int Sprite::Height() const {
    if (!m_rect.IsEmpty()) {
        return static_cast<int>(m_rect.h);
    }
    return m_texture ? m_texture->Height() : m_pixels.Height();
}

std::shared_ptr<Texture> Sprite::TextureFor(Renderer& renderer) const {
    // A texture is reused only by the renderer that owns it, and only while it is live.
    if (m_texture && m_texture->Owner() == &renderer && m_texture->IsLive()) {
        return m_texture;
    }
    // A sprite made from a texture has no pixels to fall back on, so other renderers get null.
    if (m_pixels.IsEmpty()) {
        return nullptr;
    }
    m_texture = renderer.CreateTexture(m_pixels);
    return m_texture;
}

} // namespace Engine
