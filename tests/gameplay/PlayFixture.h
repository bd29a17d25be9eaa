#pragma once

#include "gameplay/DiceGroup.h"
#include "gameplay/ScoreBar.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class DiceGroupTray;
class GameplayScreen;
class GridCreator;
class GridPiece;

namespace GameplayTest {

// The whole game booted headless on the manual clock with the gameplay screen of the endless game
// up, the first-time tutorial done and a ring of three undos. Boards and trays are laid out by the
// test; pieces are dragged with the pointer.
class PlayFixture : public ::testing::Test {
public:
    // The save store's text of a game-save key.
    static std::string Stored(const char* key, const std::string& subKey);
    static int StoredInt(const char* key, const std::string& subKey, int fallback);

protected:
    void SetUp() override;
    void TearDown() override;

    // Boots (again, on the same data folder) and opens the endless game; the saved-game question,
    // when there is one, is left open.
    void StartGame();
    // Boots (again) as a player who has not done the first-time tutorial: the first frame opens the
    // endless game, as the real game does today.
    void StartFirstRun();
    // Quits the application as a player would and boots it again.
    void Restart();

    GameplayScreen& Screen() const;
    GridCreator& Grid() const;
    DiceGroupTray& Tray() const;
    ScoreBar& Score() const;
    GridPiece& Cell(int row, int column) const;

    // Rows top first: a digit is a die of that number, '.' an empty cell.
    void Layout(const std::vector<std::string>& rows);
    // The tray holds exactly these pieces, in slots 0, 1, 2.
    std::vector<DiceGroup*> Offer(const std::vector<DiceGroup::State>& pieces);
    static DiceGroup::State Single(int number);
    static DiceGroup::State Double(int first, int second, int rotation = 0);
    // Drags the piece so that its first die lands on the cell, then runs frames until the turn has
    // ended (bounded).
    void Drop(DiceGroup& piece, int row, int column);
    void RunUntilIdle();

    TestSupport::GameHarness m_game;
    std::vector<int> m_saves;
    std::vector<int> m_points;
    int m_turnsComplete = 0;
    int m_noMovesLeft = 0;
    std::vector<std::pair<bool, ScoreBar::GameoverLocation>> m_gameOvers;

private:
    void Listen();
    void StopListening();
    void OnSave(int slot) { m_saves.push_back(slot); }
    void OnPoints(int points) { m_points.push_back(points); }
    void OnTurnComplete() { ++m_turnsComplete; }
    void OnNoMovesLeft() { ++m_noMovesLeft; }
    void OnGameOver(bool triggerUI, ScoreBar::GameoverLocation location) {
        m_gameOvers.emplace_back(triggerUI, location);
    }
};

} // namespace GameplayTest
