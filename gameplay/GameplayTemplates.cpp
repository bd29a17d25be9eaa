/*
 * Builds the gameplay objects in code, as trees of rectangles, images and texts with their
 * components already wired, and registers each builder under a template name. Small clip makers at
 * the top produce the animations, and AddAnimator makes them playable by name. The builders ask
 * ThemeManager for the current look while they run, and fall back to fixed colours when it has
 * none. The board builder joins the parts: it creates the score bar, grid, bomb and tray in that
 * order because each later part is handed earlier ones, and it instantiates its first tray through
 * the shuffle tray's template.
 */
#include "gameplay/GameplayTemplates.h"

#include "economy/DiceSkinArt.h"
#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Mask.h"
#include "gameplay/BlockerEffect.h"
#include "gameplay/BurnEffect.h"
#include "gameplay/CentreBomb.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/DiceGroupTrayShuffle.h"
#include "gameplay/GameplayScreenTemplate.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/RerollEffect.h"
#include "gameplay/ScoreBar.h"
#include "gameplay/ShifterEffect.h"
#include "gameplay/ShuffleTray.h"
#include "gameplay/TutorialTemplate.h"
#include "gameplay/WarpEffect.h"
#include "shell/UIAnimator.h"
#include "shell/WidgetKit.h"

#include <string>
#include <vector>

