/*
 * Turns fills, rounded shapes, images and text runs into SDL2 copies and fills, on a window or a
 * surface in memory. Shapes and texts are rasterised once in white, kept as cache entries by
 * MakeEntry, and tinted through the texture's colour and alpha modulation at each draw. BeginFrame
 * advances the frame number, lookups stamp entries with it, and EndFrame uses those stamps to
 * decide what to drop. The SDL clip, the draw area and the current target depend on each other, so
 * a change to one of them goes through ClipChanged, which also sets the flag that stops draws
 * under an empty clip.
 */
#include "engine/render/SdlRenderer.h"

#include "engine/render/ImageFile.h"
#include "engine/render/TextLayout.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Owns one SDL_Texture for as long as its renderer lives. The weak pointer tells whether that is
// still so, which makes it fine for callers to hold textures longer than the renderer.
class SdlTexture final : public Texture {
public:
    SdlTexture(const Renderer* owner, const std::shared_ptr<char>& lifetime, SDL_Texture* texture, int width,
               int height, bool target)
        : Texture(owner, width, height, target), m_lifetime(lifetime), m_texture(texture) {
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    }
    ~SdlTexture() override {
        // A destroyed renderer has freed its textures already.
        if (!m_lifetime.expired())
            SDL_DestroyTexture(m_texture);
    }
    SDL_Texture* Native() const { return m_texture; }
    bool IsLive() const override { return !m_lifetime.expired(); }
    // Compares control blocks rather than pointers, so it gives a definite answer even when
    // m_lifetime has expired. The weak pointer keeps its control block allocated, so a later
    // renderer cannot get the same one.
    bool BelongsTo(const std::shared_ptr<char>& lifetime) const {
        return !m_lifetime.owner_before(lifetime) && !lifetime.owner_before(m_lifetime);
    }

private:
    std::weak_ptr<char> m_lifetime;
    SDL_Texture* m_texture;
};

// Returns null for a texture of another renderer. The owner address alone is not enough: a new
// renderer may sit where a destroyed one was, and its old textures would then pass, so the
// lifetime is compared too. The cast relies on the owner check coming first.
const SdlTexture* AsOwn(const Texture& texture, const Renderer* self, const std::shared_ptr<char>& lifetime) {
    if (texture.Owner() != self)
        return nullptr;
    const auto& own = static_cast<const SdlTexture&>(texture);
    return own.BelongsTo(lifetime) ? &own : nullptr;
}

// Far-off coordinates are pinned and NaN reads as 0, so conversions to int stay defined.
float Pin(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, -1.0e7f, 1.0e7f);
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Rectangles that share an edge
// coordinate get the same pixel edge, so they neither overlap nor leave a gap.
int PixelEdge(float v) {
    return static_cast<int>(std::lround(Pin(v)));
}

