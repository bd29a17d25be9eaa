#pragma once

// Gives experience for each finished game: its final score, times the settings' XP modifier when one
// is set. Without it nothing in the game gives XP and the bar never moves.
class XPGameRewards {
public:
    // The XP a game of that score earns; never negative.
    static int XPForScore(int score, float xpModifier);

    // Idempotent.
    static void Install();
    static void Uninstall();

    XPGameRewards() = delete;
};
