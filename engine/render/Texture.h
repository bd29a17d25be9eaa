#pragma once

namespace Engine {

class Renderer;

// An image that lives with one renderer, drawn with Renderer::DrawImage. Textures are shared
// (std::shared_ptr) so that sprites, caches and UI images can hold the same one; a texture kept after
// its renderer is gone is harmless and draws nothing.
class Texture {
public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture() = default;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Made by CreateRenderTarget: can be passed to SetRenderTarget.
    bool IsRenderTarget() const { return m_renderTarget; }
    // The renderer that made it; only that one draws it.
    const Renderer* Owner() const { return m_owner; }
    // False once its renderer is gone: a later renderer may sit at the same address as Owner().
    virtual bool IsLive() const { return true; }

protected:
    Texture(const Renderer* owner, int width, int height, bool renderTarget)
        : m_owner(owner), m_width(width), m_height(height), m_renderTarget(renderTarget) {}

private:
    const Renderer* m_owner;
    int m_width;
    int m_height;
    bool m_renderTarget;
};

} // namespace Engine
