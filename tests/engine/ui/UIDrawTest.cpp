#include "engine/Application.h"
#include "engine/input/Pointer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/BidiText.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include "tests/engine/ui/UITestScene.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

constexpr Color CLEAR{0, 0, 0, 255};
constexpr Color RED{255, 0, 0, 255};
constexpr Color BLUE{0, 0, 255, 255};

// Draws the scene into a 108 x 192 picture: a tenth of the reference resolution.
PixelBuffer Draw(SdlRenderer& renderer) {
    Screen::SetSize(renderer.Width(), renderer.Height());
    renderer.BeginFrame(CLEAR);
    UISystem::Draw(renderer);
    renderer.EndFrame();
    return renderer.ReadPixels(
        {0, 0, static_cast<float>(renderer.Width()), static_cast<float>(renderer.Height())});
}

// Screen pixel (y up) to picture pixel (y down).
Color At(const PixelBuffer& pixels, int x, int yUp) {
    return pixels.At(x, pixels.Height() - 1 - yUp);
}

TEST(UIDrawTest, ImagesMasksAndGroupsLandOnTheRightPixels) {
    UITest::Scene scene;
    SdlRenderer renderer(108, 192);
    ASSERT_TRUE(renderer.IsValid());
    Image* back = UITest::Scene::ImageBox("Back", scene.Root(), 0, 0, 500, 500);
    back->SetColor(RED);
    Image* viewport = UITest::Scene::ImageBox("Viewport", scene.Root(), 600, 600, 200, 200);
    viewport->SetColor(BLUE);
    viewport->GetGameObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
    Image* item = UITest::Scene::ImageBox("Item", viewport->GetGameObject(), 100, 0, 300, 100);
    item->SetColor(RED);

    PixelBuffer pixels = Draw(renderer);
    EXPECT_EQ(At(pixels, 25, 25), RED);
    EXPECT_EQ(At(pixels, 55, 25), CLEAR);
    EXPECT_EQ(At(pixels, 75, 65), RED) << "inside the mask";
    EXPECT_EQ(At(pixels, 85, 65), CLEAR) << "clipped by the mask";
    EXPECT_EQ(At(pixels, 65, 75), CLEAR) << "the mask's own graphic is hidden";
    EXPECT_EQ(renderer.ClipDepth(), 0u) << "every clip pushed is popped";

    CanvasGroup* group = back->GetGameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    pixels = Draw(renderer);
    const Color half = At(pixels, 25, 25);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(half.g, 0);
    group->SetAlpha(0.0f);
    pixels = Draw(renderer);
    EXPECT_EQ(At(pixels, 25, 25), CLEAR);
}

TEST(UIDrawTest, ARootCanvasIsLetterboxedOnAScreenOfAnotherShape) {
    UITest::Scene scene;
    SdlRenderer renderer(200, 192); // wider than 9:16: bars left and right
    ASSERT_TRUE(renderer.IsValid());
    RectTransform* full = RectTransform::Create("Full", scene.Root());
    full->Stretch();
    full->GetGameObject()->AddComponent<Image>()->SetColor(BLUE);
    // Sticks out of the canvas on the left: clipped at the bar.
    UITest::Scene::ImageBox("Overhang", scene.Root(), -300, 0, 400, 100)->SetColor(RED);
    const PixelBuffer pixels = Draw(renderer);
    // Scale 0.1: the 108 px wide canvas is centred, 46 px bars each side.
    EXPECT_EQ(At(pixels, 45, 100), CLEAR);
    EXPECT_EQ(At(pixels, 46, 100), BLUE);
    EXPECT_EQ(At(pixels, 45, 5), CLEAR) << "nothing is drawn in the bars";
    EXPECT_EQ(At(pixels, 46, 5), RED);
    EXPECT_EQ(At(pixels, 153, 100), BLUE);
    EXPECT_EQ(At(pixels, 154, 100), CLEAR);
}

TEST(UIDrawTest, TextsReportTheirLinesAndRightToLeftMirrorsTheAlignment) {
    UITest::Scene scene;
    RectTransform* rect = UITest::Scene::Box("Text", scene.Root(), 0, 0, 200, 400);
    Text* text = rect->GetGameObject()->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("one two three four five six seven");
    NullRenderer renderer;
    // The null renderer's measurer: 10 px a character at size 20, so 18 characters fit 200 px.
    const TextLayout& layout = text->GetLayout(renderer.Measurer());
    ASSERT_EQ(layout.Lines().size(), 2u);
    EXPECT_EQ(layout.LineText(layout.Lines()[0]), "one two three four");
    EXPECT_EQ(layout.Lines()[1].firstCharacter, 19u);
    EXPECT_EQ(layout.Lines()[0].x, 0.0f);

    text->SetRightToLeft(true);
    const TextLayout& mirrored = text->GetLayout(renderer.Measurer());
    // Visual order: the end is read first, so it makes the top line.
    EXPECT_EQ(mirrored.LineText(mirrored.Lines()[0]), "four five six seven");
    EXPECT_EQ(mirrored.Lines()[0].x, 200.0f - 190.0f) << "left alignment reads from the right edge";

    // Drawn at a canvas scale of a half, the layout is made at the drawn size.
    Screen::SetSize(540, 960);
    NullRenderer small(540, 960);
    UISystem::Draw(small);
    EXPECT_EQ(text->GetLines().size(), 2u);
    EXPECT_EQ(small.GetCounts().texts, 1);
}

TEST(UIDrawTest, ArabicIsShapedIntoVisualOrder) {
    // "سلام" in reading order: seen left to right it ends with the first letter, in joined forms, with
    // lam and alef as their ligature (and no filler left where the alef was).
    const std::string visual = BidiText::ToVisual("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85");
    EXPECT_EQ(visual, "\xef\xbb\xa1\xef\xbb\xbc\xef\xba\xb3");
    EXPECT_EQ(BidiText::ToVisual("plain text"), "plain text");
    EXPECT_EQ(BidiText::ToVisual(""), "");
}

TEST(UIDrawTest, HeadlessFramesDrawIntoTheOffscreenRenderer) {
    UITest::Scene scene;
    SdlRenderer renderer(108, 192);
    ASSERT_TRUE(renderer.IsValid());
    UITest::Scene::ImageBox("Back", scene.Root(), 0, 0, 1080, 1920)->SetColor(RED);
    UISystem::SetOffscreenRenderer(&renderer, CLEAR);
    scene.world.RunFrames(1);
    EXPECT_EQ(Screen::Width(), 108);
    const PixelBuffer pixels = renderer.ReadPixels({0, 0, 108, 192});
    EXPECT_EQ(pixels.At(50, 50), RED);
    UISystem::SetOffscreenRenderer(nullptr);
}

} // namespace