namespace {

using namespace WidgetKit;
using Engine::GameObject;
using Engine::Image;
using Engine::Text;

// The board's numbers: bold, on one line.
Text* Number(RectTransform* rect, int size, const ColorF& colour) {
    // The label starts empty, so a caller that wants something shown at once must set the text
    // itself, as Glyph and the score do.
    Text* text = Label(rect, Caption::Plain(""), {size, colour, Engine::FontFace::Bold});
    text->SetWrap(false);
    return text;
}

using Clip = std::shared_ptr<const Engine::AnimationClip>;
using Ease = Engine::AnimationCurve::Ease;

// The board's animations are short enough to live with their templates.
Clip Pulse(const char* name, const std::string& path, float peak, float length) {
    // Scales the object at the path from 1 to the peak at 45% of the length and back to 1, so it
    // ends at its resting size. With a length of 0.2 and a peak of 1.1, it reaches 1.1 at 0.09
    // seconds. A peak below 1 makes it dip instead. An empty path means the animated object
    // itself.
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    const Engine::AnimationCurve curve({{0.0f, 1.0f, 0.0f, 0.0f, Ease::EASE_OUT},
                                        {length * 0.45f, peak, 0.0f, 0.0f, Ease::EASE_IN_OUT},
                                        {length, 1.0f}});
    // Both axes share one curve, which keeps the object's proportions during the pulse.
    for (const auto channel :
         {Engine::AnimationClip::Channel::SCALE_X, Engine::AnimationClip::Channel::SCALE_Y}) {
        clip->tracks.push_back({path, channel, curve});
    }
    return clip;
}

// Takes the object's own colour from base to lit at 40% of the length and back to base. The clip
// ends on base, so base must be the colour the image was painted with, or the image is left in
// another one. There is no alpha track, so the lit colour's alpha has no effect.
Clip Flash(const char* name, const ColorF& base, const ColorF& lit, float length) {
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    const auto track = [&](Engine::AnimationClip::Channel channel, float from, float to) {
        clip->tracks.push_back({"", channel,
                                Engine::AnimationCurve({{0.0f, from, 0.0f, 0.0f, Ease::EASE_OUT},
                                                        {length * 0.4f, to, 0.0f, 0.0f, Ease::EASE_IN_OUT},
                                                        {length, from}})});
    };
    track(Engine::AnimationClip::Channel::COLOR_R, base.r, lit.r);
    track(Engine::AnimationClip::Channel::COLOR_G, base.g, lit.g);
    track(Engine::AnimationClip::Channel::COLOR_B, base.b, lit.b);
    return clip;
}

// Unlike Pulse, this clip ends at its second value and does not come back. Passing the same value
// twice gives a clip that simply holds that scale, which DiceGroup's resting states rely on.
Clip Scale(const char* name, float from, float to, float length) {
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    const Engine::AnimationCurve curve({{0.0f, from, 0.0f, 0.0f, Ease::EASE_OUT}, {length, to}});
    for (const auto channel :
         {Engine::AnimationClip::Channel::SCALE_X, Engine::AnimationClip::Channel::SCALE_Y}) {
        clip->tracks.push_back({"", channel, curve});
    }
    return clip;
}

// The animated object's own position along y, eased to a stop.
Clip Move(const char* name, float from, float to, float length) {
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->tracks.push_back(
        {"", Engine::AnimationClip::Channel::POSITION_Y,
         Engine::AnimationCurve({{0.0f, from, 0.0f, 0.0f, Ease::EASE_OUT}, {length, to}})});
    return clip;
}

// Adds the engine's animator first, because the UIAnimator is bound to it, then enters each clip
// in both under the clip's own name. The name constant given to a clip maker is therefore also the
// name that plays it. Paths in the clips are relative to this object.
UI::UIAnimator* AddAnimator(GameObject* object, const std::vector<Clip>& clips) {
    auto* animator = object->AddComponent<Engine::Animator>();
    auto* ui = object->AddComponent<UI::UIAnimator>();
    ui->SetAnimator(animator);
    for (const Clip& clip : clips) {
        animator->AddState(clip->name, clip);
        ui->AddState(clip->name);
    }
    return ui;
}

// Finds the theme for a cell template. The current theme is taken if it uses that template, then
// whichever theme the manager finds for it, then the current theme after all. A null template name
// goes straight to the last step. The result can be null, so callers keep fallback colours.
std::shared_ptr<Theme> ThemeFor(const char* gridPrefab) {
    ThemeManager* themes = ThemeManager::Instance();
    if (themes == nullptr) {
        return nullptr;
    }
    // Several looks share a cell template: the current one wins when it uses this template.
    if (auto current = themes->GetCurrentTheme();
        current && gridPrefab != nullptr && current->gridPrefab == gridPrefab) {
        return current;
    }
    if (gridPrefab != nullptr) {
        // Reached when the current theme uses another cell template: the cell then gets a look
        // that belongs to its own template.
        if (auto theme = themes->GetThemeFromGridPrefab(gridPrefab)) {
            return theme;
        }
    }
    return themes->GetCurrentTheme();
}

// The look of each special cell, drawn under the cell's die.
constexpr ColorF STONE = ColorF::FromRgba(0x59607AFF);
constexpr ColorF STONE_EDGE = ColorF::FromRgba(0x3B4158FF);
constexpr ColorF EMBER = ColorF::FromRgba(0xC8362BFF);
constexpr ColorF FLAME = ColorF::FromRgba(0xFF7A2EFF);
constexpr ColorF FLAME_CORE = ColorF::FromRgba(0xFFD25AFF);
constexpr ColorF REROLL = ColorF::FromRgba(0x1F9E93FF);
constexpr ColorF SHIFTER = ColorF::FromRgba(0x2F7FD6FF);
constexpr ColorF WARP = ColorF::FromRgba(0x7B3FC4FF);
constexpr ColorF WARP_RING = ColorF::FromRgba(0xD9B8FFFF);

void Glyph(Engine::GameObject* parent, const char* text, int size, const ColorF& colour) {
    Text* glyph = Number(Fill("Glyph", parent), size, colour);
    glyph->SetText(text);
    glyph->SetShadow(TEXT_SHADOW, {0.0f, -3.0f});
}

// Draws an effect's look into the cell's "Effect" child; BuildGridPiece hands this function to the
// cell as a callback. The child is found by name, so the two functions must agree on it. The first
// matching effect type decides the look, and an effect of a type not tested here draws nothing.
// Children are only added, none are removed, so the view should be empty beforehand.
void BuildEffectView(GridPiece& cell, const Effect& effect) {
    Engine::GameObject* root = cell.GetGameObject();
    Engine::GameObject* view = nullptr;
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        if (root->GetChild(i)->GetName() == "Effect") {
            view = root->GetChild(i);
        }
    }
    if (view == nullptr) {
        return;
    }
    constexpr float size = GameplayTemplates::CELL_SIZE;
    if (const auto* blocker = dynamic_cast<const BlockerEffect*>(&effect)) {
        // The darker edge colour is painted first and the smaller top over it, which leaves the
        // edge showing as a rim.
        Paint(Fill("Stone", view), STONE_EDGE, 24.0f);
        Paint(Fill("Top", view, 10.0f), STONE, 18.0f);
        // A blocker with a positive value shows it as a number; at zero or below it shows a plain
        // bar instead.
        if (blocker->GetValue() > 0) {
            Glyph(view, std::to_string(blocker->GetValue()).c_str(), 70, WHITE);
        } else {
            Paint(Rect("Bar", view, {{size * 0.5f, 14.0f}}), STONE_EDGE, 7.0f);
        }
    } else if (dynamic_cast<const BurnEffect*>(&effect) != nullptr) {
        Paint(Fill("Embers", view), EMBER, 24.0f);
        // The corner radius is half the side, 0.28 against 0.56 of the cell, which turns the
        // square into a circle. Tip and Core do the same, and Core comes last so that it lies over
        // the flame.
        Paint(Rect("Flame", view, {{size * 0.56f, size * 0.56f}, {0.0f, -6.0f}}), FLAME, size * 0.28f);
        Paint(Rect("Tip", view, {{size * 0.3f, size * 0.3f}, {0.0f, 24.0f}}), FLAME, size * 0.15f);
        Paint(Rect("Core", view, {{size * 0.28f, size * 0.28f}, {0.0f, -14.0f}}), FLAME_CORE, size * 0.14f);
    } else if (dynamic_cast<const RerollEffect*>(&effect) != nullptr) {
        Paint(Fill("Tint", view), REROLL, 24.0f);
        Glyph(view, "\u21BB", 96, WHITE);
    } else if (const auto* shifter = dynamic_cast<const ShifterEffect*>(&effect)) {
        Paint(Fill("Tint", view), SHIFTER, 24.0f);
        // The right-pointing arrow is the default, so every direction other than up, down and left
        // shows it.
        const char* arrow = "\u25B6";
        switch (shifter->GetDirection()) {
        case GridPiece::Direction::UP:
            arrow = "\u25B2";
            break;
        case GridPiece::Direction::DOWN:
            arrow = "\u25BC";
            break;
        case GridPiece::Direction::LEFT:
            arrow = "\u25C0";
            break;
        default:
            break;
        }
        Glyph(view, arrow, 84, WHITE.WithAlpha(0.9f));
    } else if (dynamic_cast<const WarpEffect*>(&effect) != nullptr) {
        Paint(Fill("Tint", view), WARP, 24.0f);
        for (const float ring : {0.78f, 0.52f, 0.26f}) {
            // The fill is fully transparent, so only the outline is seen and the rings do not
            // cover one another.
            Image* circle = Paint(Rect("Ring", view, {{size * ring, size * ring}}), WHITE.WithAlpha(0.0f),
                                  size * ring * 0.5f);
            // Smaller rings are more opaque: 0.78 gives an alpha of 0.61, 0.52 gives 0.74 and 0.26
            // gives 0.87.
            circle->SetOutline(6.0f, WARP_RING.WithAlpha(0.5f + 0.5f * (1.0f - ring)));
        }
    }
}

