#pragma once

// A player that drags random legal pieces onto the board with the pointer, on the manual clock. Header
// only, so that the play benchmark uses the same player as the soak test.

#include "core/Event.h"
#include "engine/Application.h"
#include "engine/input/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/ScoreBar.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace GameplayTest {

class PlayBot {
public:
    // A drop: the piece and the cell its first die lands on.
    struct Placement {
        DiceGroup* piece = nullptr;
        int row = 0;
        int column = 0;
    };

    // Frames a turn may take before the bot calls it hung.
    static constexpr int MAX_TURN_FRAMES = 3000;

    // A greedy bot takes the drop that makes the most lines of ten and keeps the other lines under
    // ten; a plain one any legal drop.
    explicit PlayBot(uint32_t seed, bool greedy = false) : m_random(seed), m_greedy(greedy) {
        GameplayEvents::TurnComplete.Subscribe(
            Core::Events::Delegate<>::FromFunction(this, [this] { ++m_turnsCompleted; }));
        GameplayEvents::NoMovesLeft.Subscribe(
            Core::Events::Delegate<>::FromFunction(this, [this] { ++m_noMovesLeft; }));
        GameplayEvents::Save.Subscribe(
            Core::Events::Delegate<int>::FromFunction(this, [this](int) { ++m_saves; }));
    }
    ~PlayBot() {
        GameplayEvents::TurnComplete.Unsubscribe(Core::Events::Delegate<>::FromFunction(this, nullptr));
        GameplayEvents::NoMovesLeft.Unsubscribe(Core::Events::Delegate<>::FromFunction(this, nullptr));
        GameplayEvents::Save.Unsubscribe(Core::Events::Delegate<int>::FromFunction(this, nullptr));
    }
    PlayBot(const PlayBot&) = delete;
    PlayBot& operator=(const PlayBot&) = delete;

    // The cells a piece covers when its first die sits on [row][column], from where its dice sit in it.
    static std::vector<std::pair<int, int>> CellsFor(const GridCreator& grid, const DiceGroup& piece, int row,
                                                     int column) {
        std::vector<std::pair<int, int>> cells;
        const auto& dice = piece.GetDice();
        if (dice.empty() || !dice.front()) {
            return cells;
        }
        const Engine::Vector2 step = grid.GetCellSize() + grid.GetSpacing();
        const Engine::Vector2 first =
            Engine::RectTransform::Of(dice.front()->GetGameObject())->GetAnchoredPosition();
        for (const auto& die : dice) {
            if (!die) {
                continue;
            }
            const Engine::Vector2 at = Engine::RectTransform::Of(die->GetGameObject())->GetAnchoredPosition();
            cells.emplace_back(row - static_cast<int>(std::lround((at.y - first.y) / step.y)),
                               column + static_cast<int>(std::lround((at.x - first.x) / step.x)));
        }
        return cells;
    }

    // Every drop of the tray's free pieces, as they are turned now, onto empty cells.
    static std::vector<Placement> LegalPlacements(const GridCreator& grid, const DiceGroupTray& tray) {
        std::vector<Placement> placements;
        for (DiceGroup* piece : tray.GetDiceGroups()) {
            if (piece == nullptr || piece->IsDisabled() || !piece->IsHome() || piece->IsRotating()) {
                continue;
            }
            for (int row = 0; row < grid.GetGridHeight(); ++row) {
                for (int column = 0; column < grid.GetGridWidth(); ++column) {
                    bool fits = true;
                    for (const auto& [r, c] : CellsFor(grid, *piece, row, column)) {
                        const GridPiece* cell = grid.GetGridPiece(r, c);
                        fits = fits && cell != nullptr && cell->IsEmpty() && !cell->IsBusy();
                    }
                    if (fits) {
                        placements.push_back({piece, row, column});
                    }
                }
            }
        }
        return placements;
    }

