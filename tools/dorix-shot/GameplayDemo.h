#pragma once

// An endless board in the middle of a game with a piece being dragged over it: the board, its line
// totals, the score and the tray as the player sees them. Registered as the scene "GameplayDemo".
class GameplayDemo {
public:
    static constexpr const char* SCENE_NAME = "GameplayDemo";
    // Frames after which the piece hangs over the board, still held.
    static constexpr int FRAMES_TO_DRAG = 14;

    static void Register();

    GameplayDemo() = delete;
};
