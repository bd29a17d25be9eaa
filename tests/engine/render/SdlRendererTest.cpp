/*
 * Draws shapes, images and text with the SDL renderer and judges the pixels read back. The fixture
 * opens a frame on a small in-memory target, so a test body can draw at once, read the screen and
 * check both what was painted and that nothing spilled outside it. Tests of the caches run whole
 * frames, because unused entries are dropped at the end of a frame. The last tests stand apart
 * from the fixture: they measure fonts, draw into a window and fill the shared atlas, each with
 * objects of its own.
 */
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextLayout.h"

#include "tests/engine/render/RenderPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

using namespace Engine;

namespace {

// Opaque black makes blends easy to predict: white at alpha 128 over it gives 255 * 128 / 255 =
// 128 in each colour channel.
constexpr Color BACKGROUND{0, 0, 0, 255};
// RED and BLUE have three different channel values each, so swapped channels would show in an
// exact comparison.
constexpr Color RED{220, 30, 40, 255};
constexpr Color BLUE{20, 40, 230, 255};

// The software backend into memory: no display, no video initialisation.
class SdlRendererTest : public ::testing::Test {
protected:
    static constexpr int W = 64;
    static constexpr int H = 48;

    // A fatal failure here makes GoogleTest skip the test body, so the tests needn't check the
    // renderer again. The frame opened here is the one they draw into.
    void SetUp() override {
        ASSERT_TRUE(m_renderer.IsValid()) << SDL_GetError();
        m_renderer.BeginFrame(BACKGROUND);
    }
    PixelBuffer Screen() { return m_renderer.ReadPixels({0, 0, W, H}); }
    // Every pixel outside the rectangle [x0, x1) x [y0, y1) is the background.
    static bool OnlyInside(const PixelBuffer& p, int x0, int y0, int x1, int y1) {
        // The upper bounds are exclusive, and nothing is said about pixels inside the rectangle.
        // With 0, 0, 0, 0 the inside is empty, so the whole picture must be background; several
        // tests use that to show that nothing was drawn.
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x)
                if ((x < x0 || x >= x1 || y < y0 || y >= y1) && p.At(x, y) != BACKGROUND)
                    return false;
        return true;
    }
    static bool Near(Color a, Color b, int tolerance = 2) {
        // The 8-bit channels are promoted to int before the subtraction, so a difference can be
        // negative and doesn't wrap.
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
    }

    // GoogleTest builds a new fixture for each test, so the caches start empty and the tests that
    // count entries don't depend on the order they run in.
    SdlRenderer m_renderer{W, H};
};

} // namespace

TEST_F(SdlRendererTest, FilledRectReadsBackExactly) {
    m_renderer.FillRect({10, 5, 20, 10}, RED);
    PixelBuffer p = Screen();
    ASSERT_EQ(p.Width(), W);
    ASSERT_EQ(p.Height(), H);
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 30; ++x)
            ASSERT_EQ(p.At(x, y), RED) << x << "," << y;
    EXPECT_TRUE(OnlyInside(p, 10, 5, 30, 15));

    // A part read back is that part; a rect past the edge is clamped to the target.
    PixelBuffer part = m_renderer.ReadPixels({28, 13, 100, 100});
    // From (28, 13) to the edges of a 64 by 48 target leaves 36 by 35 pixels.
    EXPECT_EQ(part.Width(), W - 28);
    EXPECT_EQ(part.Height(), H - 13);
    // The fill ends before x = 30 and y = 15. Pixel (0, 0) of the part is (28, 13) on the screen,
    // still red, while (2, 2) is (30, 15), the first pixel past both edges.
    EXPECT_EQ(part.At(0, 0), RED);
    EXPECT_EQ(part.At(2, 2), BACKGROUND);
    EXPECT_TRUE(m_renderer.ReadPixels({0, 0, 0, 10}).IsEmpty());
}

TEST_F(SdlRendererTest, TranslucentFillBlends) {
    m_renderer.FillRect({0, 0, W, H}, Color{255, 255, 255, 128});
    EXPECT_TRUE(Near(Screen().At(5, 5), Color{128, 128, 128, 255}, 3));
}