// Builds a cell for either cell template; the path serves only to choose the theme. The cell
// colour is used twice, for the background and as the start and end of the flashes, so both must
// come from the same value.
GameObject* BuildGridPiece(const char* path) {
    const auto theme = ThemeFor(path);
    RectTransform* root =
        Rect("GridPiece", nullptr, {{GameplayTemplates::CELL_SIZE, GameplayTemplates::CELL_SIZE}});
    const ColorF colour = theme ? theme->cellColour : BOARD_CELL;
    // The cell takes the touches of a piece dropped on it.
    const float radius = GameplayTemplates::CELL_SIZE * (theme ? theme->cellRoundness : 0.16f);
    Image* background = Surface(root, colour, radius);
    background->SetShadow(theme ? theme->cellShadowColour : SOFT_SHADOW, {0.0f, -6.0f});
    // Under the die: the special cell's look; above it, the effects' display-only dice.
    Fill("Effect", root->GetGameObject());
    RectTransform* container = Fill("Dice", root->GetGameObject());
    RectTransform* reroll = Fill("ReRollDice", root->GetGameObject());
    RectTransform* warpOut = Fill("WarpOutDice", root->GetGameObject());
    RectTransform* warpIn = Fill("WarpInDice", root->GetGameObject());
    // Lit is 35% of the way from the cell's colour to white, so a channel of 0.4 becomes 0.61. The
    // bomb highlight goes 60% of the way to gold.
    const ColorF lit = ColorF::Lerp(colour, WHITE, 0.35f);
    const ColorF bomb = ColorF::Lerp(colour, GOLD, 0.6f);
    // The flashes colour the root's own image, while the pulses reach children by name: renaming
    // "Effect", "WarpOutDice" or "Dice" above means changing the paths here too. ANIM_EMPTY
    // flashes from the cell's colour to that same colour, which puts the background back to rest.
    UI::UIAnimator* animator =
        AddAnimator(root->GetGameObject(),
                    {Flash(GridPiece::ANIM_GRIDPIECEROWCOMPLETED, colour, lit, 0.07f),
                     Flash(GridPiece::ANIM_GRIDPIECECOLCOMPLETED, colour, lit, 0.07f),
                     Flash(GridPiece::ANIM_GRIDPIECEHIGHLIGHT, colour, bomb, 0.5f),
                     Flash(GridPiece::ANIM_EMPTY, colour, colour, 0.01f),
                     Flash(GridPiece::ANIM_BURNEFFECT, colour, WHITE, GridCreator::CENTRE_BOMB_CELL_SECONDS),
                     Pulse(BurnEffect::ANIM_BURNEFFECT, "Effect", 1.15f, BurnEffect::LENGTH_SECONDS),
                     Pulse(RerollEffect::ANIM_REROLL, "Effect", 0.85f, RerollEffect::LENGTH_SECONDS),
                     Pulse(WarpEffect::ANIM_WARPOUTEFFECT, "WarpOutDice", 0.2f, WarpEffect::OUT_SECONDS),
                     Pulse(WarpEffect::ANIM_WARPINEFFECT, "Dice", 1.2f, WarpEffect::IN_SECONDS)});
    GridPiece* cell = root->GetGameObject()->AddComponent<GridPiece>();
    cell->SetDiceContainer(container);
    cell->SetEffectContainers(reroll, warpOut, warpIn);
    cell->SetAnimator(animator);
    cell->SetEffectView(&BuildEffectView);
    return root->GetGameObject();
}

