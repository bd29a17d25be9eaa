#pragma once

// The board of an adventure level with every kind of special cell and some dice on it. Registered
// when the program starts.
//
//   dorix-shot --scene Shots/SpecialCells --frames 30 --out docs/board-special-cells.png
class BoardShots {
public:
    static constexpr const char* SPECIAL_CELLS = "Shots/SpecialCells";

    static void Register();

    BoardShots() = delete;
};
