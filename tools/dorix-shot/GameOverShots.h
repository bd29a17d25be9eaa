#pragma once

// The end of an endless game on the gameplay screen: the offer to play on, and the game-over panel
// with its offers. Registered when the program starts.
//
//   dorix-shot --scene Shots/OutOfMoves --frames 150 --out docs/gameplay-out-of-moves.png
//   dorix-shot --scene Shots/GameOverWidgets --frames 60 --out docs/gameplay-game-over-widgets.png
//   dorix-shot --scene Shots/UndoConfirmation --frames 40 --out docs/undo-confirmation.png (and .ar)
class GameOverShots {
public:
    // Out of moves with a video to continue: the countdown button running.
    static constexpr const char* OUT_OF_MOVES = "Shots/OutOfMoves";
    // No thanks pressed: the panel with the double-coins offer and the seasonal doubling.
    static constexpr const char* GAME_OVER_WIDGETS = "Shots/GameOverWidgets";
    // The first undo paid with a video asks first.
    static constexpr const char* UNDO_CONFIRMATION = "Shots/UndoConfirmation";
    static constexpr const char* UNDO_CONFIRMATION_AR = "Shots/UndoConfirmation.ar";

    static void Register();

    GameOverShots() = delete;
};
