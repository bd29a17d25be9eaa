#pragma once

#include "engine/render/MonospaceMeasurer.h"
#include "engine/render/Renderer.h"

namespace Engine {

// Draws nothing and counts what it was asked to do, for logic tests and runs with no pictures.
// Textures have their sizes (files are still read for theirs) so layout code sees real numbers.
class NullRenderer final : public Renderer {
public:
    struct Counts {
        int frames = 0; // BeginFrame calls
        int presents = 0;
        int clears = 0;
        int fillRects = 0;
        int roundedRects = 0;
        int strokedRects = 0;
        int circles = 0;
        int images = 0;
        int texts = 0;
        int clipPushes = 0;
        int clipPops = 0;
        int renderTargets = 0; // created
        int targetSwitches = 0;
        int textures = 0; // created or loaded
        int pixelReads = 0;
        // Draw calls that fell entirely outside an empty clip.
        int clippedAway = 0;
        bool operator==(const Counts&) const = default;
    };

    explicit NullRenderer(int width = 1080, int height = 1920);

    const Counts& GetCounts() const { return m_counts; }
    void ResetCounts() { m_counts = {}; }

    void BeginFrame(Color clear) override;
    void EndFrame() override;
    int Width() const override;
    int Height() const override;
    void Clear(Color color) override;
    void FillRect(const Rect& rect, Color color) override;
    void FillRoundedRect(const Rect& rect, float radius, Color color) override;
    void StrokeRoundedRect(const Rect& rect, float radius, float thickness, Color color) override;
    void FillCircle(Point centre, float radius, Color color) override;
    std::shared_ptr<Texture> CreateRenderTarget(int width, int height) override;
    bool SetRenderTarget(const std::shared_ptr<Texture>& target) override;
    PixelBuffer ReadPixels(const Rect& rect) override;
    std::shared_ptr<Texture> CreateTexture(const PixelBuffer& pixels) override;
    std::shared_ptr<Texture> LoadTexture(const std::string& path) override;
    const TextMeasurer& Measurer() const override { return m_measurer; }

protected:
    void DrawImageImpl(const Texture& texture, const Rect& src, const Rect& dst, Color tint,
                       float rotationDegrees, Point pivot) override;
    void DrawTextImpl(const TextLayout& layout, Point origin, Color color, float alpha) override;
    void ClipChanged() override;

private:
    // Counts a draw call; false when the clip leaves nothing to draw.
    bool Count(int& counter);

    int m_width;
    int m_height;
    std::shared_ptr<Texture> m_target;
    Counts m_counts;
    size_t m_clipDepth = 0;
    MonospaceMeasurer m_measurer;
};

} // namespace Engine