TEST_F(SdlRendererTest, ClipsRestrictAndNestedClipsIntersect) {
    m_renderer.PushClip({0, 0, 32, H});
    // This clip alone spans x 16 to 56 and y 8 to 108. Cut by the outer clip and the target's
    // height, it leaves x 16 to 32 and y 8 to 48, which the checks below probe at both ends.
    m_renderer.PushClip({16, 8, 40, 100});
    m_renderer.FillRect({0, 0, W, H}, RED);
    PixelBuffer inner = Screen();
    EXPECT_TRUE(OnlyInside(inner, 16, 8, 32, H));
    EXPECT_EQ(inner.At(16, 8), RED);
    EXPECT_EQ(inner.At(31, H - 1), RED);

    // Popping must bring back the outer clip and not remove clipping altogether: column 31 turns
    // blue, column 32 stays background.
    m_renderer.PopClip();
    m_renderer.FillRect({0, 0, W, H}, BLUE);
    PixelBuffer outer = Screen();
    EXPECT_EQ(outer.At(0, 0), BLUE);
    EXPECT_EQ(outer.At(31, 0), BLUE);
    EXPECT_EQ(outer.At(32, 0), BACKGROUND);

    // Clips that do not overlap leave nothing, rather than clipping nothing.
    m_renderer.PushClip({40, 0, 10, 10});
    // The outer clip ends at x = 32 and the new one starts at 40. Both kinds of fill are tried,
    // since plain and rounded rectangles may be drawn in different ways and each has to respect
    // the empty clip.
    m_renderer.FillRect({0, 0, W, H}, RED);
    m_renderer.FillRoundedRect({0, 0, W, H}, 5, RED);
    m_renderer.PopClip();
    m_renderer.PopClip();
    m_renderer.PopClip(); // one too many: ignored
    EXPECT_EQ(Screen(), outer);

    // The next frame starts unclipped even after unbalanced pushes.
    m_renderer.PushClip({0, 0, 1, 1});
    m_renderer.EndFrame();
    m_renderer.BeginFrame(BACKGROUND);
    m_renderer.FillRect({0, 0, W, H}, RED);
    EXPECT_EQ(Screen().At(W - 1, H - 1), RED);
}

TEST_F(SdlRendererTest, RoundedRectHasClearCornersAndSmoothEdges) {
    const Rect rect{8, 8, 48, 32};
    m_renderer.FillRoundedRect(rect, 12, RED);
    PixelBuffer p = Screen();
    // The rectangle covers x 8 to 55 and y 8 to 39, so these two checks hit its outermost corner
    // pixels, which the arc of radius 12 must leave clear.
    EXPECT_EQ(p.At(8, 8), BACKGROUND);
    EXPECT_EQ(p.At(55, 39), BACKGROUND);
    EXPECT_EQ(p.At(32, 24), RED);
    EXPECT_EQ(p.At(32, 8), RED); // straight edges are whole pixels on pixel bounds
    EXPECT_EQ(p.At(8, 24), RED);
    EXPECT_TRUE(OnlyInside(p, 8, 8, 56, 40));
    // The arc is anti-aliased: some pixels are between background and fill.
    int partial = 0;
    for (int y = 8; y < 20; ++y)
        for (int x = 8; x < 20; ++x) {
            // Red is 0 in the background and 220 in the fill, so a value between 10 and 210 means
            // partial coverage. The loop covers the 12 by 12 square that holds the top left arc.
            Color c = p.At(x, y);
            if (c.r > 10 && c.r < 210)
                ++partial;
        }
    EXPECT_GT(partial, 4);
}

TEST_F(SdlRendererTest, StrokedRoundedRectLeavesTheMiddle) {
    m_renderer.StrokeRoundedRect({8, 8, 48, 32}, 10, 3, BLUE);
    PixelBuffer p = Screen();
    EXPECT_EQ(p.At(32, 24), BACKGROUND);
    // The border lies wholly inside the rectangle: with a width of 3 it takes rows 8 to 10 at the
    // top and 37 to 39 at the bottom. Rows 9 and 38 are the middles of those bands, and row 12 is
    // already past the upper one.
    EXPECT_EQ(p.At(32, 9), BLUE);
    EXPECT_EQ(p.At(32, 38), BLUE);
    EXPECT_EQ(p.At(32, 12), BACKGROUND);
    EXPECT_EQ(p.At(8, 8), BACKGROUND);
    EXPECT_TRUE(OnlyInside(p, 8, 8, 56, 40));
}

