#pragma once

#include <functional>

// Scenes of the gameplay screen as a player meets it, each on an endless board set up move by move.
// Registered when the program starts.
//
//   dorix-shot --scene Shots/Playing --frames 14 --out docs/gameplay-playing.png
//   dorix-shot --scene Shots/GameOver --frames 40 --out docs/gameplay-game-over.png
//   dorix-shot --scene Shots/Tutorial.en --frames 20 --out docs/tutorial-first-step-en.png (and .ar)
//   dorix-shot --scene Shots/Explainer.en --frames 20 --out docs/explainer-shifter-en.png (and .ar)
//   dorix-shot --scene Shots/LargeBoard --frames 20 --out docs/gameplay-board-6x6.png
//   dorix-shot --scene Shots/ShuffleReel --frames 12 --out docs/gameplay-shuffle-reel.png
//   dorix-shot --scene Shots/FirstShuffle.en --frames 40 --out docs/gameplay-first-shuffle.png (and .ar)
class GameplayShots {
public:
    // A game in progress: dice on the board, a score, and a piece carried from the tray.
    static constexpr const char* PLAYING = "Shots/Playing";
    // Frames after which the piece hangs over the board, still held.
    static constexpr int FRAMES_TO_DRAG = 14;
    // The game-over panel over a board near its end.
    static constexpr const char* GAME_OVER = "Shots/GameOver";
    // The first step of the first-time tutorial, on a fresh save.
    static constexpr const char* TUTORIAL_EN = "Shots/Tutorial.en";
    static constexpr const char* TUTORIAL_AR = "Shots/Tutorial.ar";
    // The explainer of a special cell, as a tap on one opens it.
    static constexpr const char* EXPLAINER_EN = "Shots/Explainer.en";
    static constexpr const char* EXPLAINER_AR = "Shots/Explainer.ar";
    // The first adventure level on a six-by-six board, fitted between the score and the tray.
    static constexpr const char* LARGE_BOARD = "Shots/LargeBoard";
    static constexpr int LARGE_BOARD_LEVEL = 10;
    // A coin shuffle of two pieces, its reel of filler trays halfway.
    static constexpr const char* SHUFFLE_REEL = "Shots/ShuffleReel";
    // The explainer the first shuffle paid with a video opens.
    static constexpr const char* FIRST_SHUFFLE_EN = "Shots/FirstShuffle.en";
    static constexpr const char* FIRST_SHUFFLE_AR = "Shots/FirstShuffle.ar";

    static void Register();
    // The playing moment under another name, with prepare run before the screen is built.
    static void RegisterPlaying(const char* scene, std::function<void()> prepare);

    GameplayShots() = delete;
};
