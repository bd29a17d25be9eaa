#include "gameplay/GameplayTemplates.h"

#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/GridLayoutGroup.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GameplayScreenTemplate.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/ScoreBar.h"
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
    Text* text = Label(rect, Caption::Plain(""), {size, colour, Engine::FontFace::Bold});
    text->SetWrap(false);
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
        Rect("GridPiece", nullptr, {{GameplayTemplates::CELL_SIZE, GameplayTemplates::CELL_SIZE}});
    const ColorF colour = theme ? theme->cellColour : BOARD_CELL;
    // The cell takes the touches of a piece dropped on it.
    Image* background = Surface(root, colour, 24.0f);
    background->SetShadow(theme ? theme->cellShadowColour : SOFT_SHADOW, {0.0f, -6.0f});
    RectTransform* container = Fill("Dice", root->GetGameObject());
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
    RectTransform* triangle = Rect("Triangle", root->GetGameObject(), {{26.0f, 26.0f}});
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
    Image* pointer = Paint(triangle, WHITE, 13.0f);
    Image* bubble = Paint(Fill("Bubble", root->GetGameObject()), WHITE, 36.0f);
    bubble->SetShadow(SOFT_SHADOW, {0.0f, -5.0f});
    Text* total = Number(Fill("Total", root->GetGameObject()), 40, WHITE);
    total->SetShadow(TEXT_SHADOW, {0.0f, -2.0f});
    UI::UIAnimator* animator =
        AddAnimator(root->GetGameObject(), {Pulse(Counter::ANIM_INCREMENTUP, "", 1.2f, 0.16f),
                                            Pulse(Counter::ANIM_INCREMENTDOWN, "", 0.85f, 0.16f)});
    Counter* counter = root->GetGameObject()->AddComponent<Counter>();
    counter->SetViews(total, bubble, pointer);
    counter->SetAnimator(animator);
    return root->GetGameObject();
}

GameObject* BuildDice() {
    constexpr float size = GameplayTemplates::CELL_SIZE;
    RectTransform* root = Rect("Dice", nullptr, {{size, size}});
    // Everything drawn sits under one child, so that the die's animations scale its look while its
    // own rectangle flies and shrinks on the way to the score. The skin colours it all.
    GameObject* object = Fill("Visual", root->GetGameObject())->GetGameObject();
    const DieParts parts = DieBody(object, size, WHITE, WHITE);

    std::vector<GameObject*> faces;
    std::vector<Engine::Graphic*> pips;
    static_assert(Dice::MAX_NUMBER <= MAX_PIPS);
    for (int number = 0; number <= Dice::MAX_NUMBER; ++number) {
        RectTransform* face = Fill("Face" + std::to_string(number), object, size * 0.04f);
        AddPips(face->GetGameObject(), number, size, WHITE, &pips);
        if (number == 0) {
            // The blank face: a faint ring, so it reads as a die that adds nothing.
            Image* ring =
                Paint(Rect("Ring", face->GetGameObject(), {{46.0f, 46.0f}}), WHITE.WithAlpha(0.0f), 23.0f);
            ring->SetOutline(5.0f, WHITE.WithAlpha(0.55f));
        }
        faces.push_back(face->GetGameObject());
    }
    UI::UIAnimator* animator =
        AddAnimator(root->GetGameObject(), {Pulse(Dice::ANIM_DICEROWCOMPLETED, "Visual", 1.12f, 0.07f),
                                            Pulse(Dice::ANIM_DICECOLCOMPLETED, "Visual", 1.12f, 0.07f),
                                            Pulse(Dice::ANIM_DICEEXPLODE, "Visual", 1.3f, 0.09f)});
    Dice* die = root->GetGameObject()->AddComponent<Dice>();
    die->SetImages(parts.body, {parts.base}, std::move(pips));
    die->SetFaces(std::move(faces));
    die->SetAnimator(animator);
    return root->GetGameObject();
}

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

GameObject* BuildGameBoard() {
    const auto theme = ThemeFor(nullptr);
    GameObject* board = Fill("GameBoard", nullptr)->GetGameObject();
    Paint(RectTransform::Of(board), theme ? theme->backgroundTint : BOARD_TABLE);

    GameObject* scoreObject =
        Rect("ScoreBar", board, {{600.0f, 220.0f}, {0.0f, -210.0f}, TOP})->GetGameObject();
    Number(Rect("Caption", scoreObject, {{600.0f, 50.0f}, {0.0f, 70.0f}}), 40, WHITE.WithAlpha(0.6f))
        ->SetText("SCORE");
    RectTransform* scoreTextRect = Rect("Score", scoreObject, {{600.0f, 130.0f}, {0.0f, -20.0f}});
    Text* score = Number(scoreTextRect, 120, WHITE);
    score->SetText("0");
    score->SetShadow(TEXT_SHADOW, {0.0f, -5.0f});
    ScoreBar* scoreBar = scoreObject->AddComponent<ScoreBar>();
    scoreBar->SetScoreTarget(scoreTextRect);
    scoreBar->SetScoreChanged([label = Engine::Ref<Text>(score)](int value) {
        if (Text* text = label.Get()) {
            text->SetText(std::to_string(value));
        }
    });

    const ColorF boardColour = theme ? theme->boardColour : BOARD;
    RectTransform* gridRect = Rect("Board", board, {{800.0f, 800.0f}, {-52.0f, 150.0f}});
    Paint(gridRect, boardColour, 40.0f)->SetShadow(SOFT_SHADOW, {0.0f, -10.0f});
    auto* layout = gridRect->GetGameObject()->AddComponent<Engine::GridLayoutGroup>();
    layout->SetSpacing({GameplayTemplates::CELL_SPACING, GameplayTemplates::CELL_SPACING});
    layout->SetPadding(20.0f);
    GridCreator* grid = gridRect->GetGameObject()->AddComponent<GridCreator>();
    grid->SetGridContainer(layout);
    grid->SetCounterPrefabs(GameplayTemplates::COLUMN_COUNTER, GameplayTemplates::ROW_COUNTER);
    grid->SetScoreBar(scoreBar);

    RectTransform* trayRect = Rect("Tray", board, {{1040.0f, 360.0f}, {0.0f, 300.0f}, BOTTOM});
    Paint(trayRect, boardColour.WithAlpha(0.55f), 48.0f);
    std::vector<RectTransform*> slots;
    for (int slot = 0; slot < DiceGroupTray::SLOT_COUNT; ++slot) {
        slots.push_back(Rect("Slot" + std::to_string(slot), trayRect->GetGameObject(),
                             {{330.0f, 330.0f}, {(static_cast<float>(slot) - 1.0f) * 345.0f, 0.0f}}));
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