TEST_F(SdlRendererTest, TranslucentShapesAreSeamlessAndSymmetric) {
    // Corners come from textures and straight parts from fills: any gap or overlap between them
    // shows in a translucent colour. Sizes cover corners split apart, corners meeting, odd sizes
    // (one texture for the whole shape), fractional input and borders thicker than the radius.
    struct Case {
        Rect rect;
        float radius;
        int border; // 0: filled
    };
    const Case cases[] = {
        {{8, 8, 48, 32}, 12, 0},       {{10, 10, 20, 20}, 10, 0}, {{10, 10, 11, 11}, 5.5f, 0},
        {{10.4f, 9.6f, 30, 17}, 6, 0}, {{8, 8, 48, 32}, 10, 3},   {{8, 8, 40, 30}, 2, 6},
        {{8, 8, 13, 30}, 6, 2},
    };
    const Color translucent{255, 255, 255, 128};
    for (const Case& c : cases) {
        m_renderer.BeginFrame(BACKGROUND);
        if (c.border == 0)
            m_renderer.FillRoundedRect(c.rect, c.radius, translucent);
        else
            m_renderer.StrokeRoundedRect(c.rect, c.radius, static_cast<float>(c.border), translucent);
        PixelBuffer p = Screen();
        // Expected edges are rounded separately, not position and size. For x = 10.4, y = 9.6 and
        // 30 by 17 that gives 10 and 40 across, 10 and 27 down.
        int x0 = static_cast<int>(std::lround(c.rect.x)), y0 = static_cast<int>(std::lround(c.rect.y));
        int x1 = static_cast<int>(std::lround(c.rect.Right())),
            y1 = static_cast<int>(std::lround(c.rect.Bottom()));
        // A border thicker than the radius decides how far the corner squares reach: radius 2 with
        // border 6 gives 6. A radius of 5.5 rounds up to 6.
        int corner = std::max(static_cast<int>(std::ceil(c.radius)), c.border);
        // The middle of the top edge is painted for fills and borders alike, so it serves as the
        // reference colour that the other straight parts must match exactly.
        Color solid = p.At(x0 + (x1 - x0) / 2, y0);
        EXPECT_TRUE(Near(solid, Color{128, 128, 128, 255}, 3)) << x0 << "," << y0;
        EXPECT_TRUE(OnlyInside(p, x0, y0, x1, y1));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Mirrored pixels must be equal even on the arcs, where no exact value is
                // predicted. With x0 = 10 and x1 = 40, column 10 is compared with column 39.
                ASSERT_EQ(p.At(x, y), p.At(x1 - 1 - (x - x0), y)) << x << "," << y;
                ASSERT_EQ(p.At(x, y), p.At(x, y1 - 1 - (y - y0))) << x << "," << y;
                bool straightRow = y >= y0 + corner && y < y1 - corner;
                bool straightColumn = x >= x0 + corner && x < x1 - corner;
                // Pixels in the corner squares are covered by the symmetry checks alone. When the
                // corners meet, as with 20 by 20 and radius 10, no straight row or column is left.
                if (!straightRow && !straightColumn)
                    continue;
                // Distance 0 is the outermost pixel, so a border of 3 paints distances 0, 1 and 2
                // and leaves 3 onwards as background.
                int fromEdge = std::min({x - x0, x1 - 1 - x, y - y0, y1 - 1 - y});
                bool inside = c.border == 0 || fromEdge < c.border;
                ASSERT_EQ(p.At(x, y), inside ? solid : BACKGROUND) << x << "," << y;
            }
    }
}

