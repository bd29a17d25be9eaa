#include "gameplay/GameplayTemplates.h"

#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GameplayScreenTemplate.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/ScoreBar.h"
#include "shell/UIAnimator.h"

#include <array>
#include <string>
#include <vector>

namespace {

using Engine::ColorF;
using Engine::GameObject;
using Engine::Image;
using Engine::RectTransform;
using Engine::Text;
using Engine::Vector2;

constexpr ColorF WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ColorF SOFT_SHADOW{0.0f, 0.0f, 0.0f, 0.28f};
constexpr float PIP_SIZE = 28.0f;
constexpr float PIP_OFFSET = 34.0f;

RectTransform* Child(const std::string& name, GameObject* parent, Vector2 size,
                     Vector2 position = Vector2::Zero()) {
    RectTransform* rect = RectTransform::Create(name, parent);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

// Covers its parent, inset by margin on every side.
RectTransform* Inset(const std::string& name, GameObject* parent, float margin = 0.0f) {
    RectTransform* rect = RectTransform::Create(name, parent);
    rect->Stretch();
    rect->SetOffsetMin({margin, margin});
    rect->SetOffsetMax({-margin, -margin});
    return rect;
}

Image* AddImage(RectTransform* rect, const ColorF& colour, float radius, bool raycast = false) {
    Image* image = rect->GetGameObject()->AddComponent<Image>();
    image->SetColor(colour);
    image->SetCornerRadius(radius);
    image->SetRaycastTarget(raycast);
    return image;
}

Text* AddText(RectTransform* rect, int size, const ColorF& colour,
              Engine::FontFace face = Engine::FontFace::Bold) {
    Text* text = rect->GetGameObject()->AddComponent<Text>();
    text->SetFontSize(size);
    text->SetFontFace(face);
    text->SetColor(colour);
    text->SetAlignment(Engine::HorizontalAlign::Center, Engine::VerticalAlign::Middle);
    text->SetWrap(false);
    text->SetRaycastTarget(false);
    return text;
}

using Clip = std::shared_ptr<const Engine::AnimationClip>;
using Ease = Engine::AnimationCurve::Ease;

// The board's animations are short enough to live with their templates.
Clip Pulse(const char* name, const std::string& path, float peak, float length) {
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    const Engine::AnimationCurve curve({{0.0f, 1.0f, 0.0f, 0.0f, Ease::EASE_OUT},
                                        {length * 0.45f, peak, 0.0f, 0.0f, Ease::EASE_IN_OUT},
                                        {length, 1.0f}});
    for (const auto channel :
         {Engine::AnimationClip::Channel::SCALE_X, Engine::AnimationClip::Channel::SCALE_Y}) {
        clip->tracks.push_back({path, channel, curve});
    }
    return clip;
}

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

std::shared_ptr<Theme> ThemeFor(const char* gridPrefab) {
    ThemeManager* themes = ThemeManager::Instance();
    if (themes == nullptr) {
        return nullptr;
    }
    if (gridPrefab != nullptr) {
        if (auto theme = themes->GetThemeFromGridPrefab(gridPrefab)) {
            return theme;
        }
    }
    return themes->GetCurrentTheme();
}

GameObject* BuildGridPiece(const char* path) {
    const auto theme = ThemeFor(path);
    RectTransform* root =
        Child("GridPiece", nullptr, {GameplayTemplates::CELL_SIZE, GameplayTemplates::CELL_SIZE});
    const ColorF colour = theme ? theme->cellColour : ColorF(0.18f, 0.24f, 0.39f);
    Image* background = AddImage(root, colour, 24.0f, true);
    background->SetShadow(theme ? theme->cellShadowColour : SOFT_SHADOW, {0.0f, -6.0f});
    RectTransform* container = Inset("Dice", root->GetGameObject());
    const ColorF lit = ColorF::Lerp(colour, WHITE, 0.35f);
    UI::UIAnimator* animator = AddAnimator(
        root->GetGameObject(), {Flash(GridPiece::ANIM_GRIDPIECEROWCOMPLETED, colour, lit, 0.07f),
                                Flash(GridPiece::ANIM_GRIDPIECECOLCOMPLETED, colour, lit, 0.07f)});
    GridPiece* cell = root->GetGameObject()->AddComponent<GridPiece>();
    cell->SetDiceContainer(container);
    cell->SetAnimator(animator);
    return root->GetGameObject();
}

GameObject* BuildCounter(bool column) {
    RectTransform* root = RectTransform::Create(column ? "ColumnCounter" : "RowCounter");
    root->SetSizeDelta({96.0f, 72.0f});
    RectTransform* triangle = Child("Triangle", root->GetGameObject(), {26.0f, 26.0f});
    if (column) {
        // Above the top cell of its column, pointing down at it.
        root->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        root->SetPivot({0.5f, 0.0f});
        root->SetAnchoredPosition({0.0f, 20.0f});
        triangle->SetAnchoredPosition({0.0f, -34.0f});
    } else {
        // Right of the right-hand cell of its row, pointing left at it.
        root->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
        root->SetPivot({0.0f, 0.5f});
        root->SetAnchoredPosition({22.0f, 0.0f});
        triangle->SetAnchoredPosition({-46.0f, 0.0f});
    }
    Image* pointer = AddImage(triangle, WHITE, 13.0f);
    RectTransform* bubbleRect = Inset("Bubble", root->GetGameObject());
    Image* bubble = AddImage(bubbleRect, WHITE, 36.0f);
    bubble->SetShadow(SOFT_SHADOW, {0.0f, -5.0f});
    Text* total = AddText(Inset("Total", root->GetGameObject()), 40, WHITE);
    total->SetShadow({0.0f, 0.0f, 0.0f, 0.35f}, {0.0f, -2.0f});
    UI::UIAnimator* animator =
        AddAnimator(root->GetGameObject(), {Pulse(Counter::ANIM_INCREMENTUP, "", 1.2f, 0.16f),
                                            Pulse(Counter::ANIM_INCREMENTDOWN, "", 0.85f, 0.16f)});
    Counter* counter = root->GetGameObject()->AddComponent<Counter>();
    counter->SetViews(total, bubble, pointer);
    counter->SetAnimator(animator);
    return root->GetGameObject();
}

// Pip places of each face, from the face's centre.
std::vector<Vector2> PipsOf(int number) {
    const float q = PIP_OFFSET;
    switch (number) {
    case 1:
        return {{0, 0}};
    case 2:
        return {{-q, q}, {q, -q}};
    case 3:
        return {{-q, q}, {0, 0}, {q, -q}};
    case 4:
        return {{-q, q}, {q, q}, {-q, -q}, {q, -q}};
    case 5:
        return {{-q, q}, {q, q}, {0, 0}, {-q, -q}, {q, -q}};
    case 6:
        return {{-q, q}, {-q, 0}, {-q, -q}, {q, q}, {q, 0}, {q, -q}};
    default:
        return {};
    }
}

GameObject* BuildDice() {
    RectTransform* root =
        Child("Dice", nullptr, {GameplayTemplates::CELL_SIZE, GameplayTemplates::CELL_SIZE});
    // Everything drawn sits under one child, so that the die's animations scale its look while its
    // own rectangle flies and shrinks on the way to the score.
    GameObject* object = Inset("Visual", root->GetGameObject())->GetGameObject();
    // The darker base peeks out below the face: a rounded die with some depth.
    RectTransform* baseRect = Inset("Base", object, 6.0f);
    baseRect->SetAnchoredPosition({0.0f, -8.0f});
    Image* base = AddImage(baseRect, WHITE, 30.0f);
    base->SetShadow(SOFT_SHADOW, {0.0f, -6.0f});
    Image* body = AddImage(Inset("Body", object, 6.0f), WHITE, 30.0f);

    std::vector<GameObject*> faces;
    std::vector<Engine::Graphic*> pips;
    for (int number = 0; number <= Dice::MAX_NUMBER; ++number) {
        RectTransform* face = Inset("Face" + std::to_string(number), object, 6.0f);
        for (const Vector2& place : PipsOf(number)) {
            Image* pip = AddImage(Child("Pip", face->GetGameObject(), {PIP_SIZE, PIP_SIZE}, place), WHITE,
                                  PIP_SIZE / 2.0f);
            pip->SetShadow({0.0f, 0.0f, 0.0f, 0.18f}, {0.0f, -2.0f});
            pips.push_back(pip);
        }
        if (number == 0) {
            // The blank face: a faint ring, so it reads as a die that adds nothing.
            Image* ring = AddImage(Child("Ring", face->GetGameObject(), {46.0f, 46.0f}),
                                   {1.0f, 1.0f, 1.0f, 0.0f}, 23.0f);
            ring->SetOutline(5.0f, {1.0f, 1.0f, 1.0f, 0.55f});
        }
        faces.push_back(face->GetGameObject());
    }
    UI::UIAnimator* animator =
        AddAnimator(root->GetGameObject(), {Pulse(Dice::ANIM_DICEROWCOMPLETED, "Visual", 1.12f, 0.07f),
                                            Pulse(Dice::ANIM_DICECOLCOMPLETED, "Visual", 1.12f, 0.07f),
                                            Pulse(Dice::ANIM_DICEEXPLODE, "Visual", 1.3f, 0.09f)});
    Dice* die = root->GetGameObject()->AddComponent<Dice>();
    die->SetImages(body, {base}, std::move(pips));
    die->SetFaces(std::move(faces));
    die->SetAnimator(animator);
    return root->GetGameObject();
}

GameObject* BuildDiceGroup() {
    RectTransform* root =
        Child("DiceGroup", nullptr, {GameplayTemplates::CELL_SIZE, GameplayTemplates::CELL_SIZE});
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

GameObject* BuildGameBoard() {
    const auto theme = ThemeFor(nullptr);
    RectTransform* root = RectTransform::Create("GameBoard");
    root->Stretch();
    GameObject* board = root->GetGameObject();
    AddImage(root, theme ? theme->backgroundTint : ColorF(0.12f, 0.16f, 0.28f), 0.0f);

    RectTransform* scoreRect = Child("ScoreBar", board, {600.0f, 220.0f}, {0.0f, -210.0f});
    scoreRect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    Text* caption = AddText(Child("Caption", scoreRect->GetGameObject(), {600.0f, 50.0f}, {0.0f, 70.0f}), 40,
                            {1.0f, 1.0f, 1.0f, 0.6f});
    caption->SetText("SCORE");
    RectTransform* scoreTextRect =
        Child("Score", scoreRect->GetGameObject(), {600.0f, 130.0f}, {0.0f, -20.0f});
    Text* score = AddText(scoreTextRect, 120, WHITE);
    score->SetText("0");
    score->SetShadow({0.0f, 0.0f, 0.0f, 0.35f}, {0.0f, -5.0f});
    ScoreBar* scoreBar = scoreRect->GetGameObject()->AddComponent<ScoreBar>();
    scoreBar->SetScoreTarget(scoreTextRect);
    scoreBar->SetScoreChanged([label = Engine::Ref<Text>(score)](int value) {
        if (Text* text = label.Get()) {
            text->SetText(std::to_string(value));
        }
    });

    RectTransform* gridRect = Child("Board", board, {800.0f, 800.0f}, {-52.0f, 150.0f});
    AddImage(gridRect, theme ? theme->boardColour : ColorF(0.09f, 0.13f, 0.23f), 40.0f)
        ->SetShadow(SOFT_SHADOW, {0.0f, -10.0f});
    auto* layout = gridRect->GetGameObject()->AddComponent<Engine::GridLayoutGroup>();
    layout->SetSpacing({GameplayTemplates::CELL_SPACING, GameplayTemplates::CELL_SPACING});
    layout->SetPadding(20.0f);
    GridCreator* grid = gridRect->GetGameObject()->AddComponent<GridCreator>();
    grid->SetGridContainer(layout);
    grid->SetCounterPrefabs(GameplayTemplates::COLUMN_COUNTER, GameplayTemplates::ROW_COUNTER);
    grid->SetScoreBar(scoreBar);

    RectTransform* trayRect = Child("Tray", board, {1040.0f, 360.0f}, {0.0f, 300.0f});
    trayRect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    const ColorF trayColour = theme ? theme->boardColour : ColorF(0.09f, 0.13f, 0.23f);
    AddImage(trayRect, trayColour.WithAlpha(0.55f), 48.0f);
    std::vector<RectTransform*> slots;
    for (int slot = 0; slot < DiceGroupTray::SLOT_COUNT; ++slot) {
        slots.push_back(Child("Slot" + std::to_string(slot), trayRect->GetGameObject(), {330.0f, 330.0f},
                              {(static_cast<float>(slot) - 1.0f) * 345.0f, 0.0f}));
    }
    DiceGroupTray* tray = trayRect->GetGameObject()->AddComponent<DiceGroupTray>();
    tray->SetSpawnPoints(std::move(slots));
    tray->SetGridCreator(grid);
    tray->SetDiceGroupPrefab(GameplayTemplates::DICE_GROUP);
    grid->SetTray(tray);
    return board;
}

} // namespace

void GameplayTemplates::Register() {
    Engine::Resources::RegisterTemplate(GRID_PIECE, [] { return BuildGridPiece(GRID_PIECE); });
    Engine::Resources::RegisterTemplate(GRID_PIECE_EXPERT, [] { return BuildGridPiece(GRID_PIECE_EXPERT); });
    Engine::Resources::RegisterTemplate(COLUMN_COUNTER, [] { return BuildCounter(true); });
    Engine::Resources::RegisterTemplate(ROW_COUNTER, [] { return BuildCounter(false); });
    Engine::Resources::RegisterTemplate(ROUNDED_DICE, [] { return BuildDice(); });
    Engine::Resources::RegisterTemplate(DICE_GROUP, [] { return BuildDiceGroup(); });
    Engine::Resources::RegisterTemplate(GAME_BOARD, [] { return BuildGameBoard(); });
    // The screen that hosts the board.
    GameplayScreenTemplate::Register();
}
