/*
 * Exercises a renderer through its counters and sizes instead of through pixels. The first test
 * makes a known series of calls and compares the complete set of counts, so an unexpected count
 * fails as surely as a missing one. The second follows the current size as targets change and
 * checks which targets are refused.
 */
#include "engine/render/NullRenderer.h"
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(NullRenderer, CountsWhatItIsAskedToDraw) {
    NullRenderer renderer(100, 50);
    renderer.BeginFrame(Colors::BLACK);
    renderer.FillRect({0, 0, 10, 10}, Colors::WHITE);
    renderer.FillRect({0, 0, 10, 10}, Colors::WHITE);
    renderer.FillRoundedRect({0, 0, 10, 10}, 3, Colors::WHITE);
    renderer.StrokeRoundedRect({0, 0, 10, 10}, 3, 1, Colors::WHITE);
    renderer.FillCircle({5, 5}, 2, Colors::WHITE);
    auto texture = renderer.CreateTexture(PixelBuffer(3, 2));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 3);
    renderer.DrawImage(*texture, {0, 0, 3, 2});
    TextLayout layout("abc", TextStyle{}, renderer.Measurer());
    EXPECT_GT(layout.Width(), 0.0f);
    renderer.DrawText(layout, {0, 0}, Colors::WHITE);
    renderer.PushClip({0, 0, 5, 5});
    renderer.PushClip({10, 10, 5, 5}); // disjoint: what follows is clipped away
    renderer.FillRect({0, 0, 10, 10}, Colors::WHITE);
    renderer.PopClip();
    renderer.PopClip();
    renderer.PopClip(); // nothing left to pop
    renderer.EndFrame();

    NullRenderer::Counts expected;
    expected.frames = 1;
    expected.presents = 1;
    // Three FillRect calls were made, but the one under the disjoint clips goes to clippedAway
    // instead, so this stays at 2.
    expected.fillRects = 2;
    expected.roundedRects = 1;
    expected.strokedRects = 1;
    expected.circles = 1;
    expected.images = 1;
    expected.texts = 1;
    expected.clipPushes = 2;
    // The third PopClip found an empty stack and isn't counted.
    expected.clipPops = 2;
    expected.textures = 1;
    expected.clippedAway = 1;
    EXPECT_EQ(renderer.GetCounts(), expected);
    renderer.ResetCounts();
    EXPECT_EQ(renderer.GetCounts(), NullRenderer::Counts{});
}

TEST(NullRenderer, TargetsAndReadsHaveSizes) {
    NullRenderer renderer(100, 50);
    // Starting at x = 90 on a target 100 wide leaves 10 of the 20 columns asked for.
    EXPECT_EQ(renderer.ReadPixels({90, 40, 20, 20}).Width(), 10);
    EXPECT_FALSE(renderer.CreateRenderTarget(0, 4));
    auto target = renderer.CreateRenderTarget(8, 4);
    ASSERT_TRUE(renderer.SetRenderTarget(target));
    EXPECT_EQ(renderer.Width(), 8);
    EXPECT_EQ(renderer.Height(), 4);
    NullRenderer other;
    // A target belongs to the renderer that made it, and the plain texture below is no target at
    // all.
    EXPECT_FALSE(renderer.SetRenderTarget(other.CreateRenderTarget(2, 2)));
    EXPECT_FALSE(renderer.SetRenderTarget(renderer.CreateTexture(PixelBuffer(2, 2))));
    renderer.BeginFrame(Colors::BLACK); // back on the screen
    EXPECT_EQ(renderer.Width(), 100);
    EXPECT_FALSE(renderer.LoadTexture("/nonexistent/picture.png"));
}