TEST_F(SdlRendererTest, DegenerateInputIsDrawnSafely) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Nothing at all for shapes with no area or no position.
    m_renderer.FillRoundedRect({10, 10, -20, 20}, 4, RED);
    m_renderer.FillRoundedRect({nan, 10, 20, 20}, 4, RED);
    m_renderer.FillRect({10, 10, nan, 20}, RED);
    m_renderer.StrokeRoundedRect({10, 10, 20, 20}, 4, nan, RED);
    m_renderer.FillCircle({10, 10}, -3, RED);
    auto texture = m_renderer.CreateTexture(PixelBuffer(2, 2, RED));
    m_renderer.DrawImage(*texture, {}, {inf, 0, 10, 10}, Colors::WHITE);
    m_renderer.DrawImage(*texture, {}, {0, 0, 10, 10}, Colors::WHITE, nan, {});
    TextStyle style;
    style.boxWidth = nan;
    style.boxHeight = inf;
    style.lineSpacing = nan;
    style.horizontal = HorizontalAlign::Center;
    style.vertical = VerticalAlign::Bottom;
    TextLayout text("a few words", style, m_renderer.Measurer());
    // Even with NaN and infinite box sizes the words stay on one line at a finite position, so bad
    // style values don't spread into the coordinates used for drawing.
    EXPECT_EQ(text.Lines().size(), 1u);
    EXPECT_TRUE(std::isfinite(text.Lines()[0].x) && std::isfinite(text.Lines()[0].y));
    m_renderer.DrawText(text, {0, nan}, Colors::WHITE);
    // One check serves all the calls above: none of them may have left a pixel.
    EXPECT_TRUE(OnlyInside(Screen(), 0, 0, 0, 0));

    // A NaN radius is no radius; an oversized one is capped; a shape far larger than the target fills it.
    m_renderer.FillRoundedRect({0, 0, 10, 10}, nan, RED);
    EXPECT_EQ(Screen().At(0, 0), RED);
    m_renderer.FillRoundedRect({20, 0, 40, 20}, 1e30f, BLUE);
    // The clear corner shows that the huge radius still rounds the shape, and the filled centre
    // shows that it doesn't erase it.
    EXPECT_EQ(Screen().At(20, 0), BACKGROUND);
    EXPECT_EQ(Screen().At(40, 10), BLUE);
    // The left and top arcs end at -1e9 + 1e9 = 0, so the screen lies in the straight part. The
    // width of 3e9 is more than a 32-bit int can hold.
    m_renderer.FillRoundedRect({-1e9f, -1e9f, 3e9f, 3e9f}, 1e9f, BLUE);
    EXPECT_EQ(Screen().At(0, 0), BLUE);
    EXPECT_EQ(Screen().At(W - 1, H - 1), BLUE);
}

TEST_F(SdlRendererTest, CircleFillsItsDisc) {
    m_renderer.FillCircle({32, 24}, 10, BLUE);
    PixelBuffer p = Screen();
    EXPECT_EQ(p.At(32, 24), BLUE);
    // Pixel centres lie half a pixel in: (32, 15) is about 8.5 from the circle's centre and
    // inside, while (23, 15) is 8.5 away on both axes, about 12 in all, and so outside the radius
    // of 10.
    EXPECT_EQ(p.At(32, 15), BLUE);
    EXPECT_EQ(p.At(23, 23), BLUE);
    EXPECT_EQ(p.At(23, 15), BACKGROUND); // bounding box corner
    EXPECT_TRUE(OnlyInside(p, 22, 14, 42, 34));
}

