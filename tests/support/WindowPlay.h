#pragma once

#include "shell/ScreenID.h"
#include "tests/support/WindowGame.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

class DiceGroup;
class GameplayScreen;

namespace TestSupport {

// A player at the window: pieces carried from the tray onto the board with the X server's mouse, a
// game played to its end, and what the window shows saved as a picture.
class WindowPlay {
public:
    explicit WindowPlay(WindowGame& game) : m_game(game) {}

    // The piece carried so that its first die lands on [row][column]; true once the turn settled.
    bool Drop(DiceGroup& piece, int row, int column);
    // The piece carried so that it covers exactly these cells (row, column).
    bool DropCovering(DiceGroup& piece, std::vector<std::pair<int, int>> cells);
    // The piece of a tray slot, or none.
    static DiceGroup* PieceInSlot(int slot);
    // The best drop each turn until the game is over (explainers of new cells read on the way); false
    // when the game-over panel did not come.
    bool PlayToTheEnd(std::mt19937& random, int maxTurns = 120);
    // A few best drops; false when the tray had none or a turn hung.
    bool PlayTurns(std::mt19937& random, int turns);

    static bool GameOverShown();
    static bool IsIdle();

    // The screen on top of the stack, or NONE.
    static ScreenID TopScreen();
    // Frames until that screen is on top with no transition running.
    bool WaitForScreen(ScreenID id);

    // What the window shows, as a PNG; false when nothing could be read or written.
    static bool Shot(const std::filesystem::path& file);

private:
    WindowGame& m_game;
};

} // namespace TestSupport
