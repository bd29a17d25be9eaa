#pragma once

// A failed adventure level on the gameplay screen: the game-over panel with the life it cost.
// Registered when the program starts.
//
//   dorix-shot --scene Shots/LifeLost --frames 90 --out docs/gameplay-life-lost.png
class LifeLostShot {
public:
    static constexpr const char* SCENE = "Shots/LifeLost";

    static void Register();

    LifeLostShot() = delete;
};
