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
    // How the die is drawn (see economy/DiceSkinArt.h): the body's outline, its corners, and what
    // marks the value on a face.
    enum class FaceShape { ROUNDED, ROUND, SQUARE, SOFT };
    enum class PipStyle { ROUND, SQUARE, RING, NUMERAL, GLYPH };
    FaceShape faceShape = FaceShape::ROUNDED;
    PipStyle pipStyle = PipStyle::ROUND;
    // The text each pip shows when the style is GLYPH.
    std::string pipGlyph;
    // Alpha 0: no outline.
    Engine::ColorF outlineColour = Engine::ColorF::FromRgba(0x00000000);
    // A soft light across the top of the face.
    bool gloss = false;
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
