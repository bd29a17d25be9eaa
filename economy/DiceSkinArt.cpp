/*
 * Builds a die out of nested widgets, with every measure a fraction of its side so that the
 * picture scales as a whole. BuildDie and BuildPreview both start in BuildBody, which makes the
 * base, the body, the optional gloss and an empty table of faces. They then create face objects,
 * have AddMarks put the value on them and store them in the table by value. AddMarks also appends
 * each mark it makes to Parts::pips, which lets a caller recolour the marks later without
 * searching the widgets.
 */
#include "economy/DiceSkinArt.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/WidgetKit.h"

#include <algorithm>
#include <string>

namespace {

using namespace WidgetKit;

// Black at 46/255 opacity, about 18 percent; used under numerals and solid pips, not under rings
// or glyphs.
constexpr ColorF MARK_SHADOW = ColorF::FromRgba(0x0000002E);

// The radius as a share of the side: 0.5 gives a full circle. ROUNDED leaves the switch and shares
// the final 0.2 with any value outside the enum, so a side of 100 gets a radius of 20.
float Radius(ShopDiceSkin::FaceShape shape) {
    switch (shape) {
    case ShopDiceSkin::FaceShape::ROUND:
        return 0.5f;
    case ShopDiceSkin::FaceShape::SQUARE:
        return 0.07f;
    case ShopDiceSkin::FaceShape::SOFT:
        return 0.32f;
    case ShopDiceSkin::FaceShape::ROUNDED:
        break;
    }
    return 0.2f;
}

// Round bodies have less room in their corners, so their pips draw closer together.
float PipStep(const ShopDiceSkin& skin, float size) {
    // The distance between the centres of neighbouring pips, not the gap between their edges.
    return size * WidgetKit::PIP_STEP * (skin.faceShape == ShopDiceSkin::FaceShape::ROUND ? 0.88f : 1.0f);
}

// Appends to made without clearing it, so BuildDie can gather the marks of all its faces in one
// list. A value of zero or less adds nothing.
void AddMarks(Engine::GameObject* face, int value, float size, const ShopDiceSkin& skin, ColorF colour,
              std::vector<Engine::Graphic*>& made) {
    if (value <= 0) {
        return;
    }
    // A numeral is one text in place of the grid, so it returns before the cells are looked up.
    // The font size is cut to a whole number: a size of 90 gives 50.4 and so 50.
    if (skin.pipStyle == ShopDiceSkin::PipStyle::NUMERAL) {
        Engine::Text* number = Label(Fill("Numeral", face), Caption::Plain(std::to_string(value)),
                                     {static_cast<int>(size * 0.56f), colour, Engine::FontFace::Bold});
        number->SetShadow(MARK_SHADOW, {0.0f, -size / 60.0f});
        made.push_back(number);
        return;
    }
    const std::array<bool, 9>& cells = PipCells(value);
    const float pip = size * PIP_SIZE;
    const float step = PipStep(skin, size);
    for (int i = 0; i < 9; ++i) {
        if (!cells[static_cast<std::size_t>(i)]) {
            continue;
        }
        // Cells run row by row from the top left, with y pointing up. Cell 0 lands at (-step,
        // step), cell 4 in the centre, cell 5 at (step, 0) and cell 8 at (step, -step).
        const Vector2 at{static_cast<float>(i % 3 - 1) * step, static_cast<float>(1 - i / 3) * step};
        switch (skin.pipStyle) {
        case ShopDiceSkin::PipStyle::GLYPH: {
            // The box is a little larger than the font size, 1.5 against 1.35 pips. A skin that
            // names no glyph gets a star.
            Engine::Text* glyph = Label(Rect("Pip", face, {{pip * 1.5f, pip * 1.5f}, at}),
                                        Caption::Plain(skin.pipGlyph.empty() ? "\u2605" : skin.pipGlyph),
                                        {static_cast<int>(pip * 1.35f), colour, Engine::FontFace::Bold});
            made.push_back(glyph);
            break;
        }
        case ShopDiceSkin::PipStyle::RING: {
            // The fill is fully transparent and the outline carries the colour. The radius is half
            // the side, which makes the ring a circle.
            Engine::Image* ring = Paint(Rect("Pip", face, {{pip * 1.1f, pip * 1.1f}, at}),
                                        ColorF::FromRgba(0x00000000), pip * 0.55f);
            ring->SetOutline(pip * 0.28f, colour);
            made.push_back(ring);
            break;
        }
        case ShopDiceSkin::PipStyle::SQUARE:
        case ShopDiceSkin::PipStyle::ROUND:
        case ShopDiceSkin::PipStyle::NUMERAL: {
            // NUMERAL has already returned above, so only solid pips are drawn here: squares with
            // corners of 18 percent, or circles with a radius of half the pip.
            const bool square = skin.pipStyle == ShopDiceSkin::PipStyle::SQUARE;
            Engine::Image* image =
                Paint(Rect("Pip", face, {{pip, pip}, at}), colour, square ? pip * 0.18f : pip / 2);
            image->SetShadow(MARK_SHADOW, {0.0f, -size / 75.0f});
            made.push_back(image);
            break;
        }
        }
    }
}

// Base and body share one inset and one radius, so their outlines match. The radius comes from the
// inset side: a size of 100 leaves 92, and SOFT corners then measure 29.44.
DiceSkinArt::Parts BuildBody(Engine::GameObject* visual, float size, const ShopDiceSkin& skin, ColorF face,
                             ColorF base) {
    DiceSkinArt::Parts parts;
    const float inset = size * 0.04f;
    const float radius = DiceSkinArt::CornerRadius(skin.faceShape, size - 2 * inset);
    RectTransform* baseRect = Fill("Base", visual, inset);
    // Lowers the base by 5.3 percent of the size, so that a strip of it shows below the body as
    // the die's thickness.
    baseRect->SetAnchoredPosition({0.0f, -size * 0.053f});
    parts.base = Paint(baseRect, base, radius);
    parts.base->SetShadow(SOFT_SHADOW, {0.0f, -size * 0.04f});
    parts.body = Paint(Fill("Body", visual, inset), face, radius);
    // An outline colour with zero alpha means the skin has no outline.
    if (skin.outlineColour.a > 0.0f) {
        parts.body->SetOutline(size * 0.035f, skin.outlineColour);
    }
    if (skin.gloss) {
        // Over the upper part of the face, fading the colour below towards white.
        const float side = size - 2 * inset;
        // The light reaches from 0.16 to 0.44 of the side above the centre, just short of the top
        // edge at 0.5. Its radius is capped at half its own height.
        RectTransform* light = Rect("Gloss", visual, {{side * 0.8f, side * 0.28f}, {0.0f, side * 0.3f}});
        Paint(light, WHITE.WithAlpha(0.16f), std::min(radius, side * 0.14f));
    }
    // One slot for each value from 0 to 6. Callers index it by value up to MAX_PIPS, so the two
    // must change together.
    parts.faces.assign(7, nullptr);
    return parts;
}

} // namespace

