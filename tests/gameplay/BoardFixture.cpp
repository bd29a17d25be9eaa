/*
 * Sets up a booted game with a board panel on its own canvas and plays on it through injected
 * pointer events. SetUp subscribes the tallies of points, tens and turns to the event bus; a test
 * then picks a level, calls BuildBoard, and changes the board with Put or with OfferPiece and
 * DragOnto. The accessors look inside m_panel, so they need a built board. Time passes in the
 * frames that m_game runs.
 */
#include "tests/gameplay/BoardFixture.h"

#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/input/Pointer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayTemplates.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/ScoreBar.h"

namespace GameplayTest {

void BoardFixture::SetUp() {
    // Past the tutorial, so no gameplay screen of the boot shares the pointer and the bus.
    m_game.BootWithTutorialDone();
    GameplayTemplates::Register();
    GameplayEvents::AddToScore.Subscribe<&BoardFixture::OnAddToScore>(this);
    GameplayEvents::TenMade.Subscribe<&BoardFixture::OnTenMade>(this);
    GameplayEvents::TurnStarted.Subscribe<&BoardFixture::OnTurnStarted>(this);
}

void BoardFixture::TearDown() {
    // The bus would otherwise keep a pointer to a fixture that gtest destroys after the test.
    GameplayEvents::AddToScore.Unsubscribe<&BoardFixture::OnAddToScore>(this);
    GameplayEvents::TenMade.Unsubscribe<&BoardFixture::OnTenMade>(this);
    GameplayEvents::TurnStarted.Unsubscribe<&BoardFixture::OnTurnStarted>(this);
    // Null when no board was built or when a test has already destroyed the canvas to make room
    // for another board.
    if (Engine::GameObject* canvas = m_canvas.Get()) {
        Engine::Object::DestroyImmediate(canvas);
    }
    m_game.Shutdown();
}

void BoardFixture::AddTemplates() {
    const auto add = [this](const char* id, const char* effect, int value) {
        auto blockTemplate = std::make_shared<DorixServerObjects::LevelBlockTemplate>();
        blockTemplate->objectID = id;
        blockTemplate->effect = effect;
        blockTemplate->value = value;
        m_templates.push_back(blockTemplate);
    };
    add("wall", "blocker", 0);
    // The value is what a blocker adds to the totals of its row and column: "three" counts 3,
    // "wall" 0.
    add("three", "blocker", 3);
    add("four", "blocker", 4);
    add("six", "blocker", 6);
    add("lava", "death", 0);
    add("portal", "teleport", 0);
    add("reroll", "re_roll", 0);
    add("warp", "warp", 0);
    // The four shifters share one effect name and differ in direction, giving ids such as
    // "shift_up".
    for (const char* direction : {"up", "down", "left", "right"}) {
        auto shifter = std::make_shared<DorixServerObjects::LevelBlockTemplate>();
        shifter->objectID = std::string("shift_") + direction;
        shifter->effect = "shifter";
        shifter->direction = direction;
        m_templates.push_back(shifter);
    }
    LevelManager::Instance()->HandleTemplatesCacheSuccess(m_templates);
}

void BoardFixture::UseLevel(int width, int height, std::vector<std::tuple<int, int, std::string>> cells) {
    auto level = std::make_shared<DorixServerObjects::LevelSettings>();
    level->objectID = "test_level";
    level->levelNumber = 0;
    level->gridWidth = width;
    level->gridHeight = height;
    level->numberProbabilities = std::vector<float>{0, 1, 1, 1, 1, 1, 1};
    level->shapeProbabilities = std::vector<float>{1, 1, 1};
    std::vector<std::shared_ptr<DorixServerObjects::LevelSettings::GridData>> data;
    for (const auto& [row, column, type] : cells) {
        auto entry = std::make_shared<DorixServerObjects::LevelSettings::GridData>();
        // Cells are numbered row by row from the top left: row 2, column 1 on a board 5 wide is 2
        // * 5 + 1 = 11.
        entry->index = row * width + column;
        entry->type = type;
        data.push_back(entry);
    }
    level->gridData = std::move(data);
    LevelManager::Instance()->HandleLevelsSuccess({level});
    LevelManager::Instance()->SetCurrentLevel(0);
}

void BoardFixture::BuildBoard() {
    Engine::RectTransform* canvas = Engine::RectTransform::Create("TestCanvas");
    canvas->GetGameObject()->AddComponent<Engine::Canvas>();
    // Kept so that the canvas, with the panel under it, can be destroyed by TearDown or by a test
    // that builds another board.
    m_canvas = canvas->GetGameObject();
    m_panel = Engine::Resources::Instantiate(GameplayTemplates::GAME_BOARD, canvas->GetGameObject());
    ASSERT_TRUE(m_panel);
    // Layout, the tray's first pieces, the counters' first totals.
    m_game.RunFrames(2);
}

GridCreator& BoardFixture::Grid() const {
    // Searched on each call, so after a rebuild the reference comes from the new panel; one taken
    // earlier must not be kept across it.
    return *m_panel->GetComponentInChildren<GridCreator>();
}

DiceGroupTray& BoardFixture::Tray() const {
    return *m_panel->GetComponentInChildren<DiceGroupTray>();
}

ScoreBar& BoardFixture::Score() const {
    return *m_panel->GetComponentInChildren<ScoreBar>();
}

GridPiece& BoardFixture::Cell(int row, int column) const {
    GridPiece* cell = Grid().GetGridPiece(row, column);
    EXPECT_NE(cell, nullptr) << row << "," << column;
    return *cell;
}

std::vector<Counter*> BoardFixture::CountersOf(int row, int column) const {
    std::vector<Counter*> counters;
    Engine::GameObject* object = Cell(row, column).GetGameObject();
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        if (Counter* counter = object->GetChild(i)->GetComponent<Counter>()) {
            counters.push_back(counter);
        }
    }
    return counters;
}

