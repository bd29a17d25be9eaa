#include "engine/TestWorld.h"
#include "engine/Window.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextLayout.h"
#include "tests/support/VirtualDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

// A window's renderer draws what the memory backend draws (the one headless pictures come from),
// whichever renderer the window has: SDL's software one, which a display without a GPU gets, and
// GL, whose fills, shapes and texts come from one shared atlas texture.
namespace {

using namespace Engine;

constexpr int SIDE = 160;

void DrawScene(Renderer& renderer) {
    renderer.BeginFrame(Color{18, 20, 28, 255});
    renderer.FillRect({4, 4, 70, 30}, Color{220, 30, 40, 255});
    renderer.FillRect({30, 20, 70, 30}, Color{20, 200, 230, 128});
    renderer.FillRoundedRect({10, 60, 90, 40}, 12.0f, Color{250, 200, 40, 255});
    renderer.StrokeRoundedRect({100, 10, 50, 60}, 10.0f, 3.0f, Color{255, 255, 255, 200});
    renderer.FillCircle({120, 110}, 18.0f, Color{90, 220, 120, 180});
    TextStyle style;
    style.size = 20;
    renderer.DrawText(TextLayout("Dorix 10", style, renderer.Measurer()), {8, 120},
                      Color{240, 240, 255, 255});
}

// How many pixels differ by more than a blend's rounding.
int Differences(const PixelBuffer& a, const PixelBuffer& b) {
    int count = 0;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const Color p = a.At(x, y);
            const Color q = b.At(x, y);
            count += std::abs(p.r - q.r) > 3 || std::abs(p.g - q.g) > 3 || std::abs(p.b - q.b) > 3 ? 1 : 0;
        }
    }
    return count;
}

class WindowDrawingTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!m_display.Problem().empty()) {
            GTEST_SKIP() << m_display.Problem();
        }
    }
    TestSupport::VirtualDisplay m_display{640, 480};
};

TEST_P(WindowDrawingTest, TheWindowDrawsWhatTheMemoryBackendDraws) {
    TestWorld world;
    const std::string driver = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (!driver.empty()) {
        GTEST_SKIP() << "Mesa's GL driver leaves allocations behind once it is unloaded, which the leak "
                        "checker of this build reports";
    }
#endif
    if (!driver.empty()) {
        ::setenv("SDL_RENDER_DRIVER", driver.c_str(), 1);
    }
    std::unique_ptr<Window> window = Window::Open("Dorix drawing test", SIDE, SIDE);
    ::unsetenv("SDL_RENDER_DRIVER");
    ASSERT_NE(window, nullptr);
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(window->GetSdlRenderer(), &info), 0);
    // A virtual display has no GPU: unless GL is asked for, SDL's own renderer draws.
    EXPECT_EQ(std::string(info.name), driver.empty() ? "software" : driver);

    Renderer& onScreen = *window->GetRenderer();
    DrawScene(onScreen);
    const PixelBuffer shown = onScreen.ReadPixels({0, 0, SIDE, SIDE});
    window->EndDraw();
    SdlRenderer memory(SIDE, SIDE);
    DrawScene(memory);
    const PixelBuffer expected = memory.ReadPixels({0, 0, SIDE, SIDE});
    ASSERT_EQ(shown.Width(), SIDE);
    ASSERT_EQ(shown.Height(), SIDE);
    EXPECT_EQ(Differences(shown, expected), 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowDrawingTest, ::testing::Values("", "opengl"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).empty() ? std::string("Chosen")
                                                                    : std::string("OpenGl");
                         });

} // namespace
