#pragma once

#include "engine/render/Color.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class TextLayout;
class TextMeasurer;

// The one drawing interface the engine and the game use. Coordinates are pixels of the current
// target, y down; colours have straight alpha and blend normally over what is there. Rectangles,
// rounded shapes, texts and clips land on whole pixels (edges rounded), so every backend agrees and
// edges stay crisp.
//
// Backends: SdlRenderer (a window, or memory for headless pictures) and NullRenderer (nothing drawn,
// calls counted).
class Renderer {
public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    virtual ~Renderer() = default;

    // Starts a frame on the screen: the render target is reset to the screen, clips left over from
    // the last frame are dropped and the screen is filled with clear.
    virtual void BeginFrame(Color clear) = 0;
    // Shows the frame. A memory backend keeps its pixels for ReadPixels.
    virtual void EndFrame() = 0;

    // Size of the current target.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Fills the whole current target, ignoring clips.
    virtual void Clear(Color color) = 0;
    virtual void FillRect(const Rect& rect, Color color) = 0;
    // Corners are quarter circles of radius (capped at half the shorter side), anti-aliased.
    virtual void FillRoundedRect(const Rect& rect, float radius, Color color) = 0;
    // The border of the same shape, thickness pixels wide, inside rect.
    virtual void StrokeRoundedRect(const Rect& rect, float radius, float thickness, Color color) = 0;
    virtual void FillCircle(Point centre, float radius, Color color) = 0;
    // Draws the src part of a texture (in texture pixels; empty means all of it) into dst, multiplied
    // by tint. Rotation is in degrees clockwise about pivot, given relative to dst's top-left corner.
    void DrawImage(const Texture& texture, const Rect& src, const Rect& dst, Color tint,
                   float rotationDegrees = 0.0f, Point pivot = {}) {
        DrawImageImpl(texture, src, dst, tint, rotationDegrees, pivot);
    }
    void DrawImage(const Texture& texture, const Rect& dst, Color tint = Colors::WHITE) {
        DrawImageImpl(texture, Rect{}, dst, tint, 0.0f, Point{});
    }
    // Draws a laid-out text with its box's top-left corner at origin. Runs without a colour tag use
    // color; tagged runs use their own colour, their alpha multiplied by color's. alpha multiplies all.
    void DrawText(const TextLayout& layout, Point origin, Color color, float alpha = 1.0f) {
        DrawTextImpl(layout, origin, color, alpha);
    }

    // Restricts drawing to rect, intersected with the clip already in force. Clips apply to whichever
    // target is current; pushes and pops must pair within a frame.
    void PushClip(const Rect& rect);
    // Popping with no clip pushed does nothing.
    void PopClip();
    bool HasClip() const { return !m_clips.empty(); }
    size_t ClipDepth() const { return m_clips.size(); }
    // The clip in force; only meaningful when HasClip().
    Rect CurrentClip() const { return m_clips.empty() ? Rect{} : m_clips.back(); }

    // An offscreen texture, transparent at first, to draw into and then draw as an image; null on
    // failure.
    virtual std::shared_ptr<Texture> CreateRenderTarget(int width, int height) = 0;
    // Sends drawing to target, or to the screen with null. False (target unchanged) when the texture
    // is not a render target of this renderer.
    virtual bool SetRenderTarget(const std::shared_ptr<Texture>& target) = 0;
    // Pixels of the current target inside rect (clamped to the target), rows from the top.
    virtual PixelBuffer ReadPixels(const Rect& rect) = 0;

    // Null on failure (empty pixels, unreadable file, no renderer).
    virtual std::shared_ptr<Texture> CreateTexture(const PixelBuffer& pixels) = 0;
    // PNG or JPEG.
    virtual std::shared_ptr<Texture> LoadTexture(const std::string& path) = 0;

    // What DrawText's layouts should be measured with.
    virtual const TextMeasurer& Measurer() const = 0;

    // Low memory: caches let go of what the next drawn frame does not use.
    virtual void ReleaseUnused() {}

protected:
    virtual void DrawImageImpl(const Texture& texture, const Rect& src, const Rect& dst, Color tint,
                               float rotationDegrees, Point pivot) = 0;
    virtual void DrawTextImpl(const TextLayout& layout, Point origin, Color color, float alpha) = 0;
    // Called after every change of the clip in force.
    virtual void ClipChanged() {}
    // Nothing can be drawn: the clips in force do not overlap.
    bool ClipIsEmpty() const { return !m_clips.empty() && m_clips.back().IsEmpty(); }
    void ResetClips();

private:
    std::vector<Rect> m_clips;
};

} // namespace Engine
