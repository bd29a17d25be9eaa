#include "engagement/SnapShot.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include "tests/engine/ui/UITestScene.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Engine::Color;
using Engine::PixelBuffer;
using Engine::Rect;

// The picture as the whole UI drawn again into a new renderer of the screen's size, cropped: what a
// snapshot must match pixel for pixel. screenRect is y up, from the lower-left corner.
PixelBuffer FullRedrawCrop(const Rect& screenRect) {
    Engine::SdlRenderer full(Engine::Screen::Width(), Engine::Screen::Height());
    full.BeginFrame(UI::SnapShot::BACKGROUND);
    Engine::UISystem::Draw(full);
    full.EndFrame();
    const float height = static_cast<float>(Engine::Screen::Height());
    return full.ReadPixels({screenRect.x, height - screenRect.y - screenRect.h, screenRect.w, screenRect.h});
}

// Where two pictures differ, for the failure message.
::testing::AssertionResult SamePixels(const PixelBuffer& picture, const PixelBuffer& expected) {
    if (picture.Width() != expected.Width() || picture.Height() != expected.Height()) {
        return ::testing::AssertionFailure() << picture.Width() << "x" << picture.Height() << " against "
                                             << expected.Width() << "x" << expected.Height();
    }
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < expected.Height(); ++y) {
        for (int x = 0; x < expected.Width(); ++x) {
            if (picture.At(x, y) != expected.At(x, y)) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    const Color a = picture.At(firstX, firstY);
    const Color b = expected.At(firstX, firstY);
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at (" << firstX << ", " << firstY << "): " << int(a.r)
           << "," << int(a.g) << "," << int(a.b) << "," << int(a.a) << " against " << int(b.r) << ","
           << int(b.g) << "," << int(b.b) << "," << int(b.a);
}

std::optional<PixelBuffer> Snapshot(const Engine::RectTransform* rect) {
    std::optional<PixelBuffer> picture;
    UI::SnapShot::TakeCanvasSnapshot(rect, [&](PixelBuffer pixels) { picture = std::move(pixels); });
    return picture;
}

// Colour bands a scaled picture smears differently when a clip cuts it in the wrong place.
std::shared_ptr<Engine::Sprite> Stripes(int width, int height) {
    PixelBuffer pixels(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.Set(x, y,
                       Color{static_cast<uint8_t>(x * 37 % 256), static_cast<uint8_t>(y * 53 % 256),
                             static_cast<uint8_t>((x + y) * 11 % 256), 255});
        }
    }
    return Engine::Sprite::FromPixels(std::move(pixels));
}

// A small screen in which every kind of drawing crosses the edges of the board's rectangle: a
// stretched picture under it all, a rounded panel with an outline, texts, a mask and its content.
class SnapShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Image* back = UITest::Scene::ImageBox("Back", m_scene.Root(), 0, 0, 1080, 1920);
        back->SetSprite(Stripes(37, 53));

        m_panel = UITest::Scene::ImageBox("Panel", m_scene.Root(), 130, 250, 300, 420);
        m_panel->SetColor(Engine::ColorF(0.9f, 0.4f, 0.2f, 0.8f));
        m_panel->SetCornerRadius(41.5f);
        m_panel->SetOutline(6.0f, Engine::ColorF(1.0f, 1.0f, 1.0f, 1.0f));

        m_board = UITest::Scene::Box("Board", m_scene.Root(), 201, 303, 517, 611);
        m_board->GetGameObject()->AddComponent<Engine::Image>()->SetColor(
            Engine::ColorF(0.1f, 0.2f, 0.6f, 0.5f));

        m_label = UITest::Scene::Box("Label", m_scene.Root(), 150, 270, 700, 90)
                      ->GetGameObject()
                      ->AddComponent<Engine::Text>();
        m_label->SetText("Score 1240 - best 98765");
        m_label->SetFontSize(64);

        Engine::Image* viewport = UITest::Scene::ImageBox("Viewport", m_scene.Root(), 600, 700, 300, 300);
        viewport->GetGameObject()->AddComponent<Engine::Mask>();
        viewport->SetColor(Engine::ColorF(0.2f, 0.8f, 0.3f, 1.0f));
        Engine::Image* inside =
            UITest::Scene::ImageBox("Inside", viewport->GetGameObject(), -50, 40, 400, 120);
        inside->SetSprite(Stripes(11, 7));
    }

    Rect BoardPixels() const { return m_board->GetWorldBounds(); }

    UITest::Scene m_scene;
    Engine::RectTransform* m_board = nullptr;
    Engine::Image* m_panel = nullptr;
    Engine::Text* m_label = nullptr;
};

TEST_F(SnapShotTest, TheBoardsPictureIsTheFullRedrawsCropEachTimeAndAfterChanges) {
    const PixelBuffer expected = FullRedrawCrop(BoardPixels());
    ASSERT_EQ(expected.Width(), 517);
    ASSERT_EQ(expected.Height(), 611);
    // Two in a row with nothing drawn between: the second is not short of the stretched picture.
    for (int i = 0; i < 2; ++i) {
        const auto picture = Snapshot(m_board);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(SamePixels(*picture, expected)) << "picture " << i;
    }
    // Low memory lets the kept renderer go; the next picture is the same from a new one.
    UI::SnapShot::ReleaseMemory();
    const auto afresh = Snapshot(m_board);
    ASSERT_TRUE(afresh);
    EXPECT_TRUE(SamePixels(*afresh, expected));

    // What changed since is in the next picture, not what an earlier one kept.
    m_panel->SetColor(Engine::ColorF(0.3f, 0.9f, 0.9f, 1.0f));
    m_label->SetText("Score 1250 - best 98765");
    m_board->SetAnchoredPosition({190, 290});
    const PixelBuffer moved = FullRedrawCrop(BoardPixels());
    ASSERT_FALSE(moved == expected);
    const auto picture = Snapshot(m_board);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(SamePixels(*picture, moved));
}

TEST_F(SnapShotTest, RectanglesAnywhereOnTheScreenMatchTheFullRedraw) {
    struct Case {
        const char* what;
        float x, y, w, h; // canvas units from the canvas centre, as the game asks
    };
    const Case cases[] = {
        {"the whole screen", -540, -960, 1080, 1920},
        {"the lower-left corner", -540, -960, 333, 271},
        {"the upper-right corner", 207, 689, 333, 271},
        {"one pixel wide across the panel", -381, -700, 1, 500},
        {"half off the screen", 400, -1100, 400, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<PixelBuffer> picture;
        UI::SnapShot::TakeCanvasSnapshot(Engine::Vector2{c.x, c.y}, c.w, c.h,
                                         [&](PixelBuffer pixels) { picture = std::move(pixels); });
        ASSERT_TRUE(picture);
        const Rect screen{c.x + 540, c.y + 960, c.w, c.h};
        const PixelBuffer expected = FullRedrawCrop(screen);
        ASSERT_FALSE(expected.IsEmpty());
        EXPECT_TRUE(SamePixels(*picture, expected));
    }
}

TEST_F(SnapShotTest, APictureFollowsTheScreensSize) {
    ASSERT_TRUE(Snapshot(m_board));
    // The canvas scales the reference to the new screen: a quarter of the pixels.
    Engine::Screen::SetSize(540, 960);
    Engine::UISystem::UpdateLayout();
    const PixelBuffer expected = FullRedrawCrop(BoardPixels());
    const auto picture = Snapshot(m_board);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->Width(), 517 / 2, 1);
    EXPECT_TRUE(SamePixels(*picture, expected));
}

} // namespace
