#pragma once

// The gameplay screen's template: the board panel with its score, tray and buttons, the pause panel
// with its confirmations, the out-of-moves banner and the game-over panel.
class GameplayScreenTemplate {
public:
    // A scene with the game-over panel of an endless game over its board, for screenshots.
    static constexpr const char* GAME_OVER_PREVIEW_SCENE = "Shots/GameOver";

    // Registers the screen under its screen name (the board's templates register it with theirs).
    static void Register();

    GameplayScreenTemplate() = delete;
};