// Row counters sit on the cells of the last column. The top right cell carries a column counter as
// well, so the direction decides; a missing counter throws because there is no reference to
// return.
Counter& BoardFixture::RowCounter(int row) const {
    for (Counter* counter : CountersOf(row, Grid().GetGridWidth() - 1)) {
        if (counter->GetDirection() == Counter::Axis::ROW) {
            return *counter;
        }
    }
    throw std::logic_error("no row counter");
}

Counter& BoardFixture::ColumnCounter(int column) const {
    for (Counter* counter : CountersOf(0, column)) {
        if (counter->GetDirection() == Counter::Axis::COLUMN) {
            return *counter;
        }
    }
    throw std::logic_error("no column counter");
}

void BoardFixture::Put(int row, int column, int number) {
    Cell(row, column).LoadDice(DiceState{number, 0, -1});
}

DiceGroup::State BoardFixture::Piece(int shape, std::vector<int> numbers, int rotation) {
    DiceGroup::State state;
    state.shape = shape;
    state.diceNumbers = std::move(numbers);
    state.rotation = rotation;
    return state;
}

DiceGroup& BoardFixture::OfferPiece(DiceGroup::State state) {
    Tray().ClearTray();
    DiceGroup* piece = Tray().CreateDiceGroup(0, state);
    EXPECT_NE(piece, nullptr);
    m_game.RunFrames(1);
    return *piece;
}

void BoardFixture::DragOnto(DiceGroup& piece, int dieIndex, int row, int column) {
    Engine::RectTransform* pieceRect = Engine::RectTransform::Of(piece.GetGameObject());
    Engine::RectTransform* dieRect =
        Engine::RectTransform::Of(piece.GetDice()[static_cast<std::size_t>(dieIndex)]->GetGameObject());
    const Engine::Vector2 start = pieceRect->GetPosition();
    Engine::Pointer::InjectDown(start);
    m_game.RunFrames(1);
    // Picked up; held a moment so that a piece that grows when lifted is at full size.
    Engine::Pointer::InjectMove(start + Engine::Vector2{0.0f, 40.0f});
    m_game.RunFrames(12);

    // Where the die would sit at full size, and how far above the pointer the piece rides.
    const Engine::Vector2 dieOffset =
        (dieRect->GetPosition() - pieceRect->GetPosition()) / pieceRect->GetLocalScale().x;
    // The lift is DRAG_LIFT cell heights, brought to screen pixels by the lossy scale.
    const float lift = DiceGroup::DRAG_LIFT * Grid().GetCellSize().y * pieceRect->GetLossyScale();
    const Engine::Vector2 cell = Engine::RectTransform::Of(Cell(row, column).GetGameObject())->GetPosition();
    // Aims the pointer so that the die, not the piece's own origin, meets the cell. With the cell
    // at (500, 900), the die 100 to the right of the origin and a lift of 150, the pointer goes to
    // (400, 750).
    const Engine::Vector2 target = cell - dieOffset - Engine::Vector2{0.0f, lift};
    Engine::Pointer::InjectMove(target);
    // The move gets a frame of its own before the release, so the piece is over the target when it
    // is dropped.
    m_game.RunFrames(1);
    Engine::Pointer::InjectUp(target);
    m_game.RunFrames(1);
}

void BoardFixture::Settle() {
    for (int frame = 0; frame < 600; ++frame) {
        m_game.RunFrames(1);
        // The frame count keeps the loop from returning before an animation has begun: at the
        // earliest it ends after frame index 4 and two extra frames, seven in all.
        if (!Counter::IsAnimating() && !Dice::IsAnimating() && frame > 3) {
            m_game.RunFrames(2);
            return;
        }
    }
    ADD_FAILURE() << "the board never settled";
}

} // namespace GameplayTest
