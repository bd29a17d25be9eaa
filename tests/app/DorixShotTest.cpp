#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The width and height a PNG file's header gives, or 0 x 0 for anything else.
std::array<std::uint32_t, 2> PngSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N') {
        return {0, 0};
    }
    const auto big = [&header](int at) {
        return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 |
               std::uint32_t{header[at + 2]} << 8 | std::uint32_t{header[at + 3]};
    };
    return {big(16), big(20)};
}

bool EmptyOrMissing(const std::filesystem::path& folder) {
    return !std::filesystem::exists(folder) || std::filesystem::is_empty(folder);
}

// Scenes that write saved keys as they stage (the season's team, a high score, lives spent), and one
// whose quit once crashed after the picture was taken.
TEST(DorixShotTest, ScenesDrawTheirPictureAndLeaveThePlayersFoldersAlone) {
    for (const char* scene : {"Shots/SeasonGoal", "Shots/Playing", "Shots/PopupNoLives"}) {
        TestSupport::TempDir dir;
        const std::filesystem::path png = dir.Path() / "shot.png";
        const std::string command = "XDG_DATA_HOME=" + (dir.Path() / "data").string() +
                                    " XDG_CACHE_HOME=" + (dir.Path() / "cache").string() + " timeout 60 " +
                                    DORIX_SHOT_BINARY + " --scene " + scene +
                                    " --frames 6 --size 108x192 --out " + png.string() + " >/dev/null 2>&1";
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << scene;
        EXPECT_EQ(PngSize(png), (std::array<std::uint32_t, 2>{108, 192})) << scene;
        EXPECT_TRUE(EmptyOrMissing(dir.Path() / "data" / "dorix")) << scene;
        EXPECT_TRUE(EmptyOrMissing(dir.Path() / "cache" / "dorix")) << scene;
    }
}

} // namespace
