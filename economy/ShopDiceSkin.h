#pragma once

#include "engine/ui/ColorF.h"

#include <string>
#include <vector>

// The look of every die, one per skin, authored as data. The name equals the client id of the skin's
// catalogue product.
class ShopDiceSkin {
public:
    std::string name;
    std::string sprite;
    // Text id of the title; also the sub-key of the skin's old local unlock flag.
    std::string defaultTitle;
    // The die template; the colours below are applied to it by colour index (Dice::State::AsShapeType).
    std::string dicePrefab;
    std::vector<Engine::ColorF> primaryShapeColours;
    std::vector<Engine::ColorF> secondaryShapeColours;
    // The pips and the blank face's mark, drawn on the primary colour.
    Engine::ColorF pipColour;
    std::string url;
    std::vector<std::string> facebookData;
    int challengeCount = 0;
    int pointCount = 0;
    int starCount = 0;
    std::string unlockDescription;
    bool isRateUs = false;
    bool isExpert = false;
    bool isNoAds = false;
    bool isDefault = false;
    bool isFree = false;
    std::string adminIDKey;
};
