/*
 * Builds a single showcase screen of the UI toolkit in code: shapes, text in two scripts, buttons
 * in three states, switches, a masked scroll list and a grid of dice. Small helpers stack up, with
 * Place setting the rectangle, Shape and Label adding a graphic to it, and the button, switch, row
 * and die builders combining those. BuildShowcase lays the sections out from top to bottom with a
 * running y. Register stores it as a template, which the scene then instantiates under its canvas.
 */
#include "tools/dorix-shot/UIDemo.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/ui/BidiText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <array>
#include <string>

using namespace Engine;

namespace {

// A palette in the spirit of a bright casual game: deep blue sky, warm accents, white cards.
constexpr ColorF SKY_TOP = ColorF::FromRgba(0x4f7cf7ff);
constexpr ColorF SKY_BOTTOM = ColorF::FromRgba(0x7b4fe0ff);
constexpr ColorF CARD = ColorF::FromRgba(0xfdfbf7ff);
// The last byte is the alpha: 0x55 is 85 of 255, about a third, so the sky still shows through the
// card's shadow.
constexpr ColorF CARD_SHADOW = ColorF::FromRgba(0x1d124a55);
constexpr ColorF INK = ColorF::FromRgba(0x2a2f4fff);
constexpr ColorF SOFT_INK = ColorF::FromRgba(0x6b7090ff);
constexpr ColorF SECTION = ColorF::FromRgba(0x9aa0bcff);
constexpr ColorF WELL = ColorF::FromRgba(0xeef0f8ff);
constexpr ColorF RIBBON = ColorF::FromRgba(0xff8a3dff);
constexpr ColorF RIBBON_DARK = ColorF::FromRgba(0xd9622000);
constexpr ColorF GREEN = ColorF::FromRgba(0x3ccf6eff);
constexpr ColorF GREEN_DARK = ColorF::FromRgba(0x24a04fff);
constexpr ColorF TRACK_OFF = ColorF::FromRgba(0xd5d8e6ff);
constexpr ColorF WHITE = ColorF::FromRgba(0xffffffff);

// Indexed from zero by the dice and by the list badges. Both wrap at six, so the seventh list row
// has the first colour again.
constexpr std::array<ColorF, 6> DICE = {
    ColorF::FromRgba(0xff5c6cff), ColorF::FromRgba(0xffa53dff), ColorF::FromRgba(0xffd23fff),
    ColorF::FromRgba(0x3ccf6eff), ColorF::FromRgba(0x3fa9f5ff), ColorF::FromRgba(0x9b6cf0ff),
};

// Pips on a 3 x 3 grid for each face.
constexpr std::array<std::array<int, 9>, 6> FACES = {{
    {0, 0, 0, 0, 1, 0, 0, 0, 0},
    {1, 0, 0, 0, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 1, 0, 0, 0, 1},
    {1, 0, 1, 0, 0, 0, 1, 0, 1},
    {1, 0, 1, 0, 1, 0, 1, 0, 1},
    {1, 0, 1, 1, 0, 1, 1, 0, 1},
}};

// A rectangle at (x, y) from its parent's upper-left corner (y down), w x h.
RectTransform* Place(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
    RectTransform* rect = RectTransform::Create(name, parent);
    // Both anchors sit on the parent's upper-left corner, so the size delta is the real size and
    // the rectangle doesn't stretch with its parent. Positions grow upwards there, hence the
    // minus: y = 120 is stored as -120.
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetAnchoredPosition({x, -y});
    rect->SetSizeDelta({w, h});
    return rect;
}

// A radius of half the height gives round ends, and on a square a full circle. Shapes ignore the
// pointer from the start, so decoration can't take presses meant for a control; callers that need
// input switch the raycast target back on.
Image* Shape(const std::string& name, GameObject* parent, float x, float y, float w, float h, ColorF color,
             float radius = 0.0f) {
    Image* image = Place(name, parent, x, y, w, h)->GetGameObject()->AddComponent<Image>();
    image->SetColor(color);
    image->SetCornerRadius(radius);
    image->SetRaycastTarget(false);
    return image;
}

// The text is placed inside the given box by the two alignments, by default left and centred in
// height. Like shapes, labels let the pointer through, so a caption doesn't block the button under
// it.
Text* Label(const std::string& name, GameObject* parent, float x, float y, float w, float h,
            std::string_view text, int size, ColorF color, FontFace face = FontFace::Regular,
            HorizontalAlign align = HorizontalAlign::Left, VerticalAlign vertical = VerticalAlign::Middle) {
    Text* label = Place(name, parent, x, y, w, h)->GetGameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetFontFace(face);
    label->SetAlignment(align, vertical);
    label->SetRaycastTarget(false);
    return label;
}

// A stepped vertical gradient, fine enough that no step shows.
void Sky(GameObject* parent) {
    constexpr int BANDS = 96;
    RectTransform* sky = RectTransform::Create("Sky", parent);
    sky->Stretch();
    for (int i = 0; i < BANDS; ++i) {
        RectTransform* band = RectTransform::Create("Band", sky->GetGameObject());
        // Each band covers 1/96 of the height by its anchors, counted from the top: band 0 runs
        // from 95/96 up to 1. The sky therefore fits a canvas of any height.
        band->SetAnchors({0, 1.0f - static_cast<float>(i + 1) / BANDS},
                         {1, 1.0f - static_cast<float>(i) / BANDS});
        band->SetSizeDelta({0, 1}); // overlap by a pixel: no seams
        Image* image = band->GetGameObject()->AddComponent<Image>();
        // Dividing by BANDS - 1 makes the last band, 95/95, land exactly on SKY_BOTTOM.
        image->SetColor(ColorF::Lerp(SKY_TOP, SKY_BOTTOM, static_cast<float>(i) / (BANDS - 1)));
        image->SetRaycastTarget(false);
    }
    // Soft light blobs for depth.
    Shape("Glow", sky->GetGameObject(), -160, -120, 620, 620, WHITE.WithAlpha(0.07f), 310);
    Shape("Glow", sky->GetGameObject(), 700, 1500, 560, 560, WHITE.WithAlpha(0.06f), 280);
}

// The face must be 1 to 6, as face - 1 picks the row in FACES. Every measure is a share of size,
// so a die keeps its look at any scale. Its position is left to the parent's layout group.
void Die(GameObject* parent, const std::string& name, int face, ColorF body, float size) {
    RectTransform* tile = RectTransform::Create(name, parent);
    tile->SetSizeDelta({size, size});
    Image* image = tile->GetGameObject()->AddComponent<Image>();
    image->SetColor(body);
    image->SetCornerRadius(size * 0.22f);
    image->SetShadow(ColorF::Lerp(body, INK, 0.35f), {0, -8});
    // A light top edge for a rounded, toy-like look.
    Shape("Shine", tile->GetGameObject(), size * 0.14f, size * 0.05f, size * 0.72f, size * 0.09f,
          WHITE.WithAlpha(0.3f), size * 0.045f);
    // Pip centres lie at one, two and three quarters of the side. At size 150 the step is 37.5 and
    // a pip is 28.5 wide, so cell 5 (column 2, row 1) has its centre at (112.5, 75) and its corner
    // at (98.25, 60.75).
    const float step = size / 4.0f;
    const float pip = size * 0.19f;
    for (int i = 0; i < 9; ++i) {
        if (FACES[static_cast<size_t>(face - 1)][static_cast<size_t>(i)] != 0) {
            const float cx = step * static_cast<float>(1 + i % 3);
            const float cy = step * static_cast<float>(1 + i / 3);
            Shape("Pip", tile->GetGameObject(), cx - pip / 2, cy - pip / 2, pip, pip, WHITE, pip / 2);
        }
    }
}

// A chunky pill button: a darker base under the face gives it depth.
Button* PillButton(GameObject* parent, const std::string& name, float x, float y, float w, float h,
                   std::string_view caption) {
    Image* face = Shape(name, parent, x, y, w, h, GREEN, h / 2);
    // Shape turned this off; the button needs its face to receive the pointer.
    face->SetRaycastTarget(true);
    face->SetShadow(GREEN_DARK, {0, -10});
    Button* button = face->GetGameObject()->AddComponent<Button>();
    Selectable::ColorBlock colors;
    colors.pressed = {0.8f, 0.86f, 0.82f, 1.0f};
    // Greyed out: the face takes a grey that the tint keeps (see the locked button below).
    colors.disabled = {1.0f, 1.0f, 1.0f, 1.0f};
    button->SetColors(colors);
    // The box is 6 shorter than the face, which lifts the caption by 3: at height 110 its middle
    // is at 52 instead of 55.
    Text* label = Label("Label", face->GetGameObject(), 0, 0, w, h - 6, caption, 38, WHITE, FontFace::Bold,
                        HorizontalAlign::Center);
    label->SetShadow(GREEN_DARK.WithAlpha(0.6f), {0, -3});
    return button;
}

// A switch: a track with a knob, shown on or off.
void Switch(GameObject* parent, float x, float y, std::string_view caption, bool on) {
    RectTransform* row = Place("Setting", parent, x, y, 420, 90);
    Label("Caption", row->GetGameObject(), 0, 0, 250, 90, caption, 38, INK);
    Image* track = Shape("Track", row->GetGameObject(), 250, 12, 132, 66, TRACK_OFF, 33);
    track->SetRaycastTarget(true);
    Image* tint = Shape("OnTrack", track->GetGameObject(), 0, 0, 132, 66, GREEN, 33);
    // The knob starts in the off position, 6 in from the left. On is the mirror of that: 132 - 54
    // - 6 = 72.
    Image* knob = Shape("Knob", track->GetGameObject(), 6, 6, 54, 54, WHITE, 27);
    knob->SetShadow(ColorF::FromRgba(0x00000030), {0, -3});
    Toggle* toggle = track->GetGameObject()->AddComponent<Toggle>();
    toggle->SetGraphic(tint);
    RectTransform* knobRect = knob->GetRectTransform();
    // Added before SetIsOn, so the listener is in place when the first value is set. It writes the
    // anchored position itself, without Place, so the 6 down from the top has to be given as -6.
    toggle->OnValueChanged().AddListener([knobRect](bool value) {
        knobRect->SetAnchoredPosition({value ? 72.0f : 6.0f, -6.0f});
    });
    toggle->SetIsOn(on);
}

// The row fixes only its height of 112; its width comes from the list's layout group. Names and
// colours wrap around their tables, and the figures are made from the index: row 1 shows a best of
// 1570 and 4 lines.
void ListRow(GameObject* parent, int index) {
    static constexpr std::array<const char*, 8> NAMES = {"Morning Roll", "Pair Up",      "Lucky Sevens",
                                                         "Tray Juggler", "Corner Trick", "Ten Again",
                                                         "Full Board",   "Night Owl"};
    RectTransform* row = RectTransform::Create("Row", parent);
    row->SetSizeDelta({0, 112});
    Image* card = row->GetGameObject()->AddComponent<Image>();
    card->SetColor(WHITE);
    card->SetCornerRadius(28);
    card->SetShadow(ColorF::FromRgba(0x2a2f4f14), {0, -4});
    const ColorF color = DICE[static_cast<size_t>(index) % DICE.size()];
    Image* badge = Shape("Badge", row->GetGameObject(), 20, 18, 76, 76, color, 24);
    Label("Number", badge->GetGameObject(), 0, 0, 76, 76, std::to_string(index + 1), 36, WHITE,
          FontFace::Bold, HorizontalAlign::Center);
    Label("Name", row->GetGameObject(), 120, 14, 400, 48, NAMES[static_cast<size_t>(index) % NAMES.size()],
          34, INK, FontFace::Bold);
    Label("Detail", row->GetGameObject(), 120, 60, 400, 40,
          "Best " + std::to_string(1200 + index * 370) + "  \xc2\xb7  " + std::to_string(3 + index % 3) +
              " lines",
          27, SOFT_INK);
    // Stars earned, out of three.
    for (int star = 0; star < 3; ++star) {
        // Rows go through three, two and one star in turn: index 2 gives 3 - 2 = 1, so only star 0
        // is gold.
        const bool earned = star < 3 - index % 3;
        Label("Star", row->GetGameObject(), 640 + star * 52.0f, 30, 52, 52, "\xe2\x98\x85", 44,
              earned ? ColorF::FromRgba(0xffc21aff) : TRACK_OFF, FontFace::Regular, HorizontalAlign::Center);
    }
}

// The root has no parent here; the template's user puts it under a canvas. Sizes are fixed units,
// and only the sky stretches.
GameObject* BuildShowcase() {
    RectTransform* root = RectTransform::Create("UIShowcase");
    root->Stretch();
    GameObject* screen = root->GetGameObject();
    Sky(screen);

    // The card.
    Image* card = Shape("Panel", screen, 56, 150, 968, 1730, CARD, 56);
    card->SetShadow(CARD_SHADOW, {0, -16});
    card->SetRaycastTarget(true);
    GameObject* panel = card->GetGameObject();

    // Title on a ribbon that rides over the card's top edge.
    Image* ribbon = Shape("Ribbon", screen, 190, 92, 700, 120, RIBBON, 60);
    ribbon->SetShadow(ColorF::FromRgba(0xc4551cff), {0, -10});
    (void)RIBBON_DARK;
    Text* title = Label("Title", ribbon->GetGameObject(), 0, 0, 700, 112, "Dice Workshop", 62, WHITE,
                        FontFace::Bold, HorizontalAlign::Center);
    title->SetShadow(ColorF::FromRgba(0xa8430fcc), {0, -4});

    // The top of the next section, measured inside the card. Each step adds the section's height
    // and its gap, so changing one moves all that follows. The dice grid starts at 1374 and ends
    // at 1704, within the card's 1730.
    float y = 120;
    Text* paragraph =
        Label("Paragraph", panel, 64, y, 840, 200,
              "Drag a die, a pair or a trio from the tray onto the board. A row or a column that adds up "
              "to exactly <color=#ff8a3d>ten</color> clears and scores. Plan ahead: the round ends "
              "when nothing in the tray fits.",
              34, SOFT_INK, FontFace::Regular, HorizontalAlign::Center, VerticalAlign::Top);
    paragraph->SetLineSpacing(1.15f);
    y += 200;

    // The same hint in Arabic, shaped and drawn right to left.
    Image* arabicWell = Shape("ArabicWell", panel, 64, y, 840, 84, WELL, 42);
    Text* arabic = Label(
        "Arabic", arabicWell->GetGameObject(), 36, 0, 768, 84,
        BidiText::ToVisual("\xd8\xa7\xd8\xb3\xd8\xad\xd8\xa8 \xd8\xa7\xd9\x84\xd9\x86\xd8\xb1\xd8\xaf "
                           "\xd8\xa5\xd9\x84\xd9\x89 \xd8\xa7\xd9\x84\xd9\x84\xd9\x88\xd8\xad\xd8\xa9 "
                           "\xd9\x88\xd8\xa7\xd8\xac\xd9\x85\xd8\xb9 \xd8\xb9\xd8\xb4\xd8\xb1\xd8\xa9!"),
        36, INK, FontFace::Regular, HorizontalAlign::Left);
    arabic->SetRightToLeft(true);
    Label("Tag", arabicWell->GetGameObject(), 36, 0, 200, 84, "AR", 28, SECTION, FontFace::Bold);
    y += 124;

    Label("ButtonsHeading", panel, 64, y, 840, 40, "BUTTONS", 26, SECTION, FontFace::Bold);
    y += 56;
    PillButton(panel, "Normal", 64, y, 260, 110, "Play");
    Button* pressed = PillButton(panel, "Pressed", 354, y, 260, 110, "Play");
    PointerEventData press;
    // No matching release is sent, so the button is still pressed when the picture is taken.
    pressed->OnPointerEvent(PointerEventType::DOWN, press); // held down, as a finger would
    Button* locked = PillButton(panel, "Disabled", 644, y, 260, 110, "Locked");
    locked->SetInteractable(false);
    // The button's colours don't grey it, so the face, its shadow and the caption are recoloured
    // by hand. The caption is found by the name PillButton gives it, "Label", and must keep that
    // name.
    if (auto* face = locked->GetComponent<Image>()) {
        face->SetColor(TRACK_OFF);
        face->SetShadow(ColorF::FromRgba(0xaeb3c8ff), {0, -10});
        Text* caption = locked->GetGameObject()->FindChild("Label")->GetComponent<Text>();
        caption->SetColor(ColorF::FromRgba(0x8a90acff));
        caption->SetShadow(ColorF::FromRgba(0xffffff00), {0, 0});
    }
    y += 126;
    const char* states[] = {"normal", "pressed", "disabled"};
    // The 290 step matches the buttons above, at 64, 354 and 644, so each caption stands under its
    // own button.
    for (int i = 0; i < 3; ++i) {
        Label("State", panel, 64 + 290.0f * static_cast<float>(i), y, 260, 34, states[i], 26, SECTION,
              FontFace::Regular, HorizontalAlign::Center);
    }
    y += 64;

    Label("SettingsHeading", panel, 64, y, 840, 40, "SETTINGS", 26, SECTION, FontFace::Bold);
    y += 44;
    Switch(panel, 64, y, "Music", true);
    Switch(panel, 504, y, "Vibration", false);
    y += 120;

    // A scroll list of levels. The mask sits a little inside the rounded well, so rows cut off at
    // its edges never reach the corners; a fade at the bottom shows there is more.
    Label("ListHeading", panel, 64, y, 840, 40, "LEVELS", 26, SECTION, FontFace::Bold);
    y += 48;
    Image* well = Shape("ListWell", panel, 64, y, 840, 380, WELL, 36);
    well->SetRaycastTarget(true);
    auto* scroll = well->GetGameObject()->AddComponent<ScrollView>();
    scroll->SetHorizontal(false);
    RectTransform* viewport = RectTransform::Create("Viewport", well->GetGameObject());
    viewport->Stretch();
    // The insets leave a viewport of 824 by 352 inside the 840 by 380 well. The fade below uses
    // these two numbers, so they have to change together.
    viewport->SetOffsetMin({8, 14});
    viewport->SetOffsetMax({-8, -14});
    viewport->GetGameObject()->AddComponent<Mask>();
    scroll->SetViewport(viewport);
    RectTransform* content = RectTransform::Create("Content", viewport->GetGameObject());
    // Anchored along the viewport's top edge with the pivot there too, so the content takes the
    // full width and grows downwards as the fitter sets its height.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 0});
    auto* list = content->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    list->SetPadding({10, 10, 6, 10});
    list->SetSpacing(14);
    list->SetChildControlWidth(true);
    list->SetChildForceExpandWidth(true);
    content->GetGameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(
        ContentSizeFitter::FitMode::PREFERRED_SIZE);
    // Eight rows of 112 and seven gaps of 14 come to 994 before padding, far more than the 352 in
    // view, so the list can really scroll.
    for (int i = 0; i < 8; ++i) {
        ListRow(content->GetGameObject(), i);
    }
    scroll->SetContent(content);
    constexpr int FADE_STEPS = 16;
    // Sixteen strips of 4 cover the lowest 64 of the viewport, from 288 to 352. The squared alpha
    // starts at 1/256 and reaches 1 at the bottom edge. They hang on the viewport and not on the
    // content, so they stay put while the rows move.
    for (int i = 0; i < FADE_STEPS; ++i) {
        const float t = static_cast<float>(i + 1) / FADE_STEPS;
        Shape("Fade", viewport->GetGameObject(), 0, 352 - 4.0f * static_cast<float>(FADE_STEPS - i), 824, 4,
              WELL.WithAlpha(t * t));
    }
    // Where the list stands, as a thin bar on the right.
    Shape("ScrollBar", well->GetGameObject(), 820, 26, 8, 120, SECTION.WithAlpha(0.55f), 4);
    y += 420;

    Label("DiceHeading", panel, 64, y, 840, 40, "DICE", 26, SECTION, FontFace::Bold);
    y += 52;
    RectTransform* grid = Place("Dice", panel, 64, y, 840, 330);
    auto* cells = grid->GetGameObject()->AddComponent<GridLayoutGroup>();
    // Five cells of 150 with four gaps of 22 take 838 of the 840 width, and two rows with a gap of
    // 26 take 326 of the 330 height.
    cells->SetCellSize({150, 150});
    cells->SetSpacing({22, 26});
    cells->SetConstraint(GridLayoutGroup::Constraint::FIXED_COLUMN_COUNT);
    cells->SetConstraintCount(5);
    cells->SetChildAlignment(LayoutGroup::Alignment::UPPER_CENTER);
    for (int i = 0; i < 10; ++i) {
        // Faces run 1 to 6 and then 1 to 4. Since 5 and 6 share no factor, i * 5 % 6 visits all
        // six colours, in the order 0, 5, 4, 3, 2, 1, and a repeated face gets the same colour
        // again.
        Die(grid->GetGameObject(), "Die", i % 6 + 1, DICE[static_cast<size_t>((i * 5) % 6)], 150);
    }
    return screen;
}

} // namespace

void UIDemo::Register() {
    // The scene finds the showcase by this same path, so the template must be registered by the
    // time the scene is built.
    Resources::RegisterTemplate(TEMPLATE_PATH, [] { return BuildShowcase(); });
    SceneManager::RegisterScene(SCENE_NAME, [] {
        GameObject* canvas = RectTransform::Create("Canvas")->GetGameObject();
        canvas->AddComponent<Canvas>();
        Resources::Instantiate(TEMPLATE_PATH, canvas);
    });
}
