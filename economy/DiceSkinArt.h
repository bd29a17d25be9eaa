#pragma once

#include "economy/ShopDiceSkin.h"
#include "engine/ui/ColorF.h"

#include <string_view>
#include <vector>

namespace Engine {
class GameObject;
class Graphic;
class Image;
} // namespace Engine

// Draws a die in a skin's look with the widget kit, so that no skin needs a picture: the body's
// corners and outline, a gloss, and the value as pips, squares, rings, a numeral or a glyph. The board's
// dice, the collection's cells and the unlock popup all draw through here.
class DiceSkinArt {
public:
    struct Parts {
        Engine::Image* base = nullptr;
        Engine::Image* body = nullptr;
        // Every mark of every face, tinted with the skin's pip colour.
        std::vector<Engine::Graphic*> pips;
        // By value, 0 (blank) to 6; the faces not built are null.
        std::vector<Engine::GameObject*> faces;
    };

    // The corner radius of a die of that side.
    static float CornerRadius(ShopDiceSkin::FaceShape shape, float size);
    static ShopDiceSkin::FaceShape ParseFaceShape(std::string_view text);
    static ShopDiceSkin::PipStyle ParsePipStyle(std::string_view text);

    // All faces 0 to 6 under visual (of side size), the body white: the die colours itself by its state.
    static Parts BuildDie(Engine::GameObject* visual, float size, const ShopDiceSkin& skin);
    // One face of value in the skin's colours of colourIndex (clamped to the skin's colours): the
    // collection's and the popup's picture of a skin.
    static Parts BuildPreview(Engine::GameObject* visual, float size, const ShopDiceSkin& skin, int value,
                              int colourIndex);
    // The skin's colour at index, clamped; white without colours.
    static Engine::ColorF Colour(const std::vector<Engine::ColorF>& colours, int index);

    DiceSkinArt() = delete;
};
