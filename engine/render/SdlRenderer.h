#pragma once

#include "engine/render/AtlasPacker.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

// The SDL backend. One code path for two outputs: a window's hardware renderer, or SDL's software
// renderer drawing into memory, which needs no display and no video initialisation (headless
// pictures and tests).
//
// Rounded shapes sit on whole pixels. Their corners come from small coverage textures computed here
// (anti-aliased, the same on every backend: SDL's software triangles have no sub-pixel precision),
// cached by (corner size, radius, border) so one texture serves every rectangle with those corners;
// straight parts are plain fills. Texts are one picture per run, cached by (text, face, size) and
// tinted per draw. Cache entries unused for a while are dropped at the end of a frame, so steady
// frames allocate nothing.
//
// Small shapes and texts share one atlas texture, and in a window the fills are drawn from a white
// patch of it too, so that a frame is a few long runs of one texture: every change of texture or
// fill is a draw call of its own, and a software rasteriser behind the window (Mesa's on a virtual
// display) keeps memory for each one. Larger pieces, and pieces that no longer find room, get
// textures of their own; an atlas mostly left to dropped entries is started afresh.
class SdlRenderer final : public Renderer {
public:
    // Draws into window (created and owned elsewhere), hardware accelerated where possible; with
    // software, SDL's software renderer draws straight into the window's own pixels (no GL at all).
    explicit SdlRenderer(SDL_Window* window, bool vsync = true, bool software = false);
    // Draws into a width x height picture in memory.
    SdlRenderer(int width, int height);
    ~SdlRenderer() override;

    // False when SDL could not make a renderer; every call then does nothing.
    bool IsValid() const { return m_renderer != nullptr; }
    SDL_Renderer* Native() const { return m_renderer; }
    FontCache& Fonts() { return m_fonts; }
    size_t CachedTextCount() const { return m_texts.size(); }
    size_t CachedShapeCount() const { return m_shapes.size(); }
    // Cached texts and shapes kept in the atlas, and how often the atlas was started afresh.
    size_t AtlasEntryCount() const;
    int AtlasResets() const { return m_atlasResets; }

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
    const TextMeasurer& Measurer() const override { return m_fonts; }
    void ReleaseUnused() override { m_releaseUnused = true; }

    // For the rest of the frame only the pixels of area (on the screen, not in render targets) have
    // to be right: draws that cannot reach it are skipped and the others are cut to it, which makes
    // a picture of part of the screen cost that part. Every pixel inside comes out as a drawing of
    // the whole frame makes it: stretched or turned images, which SDL samples differently once cut,
    // are cut by the clips in force only. An empty area, or the next BeginFrame, ends it.
    void SetDrawArea(const Rect& area);