TEST_F(SdlRendererTest, RenderTargetDrawsOffscreenAndBack) {
    auto target = m_renderer.CreateRenderTarget(16, 12);
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->IsRenderTarget());
    ASSERT_TRUE(m_renderer.SetRenderTarget(target));
    EXPECT_EQ(m_renderer.Width(), 16);
    EXPECT_EQ(m_renderer.ReadPixels({0, 0, 16, 12}).At(3, 3), Colors::TRANSPARENT); // starts clear
    m_renderer.FillRect({0, 0, 8, 12}, RED);
    m_renderer.FillRect({8, 0, 8, 12}, BLUE);
    PixelBuffer offscreen = m_renderer.ReadPixels({0, 0, 16, 12});
    EXPECT_EQ(offscreen.At(0, 0), RED);
    EXPECT_EQ(offscreen.At(15, 11), BLUE);

    // A null target means the screen again, with its own size. The two fills above must have gone
    // to the target alone.
    ASSERT_TRUE(m_renderer.SetRenderTarget(nullptr));
    EXPECT_EQ(m_renderer.Width(), W);
    EXPECT_TRUE(OnlyInside(Screen(), 0, 0, 0, 0)) << "the screen is untouched";
    // Placed at (20, 10), the target's last pixel (15, 11) lands on (35, 21), so both ends of the
    // copy are checked.
    m_renderer.DrawImage(*target, {20, 10, 16, 12});
    PixelBuffer p = Screen();
    EXPECT_EQ(p.At(20, 10), RED);
    EXPECT_EQ(p.At(35, 21), BLUE);
    EXPECT_TRUE(OnlyInside(p, 20, 10, 36, 22));

    // A texture that is not a render target is refused as one.
    auto plain = m_renderer.CreateTexture(PixelBuffer(2, 2, RED));
    EXPECT_FALSE(m_renderer.SetRenderTarget(plain));
}

TEST_F(SdlRendererTest, ImagesDrawWithTintPartsAndRotation) {
    PixelBuffer pixels(20, 10, Colors::WHITE);
    // The halves differ in colour so that a flipped, shifted or wrongly cropped picture can't
    // pass.
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            pixels.Set(x, y, BLUE);
    auto texture = m_renderer.CreateTexture(pixels);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 20);

    m_renderer.DrawImage(*texture, {0, 0, 20, 10});
    EXPECT_EQ(m_renderer.ReadPixels({0, 0, 20, 10}), pixels);

    m_renderer.BeginFrame(BACKGROUND);
    // The source rectangle takes only the white half, and white multiplied by the tint gives the
    // tint itself.
    m_renderer.DrawImage(*texture, {0, 0, 10, 10}, {0, 0, 10, 10}, Color{255, 0, 0, 255});
    EXPECT_EQ(Screen().At(5, 5), (Color{255, 0, 0, 255}));
    EXPECT_TRUE(OnlyInside(Screen(), 0, 0, 10, 10));

    // A quarter turn clockwise about the centre: the white left half ends up on top.
    m_renderer.BeginFrame(BACKGROUND);
    // The pivot is relative to the destination, so (10, 5) is (32, 24) on the screen. The turned
    // picture covers x 27 to 37 and y 14 to 34; (24, 24) lay inside it before the turn and is
    // clear after it. The empty source rectangle stands for the whole texture.
    m_renderer.DrawImage(*texture, {}, {22, 19, 20, 10}, Colors::WHITE, 90.0f, {10, 5});
    PixelBuffer turned = Screen();
    EXPECT_EQ(turned.At(32, 17), Colors::WHITE);
    EXPECT_EQ(turned.At(32, 30), BLUE);
    EXPECT_EQ(turned.At(24, 24), BACKGROUND);

    // Half alpha tint blends.
    m_renderer.BeginFrame(BACKGROUND);
    m_renderer.DrawImage(*texture, {0, 0, 10, 10}, {0, 0, 10, 10}, Color{255, 255, 255, 128});
    EXPECT_TRUE(Near(Screen().At(5, 5), Color{128, 128, 128, 255}, 3));
}

TEST_F(SdlRendererTest, TexturesOfAnotherRendererAreIgnoredAndOutliveTheirRenderer) {
    auto other = std::make_unique<SdlRenderer>(8, 8);
    auto foreign = other->CreateTexture(PixelBuffer(4, 4, RED));
    auto foreignTarget = other->CreateRenderTarget(4, 4);
    ASSERT_TRUE(foreign && foreignTarget);
    // Drawing with a foreign texture has no result to test, so the untouched screen further down
    // is the evidence that it was ignored.
    m_renderer.DrawImage(*foreign, {0, 0, 4, 4});
    EXPECT_FALSE(m_renderer.SetRenderTarget(foreignTarget));
    EXPECT_TRUE(OnlyInside(Screen(), 0, 0, 0, 0));
    other.reset();
    // Kept past their renderer: released without touching it (the sanitizer build checks).
    foreign.reset();
    foreignTarget.reset();
}