bool IsFinite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// Signed distance from p to a w x h rectangle at the origin with corners of radius r: negative inside.
float RoundedRectDistance(float px, float py, float w, float h, float r) {
    // By symmetry one corner stands for all four: q is the offset from the centre of the corner's
    // arc, positive beyond it. For a 10 x 10 square with r = 2, the pixel centre (0.5, 0.5) has q
    // = (1.5, 1.5), so the distance is 2.12 - 2 = 0.12 and the coverage about 0.38.
    float qx = std::abs(px - w * 0.5f) - (w * 0.5f - r);
    float qy = std::abs(py - h * 0.5f) - (h * 0.5f - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// The share of a pixel inside an edge at signed distance d from its centre: a one-pixel ramp, exact
// for straight edges on pixel bounds.
float Coverage(float d) {
    // A centre half a pixel inside (d = -0.5) counts fully, one on the edge (d = 0) by half, one
    // half a pixel outside not at all.
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

} // namespace

// The overload for TextKey forwards here, so a stored key and a view of the same text hash alike.
// Lookup by view depends on that.
size_t SdlRenderer::TextHash::operator()(const TextKeyView& k) const {
    size_t h = std::hash<std::string_view>{}(k.text);
    return h ^ (static_cast<size_t>(k.size) * 0x9E3779B97F4A7C15ull) ^ (static_cast<size_t>(k.face) << 1);
}

// Tries renderers in turn and keeps the first that SDL makes: software if asked for, then
// accelerated, then software as the last resort. With no window, or when all of them fail,
// m_renderer stays null.
SdlRenderer::SdlRenderer(SDL_Window* window, bool vsync, bool software) {
    if (!window)
        return;
    if (software) {
        // SDL would otherwise show the window's pixels through a GL texture, bringing GL back. The
        // window's surface is made again on a resize, so the hint stays.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    Uint32 flags =
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(window, -1, flags);
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    SDL_RendererInfo info{};
    // Asks the renderer that was really made, not the flags requested, since either software
    // attempt may have supplied it.
    m_fillsFromAtlas = m_renderer && SDL_GetRendererInfo(m_renderer, &info) == 0 &&
                       (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    Start();
}

// Draws into a surface this object owns. m_fillsFromAtlas keeps its default of false, so fills go
// straight to SDL.
SdlRenderer::SdlRenderer(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!m_surface)
        return;
    m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    Start();
}

void SdlRenderer::Start() {
    if (!m_renderer)
        return;
    // The character's value is irrelevant; what counts is the control block, which textures watch
    // through their weak pointers.
    m_lifetime = std::make_shared<char>('\0');
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

// The order matters. The caches and the atlas go first, while the SDL renderer still exists.
SdlRenderer::~SdlRenderer() {
    for (auto& [key, entry] : m_texts)
        FreeEntry(entry);
    for (auto& [key, entry] : m_shapes)
        FreeEntry(entry);
    if (m_atlas)
        SDL_DestroyTexture(m_atlas);
    // Released before m_lifetime, so that if this was the last reference the texture still sees a
    // living renderer and frees itself. Textures held elsewhere see an expired lifetime after the
    // next line and leave the freeing to SDL_DestroyRenderer.
    m_target.reset();
    m_lifetime.reset();
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    // The software renderer draws into this surface, so the surface has to outlive it.
    if (m_surface)
        SDL_FreeSurface(m_surface);
}

void SdlRenderer::BeginFrame(Color clear) {
    // Advanced before any drawing, so that entries used in this frame carry a newer stamp than
    // those of the last.
    ++m_frame;
    // Ended before the target and clips are reset, since both may recompute the SDL clip and would
    // still cut it to last frame's area.
    m_hasArea = false;
    SetRenderTarget(nullptr);
    ResetClips();
    Clear(clear);
}

void SdlRenderer::EndFrame() {
    if (!m_renderer)
        return;
    SDL_RenderPresent(m_renderer);
    // Checked every second; an overfull cache, or one asked to let go, keeps only what this frame drew.
    if (m_frame % 60 == 0 || m_texts.size() > MAX_CACHED || m_shapes.size() > MAX_CACHED || m_releaseUnused) {
        // A limit of 0 keeps just the entries stamped with the current frame. Dropping comes after
        // the frame is presented, and adds the area of dropped atlas pieces to m_atlasDropped,
        // which the test below reads.
        DropUnused(m_texts, m_texts.size() > MAX_CACHED || m_releaseUnused ? 0 : UNUSED_FRAMES);
        DropUnused(m_shapes, m_shapes.size() > MAX_CACHED || m_releaseUnused ? 0 : UNUSED_FRAMES);
        m_releaseUnused = false;
        // A page a quarter dead, or one that turned pieces away while some of it is dead, starts
        // afresh: what is still drawn comes back next frame, packed anew.
        const long page = static_cast<long>(ATLAS_SIDE) * ATLAS_SIDE;
        // A page is 512 * 512 = 262144 pixels, so a quarter is 65536: 64 dropped pieces of 32 x 32
        // reach it. A full page with nothing dead is left alone, as packing the same pieces again
        // would gain no room.
        if (m_atlasDropped * 4 >= page || (m_atlasFull && m_atlasDropped > 0)) {
            ResetAtlas();
            ++m_atlasResets;
        }
    }
}

// Makes the atlas on first need, so a renderer that draws no small pieces and no atlas fills never
// pays for it. False means the caller has to do without.
bool SdlRenderer::EnsureAtlas() {
    if (m_atlas)
        return true;
    if (!m_renderer)
        return false;
    m_atlas = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, ATLAS_SIDE,
                                ATLAS_SIDE);
    if (!m_atlas)
        return false;
    SDL_SetTextureBlendMode(m_atlas, SDL_BLENDMODE_BLEND);
    // Pieces are drawn 1:1, and fills from the middle of a patch: nearest never reads a neighbour.
    SDL_SetTextureScaleMode(m_atlas, SDL_ScaleModeNearest);
    // All four bytes of each pixel are 255, so channel order plays no part.
    const std::vector<uint32_t> white(static_cast<size_t>(WHITE_PATCH) * WHITE_PATCH, 0xffffffffu);
    const SDL_Rect patch{0, 0, WHITE_PATCH, WHITE_PATCH};
    SDL_UpdateTexture(m_atlas, &patch, white.data(), WHITE_PATCH * 4);
    // At this point no entry can be in the atlas yet, so nothing is erased; the call reserves the
    // white patch in the packer and sets m_white.
    ResetAtlas();
    return true;
}

// Erases entries, so pointers from FindShape or FindText to atlas pieces must not be kept across
// it. The texture itself stays and its old pixels are overwritten as new pieces arrive.
void SdlRenderer::ResetAtlas() {
    DropAtlasEntries(m_texts);
    DropAtlasEntries(m_shapes);
    m_packer.Reset();
    m_atlasDropped = 0;
    m_atlasFull = false;
    // The white patch is the first piece of every page, so it stays where it was painted.
    m_packer.Add(WHITE_PATCH, WHITE_PATCH);
    // Leaves out the patch's outermost pixels: with a 4 x 4 patch the source is the 2 x 2 square
    // at (1, 1).
    m_white = SDL_Rect{1, 1, WHITE_PATCH - 2, WHITE_PATCH - 2};
}

// Erases directly instead of through FreeEntry: the shared texture is not to be destroyed, and
// ResetAtlas sets the count of dropped area to zero anyway.
template <typename Map>
void SdlRenderer::DropAtlasEntries(Map& map) {
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.inAtlas)
            it = map.erase(it);
        else
            ++it;
    }
}

size_t SdlRenderer::AtlasEntryCount() const {
    size_t count = 0;
    for (const auto& [key, entry] : m_texts)
        count += entry.inAtlas ? 1 : 0;
    for (const auto& [key, entry] : m_shapes)
        count += entry.inAtlas ? 1 : 0;
    return count;
}

// Copies the pixels, so the caller may reuse or free them afterwards. On failure the entry comes
// back with a null texture, which the lookups store and report as null. lastUsed is left for the
// caller to stamp.
SdlRenderer::CachedTexture SdlRenderer::MakeEntry(const void* pixels, int pitch, int width, int height,
                                                  SDL_ScaleMode ownScaleMode) {
    CachedTexture entry;
    if (!m_renderer || width <= 0 || height <= 0)
        return entry;
    entry.width = width;
    entry.height = height;
    if (width <= ATLAS_MAX_PIECE && height <= ATLAS_MAX_PIECE && EnsureAtlas()) {
        if (const std::optional<AtlasPacker::Place> place = m_packer.Add(width, height)) {
            entry.area = {place->x, place->y, width, height};
            // If the upload fails, control falls through and the piece gets a texture of its own,
            // with area set anew.
            if (SDL_UpdateTexture(m_atlas, &entry.area, pixels, pitch) == 0) {
                entry.texture = m_atlas;
                entry.inAtlas = true;
                return entry;
            }
        } else {
            // Remembered for EndFrame, which restarts the page once some of it is dead.
            m_atlasFull = true;
        }
    }
    entry.area = {0, 0, width, height};
    entry.texture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (entry.texture) {
        SDL_UpdateTexture(entry.texture, nullptr, pixels, pitch);
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, ownScaleMode);
    }
    return entry;
}

