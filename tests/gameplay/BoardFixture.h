#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Vector2.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/DiceState.h"
#include "settings/LevelBlockTemplate.h"
#include "settings/LevelSettings.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Counter;
class DiceGroupTray;
class GridCreator;
class GridPiece;
class ScoreBar;

namespace GameplayTest {

// A booted game with the board panel (board, counters, tray, score) on a root canvas of the default
// 1080 x 1920 screen, on the manual clock. Levels are made by the test; pieces are dragged with the
// pointer as a player would.
class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An adventure level of that size with special cells (row, column, template id), made current.
    void UseLevel(int width, int height, std::vector<std::tuple<int, int, std::string>> cells = {});
    // Block templates the levels can name: blockers "wall" (0), "three" (3), "four" (4), "six" (6);
    // "lava" (burn), "reroll", "warp", "shift_up", "shift_down", "shift_left", "shift_right", and
    // "portal", an effect no cell knows.
    void AddTemplates();
    // Builds the board panel for the current level and lets it start.
    void BuildBoard();

    GridCreator& Grid() const;
    DiceGroupTray& Tray() const;
    ScoreBar& Score() const;
    GridPiece& Cell(int row, int column) const;
    std::vector<Counter*> CountersOf(int row, int column) const;
    // The counter of a row or a column.
    Counter& RowCounter(int row) const;
    Counter& ColumnCounter(int column) const;

    // A die of that number on the board, as from a loaded game.
    void Put(int row, int column, int number);
    // The tray holds exactly this piece, in slot 0.
    DiceGroup& OfferPiece(DiceGroup::State state);
    static DiceGroup::State Piece(int shape, std::vector<int> numbers, int rotation);

    // Presses the piece, drags it so that its die dieIndex lands over the cell, and lets go.
    void DragOnto(DiceGroup& piece, int dieIndex, int row, int column);
    // Frames until nothing on the board moves or clears (bounded).
    void Settle();

    TestSupport::GameHarness m_game;
    Engine::Ref<Engine::GameObject> m_canvas;
    Engine::Ref<Engine::GameObject> m_panel;
    std::vector<std::shared_ptr<DorixServerObjects::LevelBlockTemplate>> m_templates;
    int m_points = 0;
    int m_tensMade = 0;
    int m_turnsStarted = 0;

private:
    void OnAddToScore(int score) { m_points += score; }
    void OnTenMade() { ++m_tensMade; }
    void OnTurnStarted() { ++m_turnsStarted; }
};

} // namespace GameplayTest