    // How good a drop looks from the line totals alone: every line of ten counts most, a line pushed
    // past ten (which only a crossing clear can bring back) costs, and a line brought closer to ten
    // gains a little. Special cells other than blockers are not foreseen.
    static int Rate(const GridCreator& grid, const Placement& placement) {
        const auto cells = CellsFor(grid, *placement.piece, placement.row, placement.column);
        const auto& dice = placement.piece->GetDice();
        std::vector<int> rowAdd(static_cast<std::size_t>(grid.GetGridHeight()), 0);
        std::vector<int> columnAdd(static_cast<std::size_t>(grid.GetGridWidth()), 0);
        for (std::size_t k = 0; k < cells.size() && k < dice.size(); ++k) {
            const int number = dice[k] ? dice[k]->GetLineValue() : 0;
            rowAdd[static_cast<std::size_t>(cells[k].first)] += number;
            columnAdd[static_cast<std::size_t>(cells[k].second)] += number;
        }
        int rating = 0;
        const auto rate = [&rating](int before, int added, bool touched) {
            if (!touched) {
                return;
            }
            const int after = before + added;
            if (after == 10) {
                rating += 100;
            } else if (after > 10) {
                rating -= before > 10 ? 5 : 40;
            } else {
                rating += after;
            }
        };
        std::vector<bool> rowTouched(rowAdd.size(), false);
        std::vector<bool> columnTouched(columnAdd.size(), false);
        for (const auto& [r, c] : cells) {
            rowTouched[static_cast<std::size_t>(r)] = true;
            columnTouched[static_cast<std::size_t>(c)] = true;
        }
        for (int r = 0; r < grid.GetGridHeight(); ++r) {
            const GridPiece* right = grid.GetGridPiece(r, grid.GetGridWidth() - 1);
            rate(right->GetTotal(GridPiece::Direction::LEFT), rowAdd[static_cast<std::size_t>(r)],
                 rowTouched[static_cast<std::size_t>(r)]);
        }
        for (int c = 0; c < grid.GetGridWidth(); ++c) {
            const GridPiece* top = grid.GetGridPiece(0, c);
            rate(top->GetTotal(GridPiece::Direction::DOWN), columnAdd[static_cast<std::size_t>(c)],
                 columnTouched[static_cast<std::size_t>(c)]);
        }
        return rating;
    }

    static Placement BestPlacement(const GridCreator& grid, const std::vector<Placement>& placements,
                                   std::mt19937& random) {
        std::vector<std::size_t> best;
        int bestRating = 0;
        for (std::size_t i = 0; i < placements.size(); ++i) {
            const int rating = Rate(grid, placements[i]);
            if (best.empty() || rating > bestRating) {
                best = {i};
                bestRating = rating;
            } else if (rating == bestRating) {
                best.push_back(i);
            }
        }
        return placements[best[std::uniform_int_distribution<std::size_t>(0, best.size() - 1)(random)]];
    }

    // Where the pointer goes so that the held piece's first die is over the cell.
    static Engine::Vector2 CarryTarget(const GridCreator& grid, const DiceGroup& piece, int row, int column) {
        Engine::RectTransform* pieceRect = Engine::RectTransform::Of(piece.GetGameObject());
        const auto& dice = piece.GetDice();
        Engine::Vector2 dieOffset = Engine::Vector2::Zero();
        if (!dice.empty() && dice.front()) {
            const float scale = pieceRect->GetLocalScale().x != 0.0f ? pieceRect->GetLocalScale().x : 1.0f;
            dieOffset = (Engine::RectTransform::Of(dice.front()->GetGameObject())->GetPosition() -
                         pieceRect->GetPosition()) /
                        scale;
        }
        const float lift = DiceGroup::DRAG_LIFT * grid.GetCellSize().y * pieceRect->GetLossyScale();
        const GridPiece* cell = grid.GetGridPiece(row, column);
        return Engine::RectTransform::Of(cell->GetGameObject())->GetPosition() - dieOffset -
               Engine::Vector2{0.0f, lift};
    }

    // Press on the piece, hold it until it has grown to full size, carry its first die over the cell
    // and let go.
    static void DragPiece(const GridCreator& grid, DiceGroup& piece, int row, int column) {
        const Engine::Vector2 start = Engine::RectTransform::Of(piece.GetGameObject())->GetPosition();
        Engine::Pointer::InjectDown(start);
        Engine::Application::RunFrames(1);
        Engine::Pointer::InjectMove(start + Engine::Vector2{0.0f, 40.0f});
        Engine::Application::RunFrames(12);
        const Engine::Vector2 target = CarryTarget(grid, piece, row, column);
        Engine::Pointer::InjectMove(target);
        Engine::Application::RunFrames(1);
        Engine::Pointer::InjectUp(target);
        Engine::Application::RunFrames(1);
    }