float DiceSkinArt::CornerRadius(ShopDiceSkin::FaceShape shape, float size) {
    return size * Radius(shape);
}

// The match is exact and case-sensitive; any other text, an empty one included, means ROUNDED.
ShopDiceSkin::FaceShape DiceSkinArt::ParseFaceShape(std::string_view text) {
    if (text == "round") {
        return ShopDiceSkin::FaceShape::ROUND;
    }
    if (text == "square") {
        return ShopDiceSkin::FaceShape::SQUARE;
    }
    if (text == "soft") {
        return ShopDiceSkin::FaceShape::SOFT;
    }
    return ShopDiceSkin::FaceShape::ROUNDED;
}

// Works like ParseFaceShape, with ROUND for text it doesn't know.
ShopDiceSkin::PipStyle DiceSkinArt::ParsePipStyle(std::string_view text) {
    if (text == "square") {
        return ShopDiceSkin::PipStyle::SQUARE;
    }
    if (text == "ring") {
        return ShopDiceSkin::PipStyle::RING;
    }
    if (text == "numeral") {
        return ShopDiceSkin::PipStyle::NUMERAL;
    }
    if (text == "glyph") {
        return ShopDiceSkin::PipStyle::GLYPH;
    }
    return ShopDiceSkin::PipStyle::ROUND;
}

ColorF DiceSkinArt::Colour(const std::vector<ColorF>& colours, int index) {
    if (colours.empty()) {
        return WHITE;
    }
    // The empty list has to be handled first, as last would be -1 and the clamp's range invalid.
    // With three colours, index 7 gives the third and -1 the first.
    const int last = static_cast<int>(colours.size()) - 1;
    return colours[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

// The faces fill the same area and none is hidden here, so the caller has to choose which one
// shows.
DiceSkinArt::Parts DiceSkinArt::BuildDie(Engine::GameObject* visual, float size, const ShopDiceSkin& skin) {
    Parts parts = BuildBody(visual, size, skin, WHITE, WHITE);
    for (int value = 0; value <= MAX_PIPS; ++value) {
        RectTransform* face = Fill("Face" + std::to_string(value), visual, size * 0.04f);
        AddMarks(face->GetGameObject(), value, size, skin, WHITE, parts.pips);
        if (value == 0) {
            // The blank face: a faint ring, so it reads as a die that adds nothing.
            Engine::Image* ring = Paint(Rect("Ring", face->GetGameObject(), {{size * 0.3f, size * 0.3f}}),
                                        ColorF::FromRgba(0x00000000), size * 0.15f);
            // This ring stays out of parts.pips, so recolouring the pips leaves it faint white.
            ring->SetOutline(size / 30.0f, WHITE.WithAlpha(0.55f));
        }
        parts.faces[static_cast<std::size_t>(value)] = face->GetGameObject();
    }
    return parts;
}

DiceSkinArt::Parts DiceSkinArt::BuildPreview(Engine::GameObject* visual, float size, const ShopDiceSkin& skin,
                                             int value, int colourIndex) {
    const ColorF face = Colour(skin.primaryShapeColours, colourIndex);
    // Without secondary colours the base is the face colour moved 30 percent towards INK, which
    // keeps it darker than a light face.
    const ColorF base = skin.secondaryShapeColours.empty() ? ColorF::Lerp(face, INK, 0.3f)
                                                           : Colour(skin.secondaryShapeColours, colourIndex);
    Parts parts = BuildBody(visual, size, skin, face, base);
    // Clamped before the value names the face, draws the marks and indexes the table: 9 becomes 6
    // and -1 the blank face, which gets no ring here.
    value = std::clamp(value, 0, MAX_PIPS);
    RectTransform* faceRect = Fill("Face" + std::to_string(value), visual, size * 0.04f);
    AddMarks(faceRect->GetGameObject(), value, size, skin, skin.pipColour, parts.pips);
    parts.faces[static_cast<std::size_t>(value)] = faceRect->GetGameObject();
    return parts;
}