// Builds both kinds of counter, which differ only in name, in the side of the cell they hang on
// and in where the pointer sits. The anchors are relative to the parent, so the counter is placed
// correctly once it is a child of the cell it belongs to.
GameObject* BuildCounter(bool column) {
    RectTransform* root = RectTransform::Create(column ? "ColumnCounter" : "RowCounter");
    root->SetSizeDelta({96.0f, 72.0f});
    // Created before the bubble, so the bubble covers its inner part.
    RectTransform* triangle = Rect("Triangle", root->GetGameObject(), {{26.0f, 26.0f}});
    if (column) {
        // Above the top cell of its column, pointing down at it.
        root->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        // The pivot is on the bottom edge, so the offset below is the gap between the cell's top
        // and the counter: 20 units. The pointer, 26 high and centred 34 below the middle of a 72
        // high counter, sticks out 11 units and leaves 9 free.
        root->SetPivot({0.5f, 0.0f});
        root->SetAnchoredPosition({0.0f, 20.0f});
        triangle->SetAnchoredPosition({0.0f, -34.0f});
    } else {
        // Right of the right-hand cell of its row, pointing left at it.
        root->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
        // The pivot is on the left edge here, so the gap to the cell is 22 units. The pointer
        // reaches 59 left of the middle of a 96 wide counter, again 11 units beyond its edge.
        root->SetPivot({0.0f, 0.5f});
        root->SetAnchoredPosition({22.0f, 0.0f});
        triangle->SetAnchoredPosition({-46.0f, 0.0f});
    }
    Image* pointer = Paint(triangle, WHITE, 13.0f);
    // Takes the tap that fires an armed line bomb.
    Image* bubble = Surface(Fill("Bubble", root->GetGameObject()), WHITE, 36.0f);
    bubble->SetShadow(SOFT_SHADOW, {0.0f, -5.0f});
    Text* total = Number(Fill("Total", root->GetGameObject()), 40, WHITE);
    total->SetShadow(TEXT_SHADOW, {0.0f, -2.0f});
    // The new total as the change animations would scroll it in; the shown total follows at once.
    RectTransform* changes = Fill("Changes", root->GetGameObject());
    Text* upTotal = Number(Fill("UpTotal", changes->GetGameObject()), 40, WHITE);
    Text* downTotal = Number(Fill("DownTotal", changes->GetGameObject()), 40, WHITE);
    // Inactive from the start, so the two extra totals do not draw over the shown one.
    changes->GetGameObject()->SetActive(false);
    // The empty paths scale the whole counter, so bubble, pointer and total pulse together.
    UI::UIAnimator* animator = AddAnimator(
        root->GetGameObject(),
        {Pulse(Counter::ANIM_INCREMENTUP, "", 1.2f, 0.16f),
         Pulse(Counter::ANIM_INCREMENTDOWN, "", 0.85f, 0.16f), Pulse(Counter::ANIM_BOMBIN, "", 1.3f, 0.3f),
         Pulse(Counter::ANIM_BUBBLEIN, "", 1.1f, 0.2f),
         Pulse(Counter::ANIM_BOMBACTIVATE, "", 1.4f, Counter::BOMB_ACTIVATE_SECONDS)});
    Counter* counter = root->GetGameObject()->AddComponent<Counter>();
    counter->SetViews(total, bubble, pointer);
    counter->SetChangeTexts(upTotal, downTotal);
    counter->SetAnimator(animator);
    return root->GetGameObject();
}