TEST_F(SdlRendererTest, TextChangesPixelsOnlyInItsBox) {
    ASSERT_TRUE(m_renderer.Fonts().IsAvailable(FontFace::Regular)) << "fonts-dejavu-core is missing";
    TextStyle style;
    style.size = 14;
    TextLayout layout("Hi there", style, m_renderer.Measurer());
    ASSERT_GT(layout.Width(), 20.0f);
    m_renderer.DrawText(layout, {4, 6}, Colors::WHITE);
    PixelBuffer p = Screen();
    // The measured width has a fraction; cutting it off and adding 1 gives an exclusive bound that
    // still includes a partly covered last column.
    int x1 = 4 + static_cast<int>(layout.Width()) + 1;
    int y1 = 6 + static_cast<int>(layout.LineHeight()) + 1;
    EXPECT_TRUE(OnlyInside(p, 4, 6, x1, y1));
    // An empty box would pass the check above too, so enough bright pixels must be found to prove
    // that glyphs were really drawn.
    int lit = 0;
    for (int y = 6; y < y1; ++y)
        for (int x = 4; x < x1; ++x)
            lit += p.At(x, y).r > 128;
    EXPECT_GT(lit, 20);

    // Invisible text draws nothing.
    m_renderer.BeginFrame(BACKGROUND);
    m_renderer.DrawText(layout, {4, 6}, Colors::WHITE, 0.0f);
    EXPECT_TRUE(OnlyInside(Screen(), 0, 0, 0, 0));
}

TEST_F(SdlRendererTest, TaggedRunsDrawInTheirColour) {
    TextStyle style;
    style.size = 20;
    TextLayout layout("<color=#FF0000>MM</color>MM", style, m_renderer.Measurer());
    ASSERT_EQ(layout.Runs().size(), 2u);
    // Blue is the colour for text without a tag of its own; the first run must keep its red in
    // spite of it.
    m_renderer.DrawText(layout, {0, 0}, Color{0, 0, 255, 255});
    PixelBuffer p = Screen();
    float split = layout.Runs()[1].x;
    int redLeft = 0, blueLeft = 0, redRight = 0, blueRight = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Color c = p.At(x, y);
            bool left = static_cast<float>(x) < split;
            // Faint edge pixels pass neither test, so smoothing doesn't blur the count. The two
            // zero checks below then prove that neither colour crosses the start of the second
            // run.
            bool red = c.r > 128 && c.b < 64;
            bool blue = c.b > 128 && c.r < 64;
            (left ? redLeft : redRight) += red;
            (left ? blueLeft : blueRight) += blue;
        }
    EXPECT_GT(redLeft, 10);
    EXPECT_GT(blueRight, 10);
    EXPECT_EQ(blueLeft, 0);
    EXPECT_EQ(redRight, 0);
}

TEST_F(SdlRendererTest, UnusedTextTexturesAreDropped) {
    TextStyle style;
    style.size = 12;
    TextLayout once("once", style, m_renderer.Measurer());
    TextLayout always("always", style, m_renderer.Measurer());
    m_renderer.DrawText(once, {0, 0}, Colors::WHITE);
    m_renderer.DrawText(always, {0, 20}, Colors::WHITE);
    m_renderer.EndFrame();
    EXPECT_EQ(m_renderer.CachedTextCount(), 2u);
    // The loop runs for more than UNUSED_FRAMES frames and draws one text in each, so age alone
    // separates the two entries.
    for (uint64_t i = 0; i < SdlRenderer::UNUSED_FRAMES + 61; ++i) {
        m_renderer.BeginFrame(BACKGROUND);
        m_renderer.DrawText(always, {0, 20}, Colors::WHITE);
        m_renderer.EndFrame();
    }
    EXPECT_EQ(m_renderer.CachedTextCount(), 1u);
}

