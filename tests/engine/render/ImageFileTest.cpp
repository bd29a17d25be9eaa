/*
 * Writes pictures to a temporary folder, loads them back and compares pixels. PNG must return the
 * same pixels, alpha included, while JPEG only has to come close. Each failing load or save must
 * report failure without adding a file, which the folder count confirms. The last test runs the
 * whole path from a rendered frame through a file to a texture and back to the screen.
 */
#include "engine/render/ImageFile.h"
#include "engine/render/SdlRenderer.h"

#include "tests/support/TempDir.h"

#include "tests/engine/render/RenderPrinters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Engine;

namespace {

// Every pixel different, alpha included.
PixelBuffer Pattern(int w, int h) {
    // Red steps by 9 and green by 7, so at 23 by 17 they reach 198 and 112 and identify a pixel by
    // themselves. Blue may wrap: 22 * 16 = 352 is stored as 96.
    PixelBuffer p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.Set(x, y,
                  Color{static_cast<uint8_t>(x * 9), static_cast<uint8_t>(y * 7), static_cast<uint8_t>(x * y),
                        static_cast<uint8_t>(255 - x - y)});
    return p;
}

size_t FileCount(const std::filesystem::path& folder) {
    size_t n = 0;
    // The iterator doesn't descend, so a subfolder counts as one entry.
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

TEST(ImageFile, PngRoundTripIsExact) {
    TestSupport::TempDir dir;
    std::string path = (dir.Path() / "shot.png").string();
    PixelBuffer pixels = Pattern(23, 17);
    ASSERT_TRUE(ImageFile::SavePNG(pixels, path));
    auto loaded = ImageFile::Load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, pixels);
    // Saving again replaces the file whole and leaves no temporary beside it.
    ASSERT_TRUE(ImageFile::SavePNG(Pattern(5, 5), path));
    EXPECT_EQ(ImageFile::Load(path)->Width(), 5);
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}

TEST(ImageFile, JpegRoundTripIsClose) {
    TestSupport::TempDir dir;
    std::string path = (dir.Path() / "share.jpg").string();
    PixelBuffer pixels(32, 16, Color{200, 60, 30, 255});
    ASSERT_TRUE(ImageFile::SaveJPEG(pixels, path, 95));
    auto loaded = ImageFile::Load(path);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->Width(), 32);
    ASSERT_EQ(loaded->Height(), 16);
    // One flat colour keeps the loss small enough for a tolerance of 6. JPEG stores no alpha, so
    // the loaded picture has to be opaque.
    Color c = loaded->At(10, 8);
    EXPECT_NEAR(c.r, 200, 6);
    EXPECT_NEAR(c.g, 60, 6);
    EXPECT_NEAR(c.b, 30, 6);
    EXPECT_EQ(c.a, 255);
    EXPECT_TRUE(ImageFile::SaveJPEG(pixels, path, 400)); // quality is clamped
}

TEST(ImageFile, FailuresLeaveNothingBehind) {
    TestSupport::TempDir dir;
    EXPECT_FALSE(ImageFile::Load((dir.Path() / "missing.png").string()));
    std::string garbage = (dir.Path() / "garbage.png").string();
    ASSERT_TRUE(std::system(("printf 'not a picture' > '" + garbage + "'").c_str()) == 0);
    EXPECT_FALSE(ImageFile::Load(garbage));
    EXPECT_FALSE(ImageFile::SavePNG(PixelBuffer(), (dir.Path() / "empty.png").string()));
    EXPECT_FALSE(ImageFile::SavePNG(Pattern(2, 2), (dir.Path() / "no" / "such" / "folder.png").string()));
    EXPECT_FALSE(ImageFile::SaveJPEG(Pattern(2, 2), (dir.Path() / "no" / "x.jpg").string()));
    // The one file is garbage.png, written by the test itself; empty.png and the paths in absent
    // folders must not appear.
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}

TEST(ImageFile, RenderedPictureSavesAndLoadsAsATexture) {
    TestSupport::TempDir dir;
    std::string path = (dir.Path() / "frame.png").string();
    SdlRenderer renderer(20, 10);
    ASSERT_TRUE(renderer.IsValid());
    renderer.BeginFrame(Color{10, 20, 30, 255});
    renderer.FillRoundedRect({2, 2, 16, 6}, 3, Color{250, 200, 0, 255});
    PixelBuffer shot = renderer.ReadPixels({0, 0, 20, 10});
    ASSERT_TRUE(ImageFile::SavePNG(shot, path));

    auto texture = renderer.LoadTexture(path);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 20);
    // Clearing to black first means the match can come only from the texture, drawn at its own
    // size.
    renderer.BeginFrame(Colors::BLACK);
    renderer.DrawImage(*texture, {0, 0, 20, 10});
    EXPECT_EQ(renderer.ReadPixels({0, 0, 20, 10}), shot);
}