// Builds a single die in the skin selected at that moment. The Dice component sits on the root,
// while the drawn parts and the animated scale belong to the "Visual" child, whose name the clips
// below use as their path.
GameObject* BuildDice() {
    constexpr float size = GameplayTemplates::CELL_SIZE;
    RectTransform* root = Rect("Dice", nullptr, {{size, size}});
    // Everything drawn sits under one child, so that the die's animations scale its look while its
    // own rectangle flies and shrinks on the way to the score. The skin colours it all.
    GameObject* object = Fill("Visual", root->GetGameObject())->GetGameObject();
    // The selected skin's shape and marks; the die puts in the skin's colours for its state.
    ThemeManager* themes = ThemeManager::Instance();
    // Without a theme manager or a skin, the die is built from a default-constructed ShopDiceSkin.
    const auto skin = themes != nullptr ? themes->GetCurrentDiceSkinOrDefault() : nullptr;
    // Stops the build if dice may show a higher number than there are pips to show it with.
    static_assert(Dice::MAX_NUMBER <= MAX_PIPS);
    DiceSkinArt::Parts parts = DiceSkinArt::BuildDie(object, size, skin ? *skin : ShopDiceSkin());
    UI::UIAnimator* animator =
        AddAnimator(root->GetGameObject(), {Pulse(Dice::ANIM_DICEROWCOMPLETED, "Visual", 1.12f, 0.07f),
                                            Pulse(Dice::ANIM_DICECOLCOMPLETED, "Visual", 1.12f, 0.07f),
                                            Pulse(Dice::ANIM_DICEEXPLODE, "Visual", 1.3f, 0.09f),
                                            Pulse(Dice::ANIM_DICEHIGHLIGHT, "Visual", 1.1f, 0.5f),
                                            Pulse(Dice::ANIM_EMPTY, "Visual", 1.0f, 0.01f)});
    Dice* die = root->GetGameObject()->AddComponent<Dice>();
    // The pips and, on the next line, the faces are moved out of parts, so parts must not be read
    // for them afterwards.
    die->SetImages(parts.body, {parts.base}, std::move(parts.pips));
    die->SetFaces(std::move(parts.faces));
    die->SetAnimator(animator);
    return root->GetGameObject();
}

