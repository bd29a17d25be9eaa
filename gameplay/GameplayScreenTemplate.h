#pragma once

// The gameplay screen's template: the board panel with its score, tray and buttons, the pause panel
// with its confirmations, the out-of-moves banner and the game-over panel.
class GameplayScreenTemplate {
public:
    // Registers the screen under its screen name (the board's templates register it with theirs).
    static void Register();

    GameplayScreenTemplate() = delete;
};
