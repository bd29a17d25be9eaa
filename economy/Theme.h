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
    // The cells' corner radius, as a part of a cell's side.
    float cellRoundness = 0.16f;
    // The cosmetic item ("board" category) that equips this look; empty for the normal and expert
    // boards, which the game mode chooses.
    std::string itemID;
    bool isLocked = false;
    bool isExpert = false;
};
