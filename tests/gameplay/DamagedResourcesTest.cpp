/*
 * Checks that the game starts and plays a turn when one of its resource files cannot be decoded.
 * For each file the test forks a child, which damages a copy of the resources, points the engine
 * at it, boots, and inspects the log, the board and the tray. The child's exit code carries the
 * result back: 0 for success, otherwise the number of the check that failed.
 */
#include "engine/Resources.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "tests/gameplay/PlayFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using GameplayTest::PlayFixture;

// Boots in a child process: the built-in settings are read once per process.
class DamagedResources : public PlayFixture {
protected:
    // Left empty so that the base fixture does not start the game in the parent. The child calls
    // StartGame itself, after the damaged resources are in place.
    void SetUp() override {}

    // 0 when the game, with that file of a copy of the resources damaged, says so once and plays a turn.
    int PlayWithDamaged(const std::string& file) {
        // The damage is done in a temporary copy, so the real resources stay whole for the next
        // child and for other tests.
        TestSupport::TempDir copy;
        std::filesystem::copy(Engine::Resources::GetRoot(), copy.Path(),
                              std::filesystem::copy_options::recursive);
        // The file is still there but its JSON stops in the middle of a string, so reading works
        // and decoding fails.
        std::ofstream(copy.Path() / file, std::ios::trunc) << "{\"themes\": [{\"name\": \"Nor";
        Engine::Resources::SetRoot(copy.Path());
        // Each child starts from no saved data: the one before it left a game to continue.
        for (const auto& entry : std::filesystem::directory_iterator(m_game.DataDir())) {
            std::filesystem::remove_all(entry.path());
        }
        // The capture has to exist before StartGame, because the file is reported while the game
        // loads.
        LogCapture log;
        StartGame();
        const auto fail = [&log](int code, const char* what) {
            std::fprintf(stderr, "%s\n", what);
            for (const std::string& line : log.Errors()) {
                std::fprintf(stderr, "  error: %s\n", line.c_str());
            }
            return code;
        };
        if (log.CountReported(file) != 1) {
            return fail(1, "the damaged file is not reported exactly once by its name");
        }
        // One report names the file, so a total of one means that nothing else was logged as an
        // error or a warning.
        if (log.Errors().size() + log.Warnings().size() != 1) {
            return fail(2, "more was reported than the damaged file");
        }
        if (Grid().GetGridWidth() != 5 || Grid().GetGridPiece(4, 4) == nullptr) {
            return fail(3, "no board");
        }
        if (Tray().GetDiceGroups().size() != 3) {
            return fail(4, "no pieces");
        }
        // An empty board leaves the single die free to go in the centre, with no neighbour to act
        // on.
        Layout({".....", ".....", ".....", ".....", "....."});
        Drop(*Offer({Single(3)})[0], 2, 2);
        if (m_turnsComplete != 1 || Cell(2, 2).GetDice() == nullptr) {
            return fail(5, "the turn did not end");
        }
        m_game.Shutdown();
        return 0;
    }
};

TEST_F(DamagedResources, AShippedFileThatDoesNotDecodeIsReportedOnceAndTheBuiltInOneIsPlayed) {
    for (const char* file : {"themes/themes.json", "skins/dice_skins.json", "Configs/tarvo_cache.json"}) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child leaves through _exit, which skips the exit handlers and buffers it
            // inherited from the parent and keeps it from going on with the remaining tests.
            _exit(PlayWithDamaged(file));
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child killed by a signal fails here too, since WIFEXITED is then false.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << file << ": status " << status;
    }
}

} // namespace
