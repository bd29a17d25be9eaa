#include "app/Game.h"
#include "engine/Application.h"
#include "engine/Random.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GameplayScreen.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace {

// The first tray a whole run of the game deals and the draw after it, as the executable runs it
// (headless, a few frames).
std::string FirstTray(std::optional<int> seed) {
    TestSupport::GameHarness world;     // a clean engine world and data folder, before and after
    Engine::Random::SetSource(nullptr); // the source as a new process has it
    std::string tray;
    const Engine::Application::StageId stage =
        Engine::Application::AddFrameStage(Engine::Application::FrameStage::DRAW, [&tray] {
            GameplayScreen* screen = GameplayScreen::GetCurrent();
            if (!tray.empty() || screen == nullptr || screen->GetTray() == nullptr) {
                return;
            }
            const std::vector<DiceGroup*> pieces = screen->GetTray()->GetDiceGroups();
            if (pieces.size() == static_cast<size_t>(DiceGroupTray::SLOT_COUNT)) {
                for (DiceGroup* piece : pieces) {
                    tray += piece->GetState().ToJson();
                }
                // A first run deals the tutorial's preset; the next draw shows how the source started.
                tray += std::to_string(Engine::Random::Range(0, 1 << 30));
            }
        });
    App::GameOptions options;
    options.dataDir = world.DataDir() / "data";
    options.headless = true;
    options.frames = 20;
    options.seed = seed;
    EXPECT_EQ(App::RunGame(options), 0);
    Engine::Application::RemoveFrameStage(stage);
    return tray;
}

TEST(SeedTest, FreshStartsDealDifferentTraysAndASeedReplaysOne) {
    std::set<std::string> unseeded;
    for (int run = 0; run < 3; ++run) {
        const std::string tray = FirstTray(std::nullopt);
        ASSERT_FALSE(tray.empty());
        unseeded.insert(tray);
    }
    // Three equal trays from three unseeded starts: the source was not seeded.
    EXPECT_GT(unseeded.size(), 1u);

    const std::string seeded = FirstTray(41);
    ASSERT_FALSE(seeded.empty());
    EXPECT_EQ(FirstTray(41), seeded);
}

TEST(SeedTest, TheSeedOptionIsReadAsAWholeNumber) {
    std::string error;
    EXPECT_EQ(App::ParseCommandLine({"--seed", "-7"}, error)->seed, -7);
    EXPECT_EQ(App::ParseCommandLine({"--seed", "2147483647"}, error)->seed, 2147483647);
    EXPECT_FALSE(App::ParseCommandLine({}, error)->seed.has_value());
    EXPECT_FALSE(App::ParseCommandLine({"--seed", "2147483648"}, error));
    EXPECT_NE(error.find("--seed"), std::string::npos);
}

} // namespace