// Low memory: the next frame's end keeps only what that frame drew, at once and not a second later.
TEST_F(SdlRendererTest, ReleasingUnusedKeepsOnlyWhatTheNextFrameDraws) {
    TextStyle style;
    style.size = 12;
    TextLayout once("once", style, m_renderer.Measurer());
    TextLayout always("always", style, m_renderer.Measurer());
    m_renderer.DrawText(once, {0, 0}, Colors::WHITE);
    m_renderer.DrawText(always, {0, 20}, Colors::WHITE);
    m_renderer.FillRoundedRect({0, 40, 30, 30}, 8, RED);
    m_renderer.EndFrame();
    // Nothing is dropped by this call itself: the end of the next frame decides. That frame draws
    // one text, so the other text and the shape both go.
    m_renderer.ReleaseUnused();
    m_renderer.BeginFrame(BACKGROUND);
    m_renderer.DrawText(always, {0, 20}, Colors::WHITE);
    m_renderer.EndFrame();
    EXPECT_EQ(m_renderer.CachedTextCount(), 1u);
    EXPECT_EQ(m_renderer.CachedShapeCount(), 0u);
    // Asked once: later frames cache as before.
    m_renderer.BeginFrame(BACKGROUND);
    m_renderer.DrawText(once, {0, 0}, Colors::WHITE);
    m_renderer.EndFrame();
    // An empty frame follows so that both texts are unused at its end. Still finding two shows
    // that the earlier request didn't stay in force.
    m_renderer.BeginFrame(BACKGROUND);
    m_renderer.EndFrame();
    EXPECT_EQ(m_renderer.CachedTextCount(), 2u);
}

TEST_F(SdlRendererTest, RectanglesWithTheSameCornersShareOneTexture) {
    // Width and colour differ but radius 8 stays, and one texture must serve all four fills. The
    // stroke needs a second one, as its corners are hollow.
    for (float w : {30.0f, 40.0f, 50.0f})
        m_renderer.FillRoundedRect({0, 0, w, 30}, 8, RED);
    m_renderer.FillRoundedRect({0, 0, 40, 30}, 8, BLUE);
    EXPECT_EQ(m_renderer.CachedShapeCount(), 1u);
    m_renderer.StrokeRoundedRect({0, 0, 40, 30}, 8, 2, BLUE);
    EXPECT_EQ(m_renderer.CachedShapeCount(), 2u);
}

TEST(SdlRendererFonts, MeasuresWithRealGlyphs) {
    FontCache fonts;
    ASSERT_TRUE(fonts.IsAvailable(FontFace::Regular));
    ASSERT_TRUE(fonts.IsAvailable(FontFace::Bold));
    float regular = fonts.MeasureWidth("Dice", FontFace::Regular, 32);
    EXPECT_GT(regular, 30.0f);
    EXPECT_GT(fonts.MeasureWidth("Dice", FontFace::Bold, 32), regular);
    // Twice the size should give about twice the width; 1.8 leaves room for widths that don't
    // scale exactly.
    EXPECT_GT(fonts.MeasureWidth("Dice", FontFace::Regular, 64), regular * 1.8f);
    EXPECT_GT(fonts.LineHeight(FontFace::Regular, 32), 32.0f);
    EXPECT_GT(fonts.Ascent(FontFace::Regular, 32), 20.0f);
    EXPECT_EQ(fonts.MeasureWidth("", FontFace::Regular, 32), 0.0f);

    // Without fonts a text measures 0 and the call still returns, so a layout can be made even
    // then.
    FontCache missing("/nonexistent");
    EXPECT_FALSE(missing.IsAvailable(FontFace::Regular));
    EXPECT_EQ(missing.MeasureWidth("Dice", FontFace::Regular, 32), 0.0f);
}

