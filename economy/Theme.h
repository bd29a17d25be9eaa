#pragma once

#include "engine/ui/ColorF.h"
#include "gameplay/BubbleColours.h"

#include <string>

// One board look, authored as data.
class Theme {
public:
    std::string name;
    // The cell template of the board.
    std::string gridPrefab;
    BubbleColours scoreBubbleColours;
    std::string backgroundSprite;
    Engine::ColorF backgroundTint;
    // The cell templates draw with these.
    Engine::ColorF cellColour;
    Engine::ColorF cellShadowColour;
    Engine::ColorF boardColour;
    bool isLocked = false;
    bool isExpert = false;
};