// A single piece cannot be handed back to the packer, so its area is just counted as dead until
// the page restarts. Clearing the pointer keeps a second call from destroying the texture twice,
// though an atlas piece would be counted again.
void SdlRenderer::FreeEntry(CachedTexture& entry) {
    if (entry.inAtlas)
        m_atlasDropped += static_cast<long>(entry.width) * entry.height;
    else if (entry.texture)
        SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
}

// Follows the current target, so during drawing to a texture this is that texture's width. Without
// a renderer it is 0.
int SdlRenderer::Width() const {
    if (m_target)
        return m_target->Width();
    int w = 0;
    if (m_renderer)
        SDL_GetRendererOutputSize(m_renderer, &w, nullptr);
    return w;
}

int SdlRenderer::Height() const {
    if (m_target)
        return m_target->Height();
    int h = 0;
    if (m_renderer)
        SDL_GetRendererOutputSize(m_renderer, nullptr, &h);
    return h;
}

void SdlRenderer::SetDrawColor(Color color, bool blend) {
    // Kept because FillPixels, when it draws from the atlas, needs the colour as a tint and does
    // not read SDL's draw colour.
    m_drawColor = color;
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_SetRenderDrawBlendMode(m_renderer, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

// SDL_RenderClear covers the whole target whatever the clip, so unlike the other draws this does
// not look at m_clipEmpty.
void SdlRenderer::Clear(Color color) {
    if (!m_renderer)
        return;
    SetDrawColor(color, false);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::FillRect(const Rect& rect, Color color) {
    if (!CanDraw(color) || rect.IsEmpty())
        return;
    // Opaque fills replace: exact pixels, and the cheaper path. Edges round to whole pixels, the
    // same on every backend.
    SetDrawColor(color, color.a < 255);
    // Both edges are rounded, not the width. A rectangle at 0.4 that is 1.2 wide covers pixels 0
    // to 2, and a neighbour starting at 1.6 begins exactly at 2.
    FillPixels(PixelEdge(rect.x), PixelEdge(rect.y), PixelEdge(rect.Right()), PixelEdge(rect.Bottom()));
}

// Fills from x0, y0 up to but not including x1, y1, in the colour last given to SetDrawColor,
// which has to be called first. Empty spans are dropped here, so callers may pass them.
void SdlRenderer::FillPixels(int x0, int y0, int x1, int y1) {
    if (x1 <= x0 || y1 <= y0)
        return;
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    if (m_fillsFromAtlas && EnsureAtlas() && m_white.w > 0) {
        // White tinted to the colour blends as a fill does, and where opaque it replaces as a fill
        // does; drawn from the atlas, it joins the shapes' run of draws.
        SDL_SetTextureColorMod(m_atlas, m_drawColor.r, m_drawColor.g, m_drawColor.b);
        SDL_SetTextureAlphaMod(m_atlas, m_drawColor.a);
        SDL_RenderCopy(m_renderer, m_atlas, &m_white, &r);
        return;
    }
    SDL_RenderFillRect(m_renderer, &r);
}

// Each step mixes in the hash so far, so the order of the fields counts and swapping width and
// height gives a different calculation.
size_t SdlRenderer::ShapeHash::operator()(const ShapeKey& k) const {
    uint64_t h = static_cast<uint64_t>(k.width) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(k.height) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(k.radiusQuarters) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(k.border) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
}

// Returns the cached corner texture, computing it on a miss. The radius has to be
// key.radiusQuarters / 4, otherwise the stored picture would not match its key. The pointer lasts
// until the entry is erased. A failed texture is stored as well, so it is not recomputed on each
// draw, and comes back as null.
const SdlRenderer::CachedTexture* SdlRenderer::FindShape(const ShapeKey& key, float radius) {
    auto it = m_shapes.find(key);
    if (it == m_shapes.end()) {
        // White with the coverage as alpha; the colour comes from the texture's colour modulation.
        const int w = key.width, h = key.height, border = key.border;
        // Old contents may remain after the resize; the loops below write all four bytes of each
        // pixel.
        m_coverage.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        // Keeps the inner arc concentric with the outer: radius 8 with border 2 gives 6. A border
        // wider than the radius gives square inner corners.
        float inner = std::max(radius - static_cast<float>(border), 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Distances are measured from pixel centres, which lie half a pixel in.
                float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                float c = Coverage(
                    RoundedRectDistance(px, py, static_cast<float>(w), static_cast<float>(h), radius));
                if (border > 0) {
                    float b = static_cast<float>(border);
                    // A border is the outer shape minus the inner one, moved by b so that it
                    // starts at the origin. With border 2, halfway down the left side, column 1
                    // has 1 - 0 = 1 and column 2 has 1 - 1 = 0.
                    c -= Coverage(RoundedRectDistance(px - b, py - b, static_cast<float>(w) - 2.0f * b,
                                                      static_cast<float>(h) - 2.0f * b, inner));
                }
                uint8_t* p =
                    &m_coverage[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) *
                                4];
                p[0] = p[1] = p[2] = 255;
                // Adding 0.5 rounds to the nearest value instead of down: half coverage gives 128.
                p[3] = static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        // Always drawn 1:1.
        CachedTexture entry = MakeEntry(m_coverage.data(), w * 4, w, h, SDL_ScaleModeNearest);
        // Shrinking the vector by resize would keep its capacity; swapping with an empty one gives
        // the memory back.
        if (m_coverage.capacity() > MAX_KEPT_COVERAGE)
            std::vector<uint8_t>().swap(m_coverage); // a rare big shape does not keep its scratch
        it = m_shapes.emplace(key, entry).first;
    }
    it->second.lastUsed = m_frame;
    return it->second.texture ? &it->second : nullptr;
}

// Snaps the shape to pixels, draws its corners from a cached texture and fills the rest. The
// pieces do not overlap, since a pixel drawn twice would show darker in a translucent colour.
void SdlRenderer::DrawShape(const Rect& rect, float radius, int border, Color color) {
    const int x0 = PixelEdge(rect.x), y0 = PixelEdge(rect.y);
    const int x1 = PixelEdge(rect.Right()), y1 = PixelEdge(rect.Bottom());
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0)
        return;
    if (AreaApplies() &&
        (x1 <= m_area.x || y1 <= m_area.y || x0 >= m_area.x + m_area.w || y0 >= m_area.y + m_area.h))
        return; // nor its corners made
    const int shorter = std::min(w, h);
    // A border that meets itself in the middle leaves no hole, so the shape is simply filled: at
    // 10 pixels high, a border of 5 already does.
    if (border * 2 >= shorter)
        border = 0;
    // At most half the shorter side, so a 40 x 20 shape asked for radius 50 gets 10 and becomes a
    // pill.
    float r = radius > 0.0f ? std::min(radius, static_cast<float>(shorter) * 0.5f) : 0.0f; // NaN reads as 0
    // Nearby radii share one texture: 3.3 * 4 rounds to 13 quarters, drawn as 3.25. Anything under
    // an eighth of a pixel becomes 0 and takes the square path.
    int quarters = static_cast<int>(std::lround(r * 4.0f));
    r = static_cast<float>(quarters) / 4.0f;
    SetDrawColor(color, color.a < 255);
    if (quarters == 0) {
        if (border == 0) {
            FillPixels(x0, y0, x1, y1);
        } else {
            // Top and bottom take the full width and the sides just the rows between them, so the
            // corners are painted once.
            FillPixels(x0, y0, x1, y0 + border);
            FillPixels(x0, y1 - border, x1, y1);
            FillPixels(x0, y0 + border, x0 + border, y1 - border);
            FillPixels(x1 - border, y0 + border, x1, y1 - border);
        }
        return;
    }
    // A corner box holds the arc and, for a border, the inner corner too. When two boxes would
    // overlap along an axis, the texture spans the whole shape on that axis instead.
    const int corner = std::max(static_cast<int>(std::ceil(r)), border);
    // For a 100 x 12 shape of radius 6 the box is 6: the width splits (12 < 100) but the height
    // does not (12 < 12 is false). The texture is then 12 x 12, holding a left and a right half,
    // and the middle 88 columns are filled.
    const bool splitX = 2 * corner < w, splitY = 2 * corner < h;
    const int tw = splitX ? 2 * corner : w, th = splitY ? 2 * corner : h;
    if (tw > MAX_SHAPE_TEXTURE_SIDE || th > MAX_SHAPE_TEXTURE_SIDE) {
        FillPixels(x0, y0, x1, y1); // bounded memory over round corners at a size no screen shows
        return;
    }
    const CachedTexture* shape = FindShape({tw, th, quarters, border}, r);
    if (!shape)
        return;

    // Set for every draw because the texture may be the atlas, whose tint the last text, shape or
    // fill has changed.
    SDL_SetTextureColorMod(shape->texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(shape->texture, color.a);
    // Source positions are relative to the piece, so its place in the atlas is added. Sizes are
    // the same on both sides, which keeps the copy 1:1.
    auto copy = [&](int sx, int sy, int dx, int dy, int cw, int ch) {
        SDL_Rect from{shape->area.x + sx, shape->area.y + sy, cw, ch};
        SDL_Rect to{dx, dy, cw, ch};
        SDL_RenderCopy(m_renderer, shape->texture, &from, &to);
    };
    // On an axis that is not split, the first copy spans the whole side, and the copies for the
    // far end are skipped.
    const int cw = splitX ? corner : w, ch = splitY ? corner : h;
    copy(0, 0, x0, y0, cw, ch);
    if (splitX)
        copy(corner, 0, x1 - corner, y0, corner, ch);
    if (splitY)
        copy(0, corner, x0, y1 - corner, cw, corner);
    if (splitX && splitY)
        copy(corner, corner, x1 - corner, y1 - corner, corner, corner);

    // The straight parts between the corner boxes.
    if (border == 0) {
        // The middle band takes the full height; the columns beside it fill just the rows between
        // the corner boxes. Without a split in x, cw is the whole width, so the left column alone
        // covers those rows.
        if (splitX)
            FillPixels(x0 + corner, y0, x1 - corner, y1);
        if (splitY) {
            FillPixels(x0, y0 + corner, x0 + cw, y1 - corner);
            if (splitX)
                FillPixels(x1 - corner, y0 + corner, x1, y1 - corner);
        }
    } else {
        if (splitX) {
            // Just the edge strips are filled here, which leaves the inside of the border
            // untouched.
            FillPixels(x0 + corner, y0, x1 - corner, y0 + border);
            FillPixels(x0 + corner, y1 - border, x1 - corner, y1);
        }
        if (splitY) {
            FillPixels(x0, y0 + corner, x0 + border, y1 - corner);
            FillPixels(x1 - border, y0 + corner, x1, y1 - corner);
        }
    }
}

void SdlRenderer::FillRoundedRect(const Rect& rect, float radius, Color color) {
    if (!CanDraw(color) || rect.IsEmpty())
        return;
    DrawShape(rect, radius, 0, color);
}

void SdlRenderer::StrokeRoundedRect(const Rect& rect, float radius, float thickness, Color color) {
    // Written as a negated comparison so that a NaN thickness is refused as well.
    if (!CanDraw(color) || rect.IsEmpty() || !(thickness > 0.0f))
        return;
    if (thickness < 1.0f) {
        // Thinner than a pixel: one pixel, lighter.
        color = color.WithAlphaScaled(thickness);
        thickness = 1.0f;
        if (color.a == 0)
            return;
    }
    // The cap keeps the rounded value, and its double in DrawShape, within int. An infinite
    // thickness thus becomes a border too wide for a hole in shapes of ordinary size, and fills
    // them.
    DrawShape(rect, radius, static_cast<int>(std::lround(std::min(thickness, 1.0e6f))), color);
}

// A circle is a square whose corner radius is half its side: centre (10, 10) with radius 3 covers
// pixels 7 to 13. Its edges snap to whole pixels like those of other shapes.
void SdlRenderer::FillCircle(Point centre, float radius, Color color) {
    if (!(radius > 0.0f))
        return;
    FillRoundedRect({centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f}, radius, color);
}

// Draws part of a texture, or all of it when src is empty, stretched to dst. The destination goes
// to SDL as floats without pinning, so non-finite values are refused first.
void SdlRenderer::DrawImageImpl(const Texture& texture, const Rect& src, const Rect& dst, Color tint,
                                float rotationDegrees, Point pivot) {
    if (!CanDraw(tint) || dst.IsEmpty() || !IsFinite(dst) || !std::isfinite(rotationDegrees) ||
        !std::isfinite(pivot.x) || !std::isfinite(pivot.y))
        return;
    const SdlTexture* own = AsOwn(texture, this, m_lifetime);
    if (!own)
        return;
    SDL_Rect part{};
    const SDL_Rect* from = nullptr;
    if (!src.IsEmpty()) {
        // A source reaching past the texture is cut to it, and what remains is spread over the
        // whole of dst. One that lies wholly outside draws nothing.
        int x0 = std::clamp(PixelEdge(src.x), 0, texture.Width());
        int y0 = std::clamp(PixelEdge(src.y), 0, texture.Height());
        int x1 = std::clamp(PixelEdge(src.Right()), 0, texture.Width());
        int y1 = std::clamp(PixelEdge(src.Bottom()), 0, texture.Height());
        if (x1 <= x0 || y1 <= y0)
            return;
        part = {x0, y0, x1 - x0, y1 - y0};
        from = &part;
    }
    SDL_Texture* native = own->Native();
    SDL_SetTextureColorMod(native, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(native, tint.a);
    SDL_FRect to{dst.x, dst.y, dst.w, dst.h};
    // Only a copy pixel for pixel comes out the same when the draw area cuts it.
    const int partWidth = from ? part.w : texture.Width();
    const int partHeight = from ? part.h : texture.Height();
    const bool exact = rotationDegrees == 0.0f && dst.w == static_cast<float>(partWidth) &&
                       dst.h == static_cast<float>(partHeight);
    const bool uncut = AreaApplies() && !exact;
    if (uncut) {
        // Skipped early when out of reach of the area. A turned image can reach beyond dst, so
        // this test is not made for it. The return has to come before the clip is changed below.
        if (rotationDegrees == 0.0f &&
            (dst.Right() <= static_cast<float>(m_area.x) || dst.Bottom() <= static_cast<float>(m_area.y) ||
             dst.x >= static_cast<float>(m_area.x + m_area.w) ||
             dst.y >= static_cast<float>(m_area.y + m_area.h)))
            return;
        SetClipWithoutArea();
    }
    if (rotationDegrees == 0.0f) {
        SDL_RenderCopyF(m_renderer, native, from, &to);
    } else {
        // SDL measures the pivot from the top left corner of dst, not from the origin of the
        // target.
        SDL_FPoint centre{pivot.x, pivot.y};
        SDL_RenderCopyExF(m_renderer, native, from, &to, rotationDegrees, &centre, SDL_FLIP_NONE);
    }
    // Puts the area back into SDL's clip; without this, later draws in the frame would not be cut
    // to it.
    if (uncut)
        ClipChanged();
}

// Returns the picture of one run, rendering it on a miss. The lookup takes a view, so a hit copies
// no string. A missing font is not remembered, so it is asked for again at the next draw, and the
// result is null.
const SdlRenderer::CachedTexture* SdlRenderer::FindText(std::string_view text, FontFace face, int size) {
    auto it = m_texts.find(TextKeyView{text, face, size});
    if (it == m_texts.end()) {
        TTF_Font* font = m_fonts.Get(face, size);
        if (!font)
            return nullptr;
        // SDL_ttf wants a terminated string, which a view into a longer text is not. The member
        // keeps its capacity between calls.
        m_scratch.assign(text);
        // Rendered in white so that colour modulation can give it any colour, and one entry serves
        // them all.
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, m_scratch.c_str(), SDL_Color{255, 255, 255, 255});
        CachedTexture entry;
        if (surface) {
            // Brings the pixels into the format that the atlas and the separate textures use.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(surface);
            if (rgba) {
                if (SDL_LockSurface(rgba) == 0) {
                    entry = MakeEntry(rgba->pixels, rgba->pitch, rgba->w, rgba->h, SDL_ScaleModeLinear);
                    SDL_UnlockSurface(rgba);
                }
                SDL_FreeSurface(rgba);
            }
        }
        // A text that fails to render is remembered too, so it is not retried every frame.
        it = m_texts.emplace(TextKey{std::string(text), face, size}, entry).first;
    }
    it->second.lastUsed = m_frame;
    return it->second.texture ? &it->second : nullptr;
}

void SdlRenderer::DrawTextImpl(const TextLayout& layout, Point origin, Color color, float alpha) {
    if (!m_renderer || m_clipEmpty)
        return;
    const TextStyle& style = layout.Style();
    // Clamped before the lookup, so that sizes which end up the same share one cache entry.
    int size = FontCache::ClampSize(style.size);
    std::string_view all(layout.Text());
    for (const TextLine& line : layout.Lines()) {
        for (const TextRun& run : layout.RunsOf(line)) {
            std::string_view text = all.substr(run.byteStart, run.byteEnd - run.byteStart);
            if (text.find_first_not_of(' ') == std::string_view::npos)
                continue;
            Color c = color.WithAlphaScaled(alpha);
            // A run's own colour replaces the text's but still fades with it: at text alpha 255
            // and a fade of 0.5, a run colour of alpha 200 ends up near 100.
            if (run.hasColor)
                c = run.color.WithAlphaScaled(static_cast<float>(c.a) / 255.0f);
            if (c.a == 0)
                continue;
            const CachedTexture* entry = FindText(text, style.face, size);
            if (!entry)
                continue;
            SDL_SetTextureColorMod(entry->texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(entry->texture, c.a);
            // Whole pixels keep glyphs crisp.
            float x = std::round(origin.x + line.x + run.x), y = std::round(origin.y + line.y);
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            // Drawn at the picture's own size, so a cut by the draw area does not change the
            // pixels that remain.
            SDL_FRect to{x, y, static_cast<float>(entry->width), static_cast<float>(entry->height)};
            SDL_RenderCopyF(m_renderer, entry->texture, &entry->area, &to);
        }
    }
}

// The sum stands on the left because m_frame - unusedFrames would wrap around in the first frames.
// An entry last used in frame 100 with a limit of 120 is kept at frame 220 and goes from 221 on,
// at the next check.
template <typename Map>
void SdlRenderer::DropUnused(Map& map, uint64_t unusedFrames) {
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.lastUsed + unusedFrames < m_frame) {
            FreeEntry(it->second);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

// May be called while drawing to a texture: the area is stored, and takes effect when
// SetRenderTarget returns to the screen and recomputes the clip. An area that rounds to no pixels
// counts as none.
void SdlRenderer::SetDrawArea(const Rect& area) {
    const int x0 = PixelEdge(area.x), y0 = PixelEdge(area.y);
    const int x1 = PixelEdge(area.Right()), y1 = PixelEdge(area.Bottom());
    m_hasArea = !area.IsEmpty() && x1 > x0 && y1 > y0;
    m_area = m_hasArea ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{};
    ClipChanged();
}

// Changes SDL's clip alone and leaves m_clipEmpty as it is. The caller has to call ClipChanged
// afterwards.
void SdlRenderer::SetClipWithoutArea() {
    if (!HasClip()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const Rect clip = CurrentClip();
    const int x0 = PixelEdge(clip.x), y0 = PixelEdge(clip.y);
    // Not empty: nothing is drawn while the clip in force is, area or not.
    const SDL_Rect r{x0, y0, PixelEdge(clip.Right()) - x0, PixelEdge(clip.Bottom()) - y0};
    SDL_RenderSetClipRect(m_renderer, &r);
}

// Works out SDL's clip as the overlap of the current clip and the draw area, whichever of them
// apply. An area from 10 to 50 and a clip from 30 to 80 give 30 to 50.
void SdlRenderer::ClipChanged() {
    if (!m_renderer)
        return;
    const bool area = AreaApplies();
    if (!HasClip() && !area) {
        m_clipEmpty = false;
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    // The zeros are placeholders: without an area there must be a clip at this point, and its
    // edges replace them.
    int x0 = area ? m_area.x : 0, y0 = area ? m_area.y : 0;
    int x1 = area ? m_area.x + m_area.w : 0, y1 = area ? m_area.y + m_area.h : 0;
    if (HasClip()) {
        Rect clip = CurrentClip();
        const int cx0 = PixelEdge(clip.x), cy0 = PixelEdge(clip.y);
        const int cx1 = PixelEdge(clip.Right()), cy1 = PixelEdge(clip.Bottom());
        x0 = area ? std::max(x0, cx0) : cx0;
        y0 = area ? std::max(y0, cy0) : cy0;
        x1 = area ? std::min(x1, cx1) : cx1;
        y1 = area ? std::min(y1, cy1) : cy1;
    }
    // SDL reads an empty clip rectangle as "no clipping"; nothing is drawn instead. Nothing drawn
    // outside the area shows in it either.
    m_clipEmpty = x1 <= x0 || y1 <= y0;
    // SDL keeps its former clip here; CanDraw and DrawTextImpl read the flag and stop the drawing.
    if (m_clipEmpty)
        return;
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(m_renderer, &r);
}

std::shared_ptr<Texture> SdlRenderer::CreateRenderTarget(int width, int height) {
    if (!m_renderer || width <= 0 || height <= 0)
        return nullptr;
    SDL_Texture* native =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!native)
        return nullptr;
    // Wrapped at once, so the SDL texture has an owner before anything else is done with it.
    auto texture = std::make_shared<SdlTexture>(this, m_lifetime, native, width, height, true);
    // Starts transparent rather than with whatever the memory held.
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    // Switched through SDL directly, so m_target and what depends on it stay unchanged while the
    // new texture is cleared.
    SDL_SetRenderTarget(m_renderer, native);
    Clear(Colors::TRANSPARENT);
    SDL_SetRenderTarget(m_renderer, previous);
    ClipChanged();
    return texture;
}

// Null selects the screen. A texture of another renderer, or one not made as a target, is refused,
// and on failure the former target stays in m_target.
bool SdlRenderer::SetRenderTarget(const std::shared_ptr<Texture>& target) {
    if (!m_renderer)
        return false;
    const SdlTexture* own = nullptr;
    if (target) {
        own = AsOwn(*target, this, m_lifetime);
        if (!own || !target->IsRenderTarget())
            return false;
    }
    if (SDL_SetRenderTarget(m_renderer, own ? own->Native() : nullptr) != 0)
        return false;
    // Holding the pointer keeps the texture alive while it is drawn to. It is set before
    // ClipChanged, which decides by m_target whether the draw area applies.
    m_target = target;
    // SDL keeps a clip per target; the one in force follows the drawing.
    ClipChanged();
    return true;
}

// Returns the pixels of the current target that rect touches, rounded outwards: from 1.2 with
// width 1 it reads pixels 1 and 2. The part outside the target is left out, so the result may be
// smaller than asked for.
PixelBuffer SdlRenderer::ReadPixels(const Rect& rect) {
    if (!m_renderer)
        return {};
    int w = Width(), h = Height();
    int x0 = std::clamp(static_cast<int>(std::floor(Pin(rect.x))), 0, w);
    int y0 = std::clamp(static_cast<int>(std::floor(Pin(rect.y))), 0, h);
    int x1 = std::clamp(static_cast<int>(std::ceil(Pin(rect.Right()))), 0, w);
    int y1 = std::clamp(static_cast<int>(std::ceil(Pin(rect.Bottom()))), 0, h);
    // The size is tested as well as the edges, because outward rounding turns a zero width at 1.5
    // into one whole pixel. NaN sizes fail the comparison too.
    if (!(rect.w > 0.0f && rect.h > 0.0f) || x1 <= x0 || y1 <= y0)
        return {};
    PixelBuffer pixels(x1 - x0, y1 - y0);
    SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
    if (SDL_RenderReadPixels(m_renderer, &area, SDL_PIXELFORMAT_RGBA32, pixels.Data(), pixels.Pitch()) != 0)
        return {};
    return pixels;
}

std::shared_ptr<Texture> SdlRenderer::CreateTexture(const PixelBuffer& pixels) {
    if (!m_renderer || pixels.IsEmpty())
        return nullptr;
    SDL_Texture* native = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                            pixels.Width(), pixels.Height());
    if (!native)
        return nullptr;
    // Wrapped before the upload, so that on failure the return below frees the SDL texture.
    auto texture =
        std::make_shared<SdlTexture>(this, m_lifetime, native, pixels.Width(), pixels.Height(), false);
    if (SDL_UpdateTexture(native, nullptr, pixels.Data(), pixels.Pitch()) != 0)
        return nullptr;
    return texture;
}

std::shared_ptr<Texture> SdlRenderer::LoadTexture(const std::string& path) {
    if (!m_renderer)
        return nullptr;
    ImageFile::EnsureInitialised();
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface)
        return nullptr;
    SDL_Texture* native = SDL_CreateTextureFromSurface(m_renderer, surface);
    // The size has to be read before the surface is freed. SDL has copied the pixels into the
    // texture by then.
    int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!native)
        return nullptr;
    return std::make_shared<SdlTexture>(this, m_lifetime, native, w, h, false);
}

} // namespace Engine
