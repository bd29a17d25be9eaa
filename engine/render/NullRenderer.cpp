/*
 * Tallies rendering calls and keeps just enough state for callers to get sensible answers: the
 * current target, the clip depth and texture sizes. Shape, image and text calls go through Count,
 * which files them under clippedAway when the clip is empty. BeginFrame drops the target and any
 * leftover clips, so a new frame starts on the screen.
 */
#include "engine/render/NullRenderer.h"

#include "engine/render/ImageFile.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

class NullTexture final : public Texture {
public:
    NullTexture(const Renderer* owner, int width, int height, bool target)
        : Texture(owner, width, height, target) {}
};

} // namespace

NullRenderer::NullRenderer(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)) {}

void NullRenderer::BeginFrame(Color) {
    ++m_counts.frames;
    m_target.reset();
    ResetClips();
}

void NullRenderer::EndFrame() {
    ++m_counts.presents;
}

int NullRenderer::Width() const {
    return m_target ? m_target->Width() : m_width;
}

int NullRenderer::Height() const {
    return m_target ? m_target->Height() : m_height;
}

void NullRenderer::Clear(Color) {
    ++m_counts.clears;
}

// Only the clip itself is tested, not where the shape lies: a shape wholly outside a non-empty
// clip still adds to its counter.
bool NullRenderer::Count(int& counter) {
    if (ClipIsEmpty()) {
        ++m_counts.clippedAway;
        return false;
    }
    ++counter;
    return true;
}

void NullRenderer::FillRect(const Rect&, Color) {
    Count(m_counts.fillRects);
}

void NullRenderer::FillRoundedRect(const Rect&, float, Color) {
    Count(m_counts.roundedRects);
}

void NullRenderer::StrokeRoundedRect(const Rect&, float, float, Color) {
    Count(m_counts.strokedRects);
}

void NullRenderer::FillCircle(Point, float, Color) {
    Count(m_counts.circles);
}

void NullRenderer::DrawImageImpl(const Texture&, const Rect&, const Rect&, Color, float, Point) {
    Count(m_counts.images);
}

void NullRenderer::DrawTextImpl(const TextLayout&, Point, Color, float) {
    Count(m_counts.texts);
}

// The base class does not say what changed, so it is worked out from the depth. Going from 3 to 2
// counts as a pop, while a reset from 3 to 0 counts as neither.
void NullRenderer::ClipChanged() {
    size_t depth = ClipDepth();
    if (depth > m_clipDepth)
        ++m_counts.clipPushes;
    else if (depth + 1 == m_clipDepth)
        ++m_counts.clipPops;
    m_clipDepth = depth;
}

std::shared_ptr<Texture> NullRenderer::CreateRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    ++m_counts.renderTargets;
    return std::make_shared<NullTexture>(this, width, height, true);
}

bool NullRenderer::SetRenderTarget(const std::shared_ptr<Texture>& target) {
    if (target && (target->Owner() != this || !target->IsRenderTarget()))
        return false;
    ++m_counts.targetSwitches;
    m_target = target;
    return true;
}

PixelBuffer NullRenderer::ReadPixels(const Rect& rect) {
    ++m_counts.pixelReads;
    // Width and Height follow the current target, so the area is cut to that target. The size is
    // then rounded, 20.6 becoming 21, and the pixels come back transparent.
    Rect area = rect.Intersect({0.0f, 0.0f, static_cast<float>(Width()), static_cast<float>(Height())});
    return PixelBuffer(static_cast<int>(std::lround(area.w)), static_cast<int>(std::lround(area.h)));
}

std::shared_ptr<Texture> NullRenderer::CreateTexture(const PixelBuffer& pixels) {
    if (pixels.IsEmpty())
        return nullptr;
    ++m_counts.textures;
    return std::make_shared<NullTexture>(this, pixels.Width(), pixels.Height(), false);
}

std::shared_ptr<Texture> NullRenderer::LoadTexture(const std::string& path) {
    auto pixels = ImageFile::Load(path);
    if (!pixels)
        return nullptr;
    // CreateTexture does the counting, so a file that fails to load leaves the textures count
    // alone.
    return CreateTexture(*pixels);
}

} // namespace Engine