// Builds the group's root without any dice in it. The state names differ by a letter: SCALEDDOWN
// and SCALEDUP hold the tray size and the full size, while SCALEUP and SCALEDOWN move between them
// in 0.12 seconds. Each move ends at the scale that the matching hold keeps, so changing from one
// to the other does not jump.
GameObject* BuildDiceGroup() {
    RectTransform* root =
        Rect("DiceGroup", nullptr, {{GameplayTemplates::CELL_SIZE, GameplayTemplates::CELL_SIZE}});
    constexpr float small = GameplayTemplates::TRAY_SCALE;
    UI::UIAnimator* animator =
        AddAnimator(root->GetGameObject(), {Scale(DiceGroup::ANIM_DICESCALEDDOWN, small, small, 0.01f),
                                            Scale(DiceGroup::ANIM_DICESCALEUP, small, 1.0f, 0.12f),
                                            Scale(DiceGroup::ANIM_DICESCALEDOWN, 1.0f, small, 0.12f),
                                            Scale(DiceGroup::ANIM_DICESCALEDUP, 1.0f, 1.0f, 0.01f),
                                            Scale(DiceGroup::ANIM_DEFAULT, 1.0f, 1.0f, 0.01f)});
    root->GetGameObject()->AddComponent<DiceGroup>()->SetAnimator(animator);
    return root->GetGameObject();
}

// Shared by the board's tray and the trays on the reel. Its height is also the reel's step, so the
// two must stay the same size for a reel tray to fill the mask exactly.
constexpr Vector2 TRAY_SIZE{1040.0f, 360.0f};

// One tray of the shuffle's reel: three slots across.
GameObject* BuildShuffleTray() {
    RectTransform* root = Rect("ShuffleTray", nullptr, {TRAY_SIZE});
    std::vector<RectTransform*> slots;
    for (int slot = 0; slot < DiceGroupTray::SLOT_COUNT; ++slot) {
        // Slot centres lie at -345, 0 and 345, which leaves 15 units between slots 330 wide. The
        // outer edges reach 510 of the 520 available on each side. Subtracting 1 centres the row
        // for three slots only, so it has to change along with SLOT_COUNT.
        slots.push_back(Rect("Slot" + std::to_string(slot), root->GetGameObject(),
                             {{330.0f, 330.0f}, {(static_cast<float>(slot) - 1.0f) * 345.0f, 0.0f}}));
    }
    root->GetGameObject()->AddComponent<ShuffleTray>()->SetSpawnPoints(slots);
    return root->GetGameObject();
}