    // Cached textures unused for this many frames are dropped.
    static constexpr uint64_t UNUSED_FRAMES = 120;
    // Above this many of a kind, every one not drawn in the current frame is dropped.
    static constexpr size_t MAX_CACHED = 1024;
    // Shapes whose corner texture would be larger are drawn with square corners.
    static constexpr int MAX_SHAPE_TEXTURE_SIDE = 2048;
    // The atlas page, and the largest piece that goes into it.
    static constexpr int ATLAS_SIDE = 512;
    static constexpr int ATLAS_MAX_PIECE = 128;
    // The opaque white corner of the atlas that fills are drawn from.
    static constexpr int WHITE_PATCH = 4;
    // Scratch for shape coverage beyond this is given back after use.
    static constexpr size_t MAX_KEPT_COVERAGE = 256 * 1024;

protected:
    void DrawImageImpl(const Texture& texture, const Rect& src, const Rect& dst, Color tint,
                       float rotationDegrees, Point pivot) override;
    void DrawTextImpl(const TextLayout& layout, Point origin, Color color, float alpha) override;
    void ClipChanged() override;

private:
    struct TextKey {
        std::string text;
        FontFace face;
        int size;
    };
    struct TextKeyView {
        std::string_view text;
        FontFace face;
        int size;
    };
    struct TextHash {
        using is_transparent = void;
        size_t operator()(const TextKeyView& k) const;
        size_t operator()(const TextKey& k) const { return (*this)(TextKeyView{k.text, k.face, k.size}); }
    };
    struct TextEqual {
        using is_transparent = void;
        static TextKeyView View(const TextKey& k) { return {k.text, k.face, k.size}; }
        static TextKeyView View(const TextKeyView& k) { return k; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            TextKeyView x = View(a), y = View(b);
            return x.face == y.face && x.size == y.size && x.text == y.text;
        }
    };
    struct ShapeKey {
        int width; // texture size: the whole shape, or its four corners pushed together
        int height;
        int radiusQuarters; // radius in quarter pixels
        int border;         // 0 for a filled shape
        bool operator==(const ShapeKey&) const = default;
    };
    struct ShapeHash {
        size_t operator()(const ShapeKey& k) const;
    };
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        SDL_Rect area{}; // where the picture is in texture
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
        bool inAtlas = false; // the texture is the atlas: not freed with the entry
    };

    void Start();
    bool CanDraw(Color color) const { return m_renderer && !m_clipEmpty && color.a > 0; }
    // The draw area applies now: one is set and drawing goes to the screen.
    bool AreaApplies() const { return m_hasArea && !m_target; }
    // The clips in force without the draw area, for the draws it must not cut.
    void SetClipWithoutArea();
    void SetDrawColor(Color color, bool blend);
    void FillPixels(int x0, int y0, int x1, int y1);
    // A rounded rectangle on whole pixels; border 0 fills it.
    void DrawShape(const Rect& rect, float radius, int border, Color color);
    const CachedTexture* FindShape(const ShapeKey& key, float radius);
    const CachedTexture* FindText(std::string_view text, FontFace face, int size);
    template <typename Map>
    void DropUnused(Map& map, uint64_t unusedFrames);
    // A cache entry holding width x height RGBA32 pixels: in the atlas when it is small and there is
    // room, else in a texture of its own.
    CachedTexture MakeEntry(const void* pixels, int pitch, int width, int height, SDL_ScaleMode ownScaleMode);
    void FreeEntry(CachedTexture& entry);
    bool EnsureAtlas();
    // Drops every entry in the atlas; they are made again when next drawn.
    void ResetAtlas();
    template <typename Map>
    void DropAtlasEntries(Map& map);

    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr; // memory backend only; owned
    // Textures made here hold a weak copy: once this renderer is gone they must not free anything.
    std::shared_ptr<char> m_lifetime;
    std::shared_ptr<Texture> m_target;
    bool m_clipEmpty = false;
    bool m_hasArea = false;
    SDL_Rect m_area{};
    uint64_t m_frame = 0;
    FontCache m_fonts;
    // Set by ReleaseUnused: the next frame's end keeps only what that frame drew.
    bool m_releaseUnused = false;
    std::unordered_map<ShapeKey, CachedTexture, ShapeHash> m_shapes;
    std::unordered_map<TextKey, CachedTexture, TextHash, TextEqual> m_texts;
    std::vector<uint8_t> m_coverage;
    std::string m_scratch;
    SDL_Texture* m_atlas = nullptr;
    AtlasPacker m_packer{ATLAS_SIDE, ATLAS_SIDE, 1};
    SDL_Rect m_white{};       // an opaque white patch of the atlas, the source of fills
    long m_atlasDropped = 0;  // area of the entries dropped since the last fresh start
    bool m_atlasFull = false; // a piece found no room since the last fresh start
    int m_atlasResets = 0;
    // Fills drawn from the atlas (a window's renderer); the memory backend fills directly, which is
    // exact and cheap there.
    bool m_fillsFromAtlas = false;
    Color m_drawColor{};
};

} // namespace Engine
