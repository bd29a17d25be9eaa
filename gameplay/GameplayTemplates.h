#pragma once

// The resource templates of the board: cells of each theme, line counters, the die, the piece, and
// the board with its score and tray as one panel.
class GameplayTemplates {
public:
    static constexpr const char* GRID_PIECE = "Prefabs/Gameplay/GridPiece";
    static constexpr const char* GRID_PIECE_EXPERT = "Prefabs/Gameplay/GridPieceExpert";
    static constexpr const char* COLUMN_COUNTER = "Prefabs/Gameplay/ColumnCounter";
    static constexpr const char* ROW_COUNTER = "Prefabs/Gameplay/RowCounter";
    static constexpr const char* ROUNDED_DICE = "Prefabs/Dice/RoundedDice";
    static constexpr const char* DICE_GROUP = "Prefabs/Gameplay/DiceGroup";
    static constexpr const char* GAME_BOARD = "Prefabs/Gameplay/GameBoard";
    static constexpr const char* SHUFFLE_TRAY = "Prefabs/Gameplay/ShuffleTray";

    static constexpr float CELL_SIZE = 150.0f;
    static constexpr float CELL_SPACING = 14.0f;
    // The size of a piece waiting in a tray that scales its pieces down.
    static constexpr float TRAY_SCALE = 0.72f;

    // Registers every template above (again after the resources were cleared), and the gameplay
    // screen that hosts the board.
    static void Register();

    GameplayTemplates() = delete;
};