// Builds the whole board and returns its root. The root holds the background, the score bar and a
// "Play" layer; the grid, bomb and tray go under "Play". The order matters: the grid needs the
// score bar, the bomb and the tray need the grid, and the fit area at the end needs all the
// rectangles.
GameObject* BuildGameBoard() {
    const auto theme = ThemeFor(nullptr);
    GameObject* board = Fill("GameBoard", nullptr)->GetGameObject();
    Paint(RectTransform::Of(board), theme ? theme->backgroundTint : BOARD_TABLE);

    GameObject* scoreObject =
        Rect("ScoreBar", board, {{600.0f, 220.0f}, {0.0f, -210.0f}, TOP})->GetGameObject();
    Label(Rect("Caption", scoreObject, {{600.0f, 50.0f}, {0.0f, 70.0f}}), "GameplayScreen.ScoreCaption",
          {40, WHITE.WithAlpha(0.6f), Engine::FontFace::Bold})
        ->SetWrap(false);
    RectTransform* scoreTextRect = Rect("Score", scoreObject, {{600.0f, 130.0f}, {0.0f, -20.0f}});
    Text* score = Number(scoreTextRect, 120, WHITE);
    score->SetText("0");
    score->SetShadow(TEXT_SHADOW, {0.0f, -5.0f});
    ScoreBar* scoreBar = scoreObject->AddComponent<ScoreBar>();
    scoreBar->SetScoreTarget(scoreTextRect);
    // The callback keeps a Ref and looks the text up on every call, so a score change that arrives
    // after the text is gone does nothing.
    scoreBar->SetScoreChanged([label = Engine::Ref<Text>(score)](int value) {
        if (Text* text = label.Get()) {
            text->SetText(std::to_string(value));
        }
    });

    const ColorF boardColour = theme ? theme->boardColour : BOARD;
    // From here on, board means the "Play" layer, so the outer object is kept in root for the
    // return.
    GameObject* root = board;
    RectTransform* play = Fill("Play", root);
    board = play->GetGameObject();
    RectTransform* gridRect = Rect("Board", board, {{800.0f, 800.0f}, {-52.0f, 150.0f}});
    Paint(gridRect, boardColour, 40.0f)->SetShadow(SOFT_SHADOW, {0.0f, -10.0f});
    auto* layout = gridRect->GetGameObject()->AddComponent<Engine::GridLayoutGroup>();
    layout->SetSpacing({GameplayTemplates::CELL_SPACING, GameplayTemplates::CELL_SPACING});
    constexpr float padding = 20.0f;
    layout->SetPadding(padding);
    GridCreator* grid = gridRect->GetGameObject()->AddComponent<GridCreator>();
    grid->SetGridContainer(layout);
    // The grid receives template names rather than objects, so both counters must be registered
    // under these names.
    grid->SetCounterPrefabs(GameplayTemplates::COLUMN_COUNTER, GameplayTemplates::ROW_COUNTER);
    grid->SetScoreBar(scoreBar);

    // The continue's centre bomb, over the board, hidden until a continue drops it.
    GameObject* bombLayer = Fill("CentreBombLayer", board)->GetGameObject();
    bombLayer->SetActive(false);
    // Three cells and the two gaps between them, so the bomb covers a 3-by-3 block at the board's
    // unscaled size.
    constexpr float bombSize = 3.0f * GameplayTemplates::CELL_SIZE + 2.0f * GameplayTemplates::CELL_SPACING;
    RectTransform* bombRect = Rect("CentreBomb", bombLayer, {{bombSize, bombSize}});
    // The clip scales the picture; the bomb's own scale fits it to the board.
    GameObject* bombVisual = Fill("Visual", bombRect->GetGameObject())->GetGameObject();
    Paint(Fill("Blast", bombVisual), GOLD.WithAlpha(0.35f), bombSize * 0.5f);
    Paint(Rect("Bomb", bombVisual, {{bombSize * 0.45f, bombSize * 0.45f}}), INK, bombSize * 0.225f)
        ->SetOutline(8.0f, WHITE.WithAlpha(0.6f));
    Paint(Rect("Spark", bombVisual, {{40.0f, 40.0f}, {bombSize * 0.16f, bombSize * 0.2f}}), GOLD, 20.0f);
    // The animator is on the bomb's rectangle but its clip scales the "Visual" child, so the pulse
    // and the fitting scale do not overwrite each other.
    AddAnimator(bombRect->GetGameObject(),
                {Pulse(CentreBomb::ANIM_CENTRE_BOMB_VFX, "Visual", 1.25f, CentreBomb::END_SECONDS)});
    bombRect->GetGameObject()->AddComponent<CentreBomb>()->SetGridCreator(grid);
    grid->SetCentreBombParent(bombLayer);

    RectTransform* trayRect = Rect("Tray", board, {TRAY_SIZE, {0.0f, 300.0f}, BOTTOM});
    Paint(trayRect, boardColour.WithAlpha(0.55f), 48.0f);
    // The pieces sit in a tray of the shuffle's reel, which the mask clips while the reel runs.
    RectTransform* maskRect = Fill("Mask", trayRect->GetGameObject());
    auto* mask = maskRect->GetGameObject()->AddComponent<Engine::Mask>();
    RectTransform* reel = Fill("Reel", maskRect->GetGameObject());
    // One tray height for each dummy tray and one for the tray that starts in view. Four dummies,
    // for example, would make 5 * 360 = 1800 units.
    const float reelLength = static_cast<float>(DiceGroupTrayShuffle::NUM_DUMMY_TRAYS + 1) * TRAY_SIZE.y;
    auto* reelAnimator = reel->GetGameObject()->AddComponent<Engine::Animator>();
    // The reel slides down by its whole length, from 0 to minus reelLength. Changing the tray
    // height or the number of dummies changes the distance but not the time, and so the speed.
    reelAnimator->AddState(
        DiceGroupTrayShuffle::ANIM_REROLL,
        Move(DiceGroupTrayShuffle::ANIM_REROLL, 0.0f, -reelLength, DiceGroupTrayShuffle::REEL_SECONDS));
    // The closing pulse scales the reel as a whole, by 4% at its peak.
    reelAnimator->AddState(DiceGroupTrayShuffle::ANIM_REROLLEND,
                           Pulse(DiceGroupTrayShuffle::ANIM_REROLLEND, "", 1.04f, 0.2f));
    // The first tray comes from the same template whose name is passed to SetReel below, so
    // SHUFFLE_TRAY must be registered by the time a board is built.
    GameObject* current =
        Engine::Resources::Instantiate(GameplayTemplates::SHUFFLE_TRAY, reel->GetGameObject());
    auto* shuffleTray = current->GetComponent<ShuffleTray>();
    std::vector<RectTransform*> slots = shuffleTray->GetSpawnPoints();
    auto* tray = trayRect->GetGameObject()->AddComponent<DiceGroupTrayShuffle>();
    tray->SetReel(shuffleTray, reel, mask, reelAnimator, GameplayTemplates::SHUFFLE_TRAY);
    // Over the reel, in the same places as its slots.
    TutorialTemplate::BuildRotationWidgets(tray, slots, trayRect->GetGameObject());
    // The slots are moved away here, so the rotation widgets, which need the same list, have to be
    // built before this line.
    tray->SetSpawnPoints(std::move(slots));
    tray->SetGridCreator(grid);
    tray->SetDiceGroupPrefab(GameplayTemplates::DICE_GROUP);
    // Grid and tray each know the other: the tray was given the grid just above, and the grid gets
    // the tray here.
    grid->SetTray(tray);
    // The 5-by-5 board's place: room for the row counters to its right, for the column counters
    // under the score and for the buttons between it and the tray. A larger board, the tray with it,
    // scales down to that size.
    constexpr float fit =
        5.0f * GameplayTemplates::CELL_SIZE + 4.0f * GameplayTemplates::CELL_SPACING + 2.0f * padding;
    // The bomb's layer is in the list with the board and the tray, so that the bomb keeps matching
    // the cells when a larger board is scaled down.
    grid->SetFitArea({gridRect, trayRect, RectTransform::Of(bombLayer)}, {fit, fit});
    return root;
}

} // namespace

// Must run before anything here is instantiated by name. The two cell templates share one builder
// and differ in the path they pass, which is how each finds its theme. Theme and skin are read
// inside the builders, so an object shows the look that was current when it was built.
void GameplayTemplates::Register() {
    Engine::Resources::RegisterTemplate(GRID_PIECE, [] { return BuildGridPiece(GRID_PIECE); });
    Engine::Resources::RegisterTemplate(GRID_PIECE_EXPERT, [] { return BuildGridPiece(GRID_PIECE_EXPERT); });
    Engine::Resources::RegisterTemplate(COLUMN_COUNTER, [] { return BuildCounter(true); });
    Engine::Resources::RegisterTemplate(ROW_COUNTER, [] { return BuildCounter(false); });
    Engine::Resources::RegisterTemplate(ROUNDED_DICE, [] { return BuildDice(); });
    Engine::Resources::RegisterTemplate(DICE_GROUP, [] { return BuildDiceGroup(); });
    Engine::Resources::RegisterTemplate(SHUFFLE_TRAY, [] { return BuildShuffleTray(); });
    Engine::Resources::RegisterTemplate(GAME_BOARD, [] { return BuildGameBoard(); });
    // The screen that hosts the board.
    GameplayScreenTemplate::Register();
}