TEST(SdlRendererWindow, DrawsIntoAWindow) {
    // SDL's dummy video driver gives a window with no display, enough to run the window path.
    const char* previous = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // The hint's text belongs to SDL and may be freed when the hint is set below, so a copy is
    // kept for restoring it.
    std::string saved = previous ? previous : "";
    // SDL reads this hint when the video subsystem starts, so it has to be set before that call.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 40, 30, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner block ends the renderer's life before its window is destroyed.
        SdlRenderer renderer(window, false);
        ASSERT_TRUE(renderer.IsValid()) << SDL_GetError();
        EXPECT_EQ(renderer.Width(), 40);
        renderer.BeginFrame(BACKGROUND);
        renderer.FillRect({5, 5, 10, 10}, RED);
        renderer.FillRoundedRect({20, 5, 16, 16}, 6, BLUE);
        PixelBuffer p = renderer.ReadPixels({0, 0, 40, 30});
        EXPECT_EQ(p.At(5, 5), RED);
        EXPECT_EQ(p.At(28, 13), BLUE);
        EXPECT_EQ(p.At(20, 5), BACKGROUND);
        renderer.EndFrame();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Hints last for the whole process. One that was unset before is reset instead of set to an
    // empty string, so later tests find the state they would have had.
    if (previous)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, saved.c_str());
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    EXPECT_FALSE(SdlRenderer(nullptr).IsValid());
}

namespace {

// Small texts and shapes share the atlas; a big one has a texture of its own; a page full of pieces
// nobody draws any more starts afresh, and what is drawn again looks as it did.
TEST(SdlRendererAtlasTest, PiecesShareTheAtlasAndAPageOfDroppedOnesStartsAfresh) {
    constexpr int SIDE = 200;
    SdlRenderer renderer(SIDE, SIDE);
    ASSERT_TRUE(renderer.IsValid()) << SDL_GetError();
    ASSERT_TRUE(renderer.Fonts().IsAvailable(FontFace::Regular)) << "fonts-dejavu-core is missing";
    TextStyle style;
    style.size = 24;
    auto frame = [&](int first, int count) {
        renderer.BeginFrame(BACKGROUND);
        for (int i = first; i < first + count; ++i) {
            // Each number makes a different string and so a cache entry of its own. They may
            // overlap on the screen, since pixels are compared only for frames with a single text.
            renderer.DrawText(TextLayout("text " + std::to_string(i), style, renderer.Measurer()), {4, 4},
                              Colors::WHITE);
        }
        renderer.FillRoundedRect({20, 60, 60, 40}, 8.0f, RED);
        renderer.EndFrame();
    };
    frame(0, 1);
    // This frame is the reference for the end of the test, and its one text and one shape account
    // for the two atlas entries.
    const PixelBuffer first = renderer.ReadPixels({0, 0, SIDE, SIDE});
    EXPECT_EQ(renderer.AtlasEntryCount(), 2u);
    renderer.BeginFrame(BACKGROUND);
    renderer.FillRoundedRect({0, 0, 190, 190}, 90.0f, BLUE); // corners of 180 pixels: too big to share
    renderer.EndFrame();
    // The big shape is cached like the first one, but the atlas count stays at 2 because it has a
    // texture of its own.
    EXPECT_EQ(renderer.CachedShapeCount(), 2u);
    EXPECT_EQ(renderer.AtlasEntryCount(), 2u);

    // Many more texts than one page holds: the rest get textures of their own, and all still draw.
    for (int i = 1; i < 400; i += 40) {
        // Ten frames of 40 texts cover numbers 1 to 400, each drawn in a single frame.
        frame(i, 40);
    }
    // The atlas count includes shapes as well, so a larger number of texts proves that some of
    // them live outside it.
    EXPECT_GT(renderer.CachedTextCount(), renderer.AtlasEntryCount());
    // Only growth from here on counts, whatever happened while the page was filling.
    const int resets = renderer.AtlasResets();
    // Only the first text and the shape are drawn from now on: the others are dropped, and the
    // page, mostly theirs, starts afresh.
    for (uint64_t i = 0; i < SdlRenderer::UNUSED_FRAMES + 61; ++i) {
        frame(0, 1);
    }
    EXPECT_GT(renderer.AtlasResets(), resets);
    EXPECT_EQ(renderer.CachedTextCount(), 1u);
    // An exact match shows that the surviving text and shape were drawn correctly again after the
    // page was cleared.
    EXPECT_EQ(renderer.ReadPixels({0, 0, SIDE, SIDE}), first);
}

} // namespace