    // One frame of play, to be called before each frame runs: choose a random legal drop, press the
    // piece, lift it, carry it, let go, then wait for the turn to end. False while a drop is being
    // made or its turn runs; true once the turn has ended, and when there is nothing to drop (then
    // Stuck()).
    bool Step(const GridCreator& grid, const DiceGroupTray& tray) {
        switch (m_phase) {
        case Phase::CHOOSE: {
            const std::vector<Placement> placements = LegalPlacements(grid, tray);
            m_stuck = placements.empty();
            if (m_stuck) {
                return true;
            }
            m_pick = m_greedy ? BestPlacement(grid, placements, m_random)
                              : placements[std::uniform_int_distribution<std::size_t>(0, placements.size() -
                                                                                             1)(m_random)];
            m_start = Engine::RectTransform::Of(m_pick.piece->GetGameObject())->GetPosition();
            Engine::Pointer::InjectDown(m_start);
            m_phase = Phase::LIFT;
            return false;
        }
        case Phase::LIFT:
            Engine::Pointer::InjectMove(m_start + Engine::Vector2{0.0f, 40.0f});
            // Held a moment, so that a piece that grows when lifted is at full size.
            m_wait = m_liftFrames;
            m_phase = Phase::CARRY;
            return false;
        case Phase::CARRY:
            if (m_wait-- > 0) {
                return false;
            }
            m_target = CarryTarget(grid, *m_pick.piece, m_pick.row, m_pick.column);
            Engine::Pointer::InjectMove(m_target);
            m_phase = Phase::RELEASE;
            return false;
        case Phase::RELEASE:
            Engine::Pointer::InjectUp(m_target);
            m_turnBase = m_turnsCompleted + m_noMovesLeft;
            m_turnFrames = 0;
            m_phase = Phase::TURN;
            return false;
        case Phase::TURN:
            ++m_framesInTurns;
            if (m_turnsCompleted + m_noMovesLeft > m_turnBase) {
                m_phase = Phase::CHOOSE;
                return true;
            }
            if (++m_turnFrames > MAX_TURN_FRAMES) {
                m_hung = true;
                m_phase = Phase::CHOOSE;
                return true;
            }
            return false;
        }
        return true;
    }

    // One random legal drop, played to the end of its turn on the frames it needs. False when there
    // was no drop to make or the turn did not end.
    bool PlayRandomDrop(const GridCreator& grid, const DiceGroupTray& tray) {
        while (!Step(grid, tray)) {
            Engine::Application::RunFrames(1);
        }
        return !m_stuck && !m_hung;
    }

    bool Stuck() const { return m_stuck; }
    // Frames a lifted piece is held before it is carried; fewer do when the clock runs faster.
    void SetLiftFrames(int frames) { m_liftFrames = frames; }
    // Forgets a drop whose turn will not end (the game ended during it).
    void Reset() { m_phase = Phase::CHOOSE; }

    // Nothing on the board or in the score still moves.
    static bool IsIdle() {
        return !Counter::IsAnimating() && !Dice::IsAnimating() && !ScoreBar::IsAnimating() &&
               !GridCreator::IsCentreBombAnimating() && !DiceGroup::IsSelectionInProgress();
    }

    int TurnsCompleted() const { return m_turnsCompleted; }
    int NoMovesLeft() const { return m_noMovesLeft; }
    int Saves() const { return m_saves; }
    bool Hung() const { return m_hung; }
    int64_t FramesInTurns() const { return m_framesInTurns; }

private:
    enum class Phase { CHOOSE, LIFT, CARRY, RELEASE, TURN };

    std::mt19937 m_random;
    bool m_greedy = false;
    Phase m_phase = Phase::CHOOSE;
    Placement m_pick;
    Engine::Vector2 m_start;
    Engine::Vector2 m_target;
    int m_wait = 0;
    int m_liftFrames = 11;
    int m_turnBase = 0;
    int m_turnFrames = 0;
    bool m_stuck = false;
    int m_turnsCompleted = 0;
    int m_noMovesLeft = 0;
    int m_saves = 0;
    int64_t m_framesInTurns = 0;
    bool m_hung = false;
};

} // namespace GameplayTest
