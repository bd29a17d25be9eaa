/*
 * Moves a die from this cell to a randomly drawn empty cell. Begin hands the die to the target at
 * once but hides it, while fake dice play its part on screen; Apply shows the real die and plays
 * the arrival; EndEffect releases the die from this cell and clears the temporary state. The drawn
 * index is saved with the turn and restored on undo, so replaying the turn can warp to the same
 * cell.
 */
#include "gameplay/WarpEffect.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "gameplay/BoardSounds.h"
#include "gameplay/CellSaveKeys.h"
#include "gameplay/Dice.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "shell/AudioClips.h"
#include "shell/UIAnimator.h"

// Lists the empty cells that hold no warp of their own, in grid order. Saved draws are indices
// into this list, so changing the filter or the order would send a replayed warp elsewhere.
std::vector<GridPiece*> WarpEffect::AvailableGridPieces() const {
    std::vector<GridPiece*> cells;
    const GridPiece* self = m_gridPiece.Get();
    const GridCreator* board = self != nullptr ? self->GetGridCreator() : nullptr;
    if (board == nullptr) {
        return cells;
    }
    for (const GridCreator::Row& row : board->GetGrid()) {
        for (const Engine::Ref<GridPiece>& ref : row) {
            GridPiece* cell = ref.Get();
            if (cell != nullptr && cell->IsEmpty() &&
                dynamic_cast<const WarpEffect*>(cell->GetEffect()) == nullptr) {
                cells.push_back(cell);
            }
        }
    }
    return cells;
}

// With nowhere to go the effect does not start, and the die stays where it is.
void WarpEffect::TryBegin() {
    if (!m_isActive && !AvailableGridPieces().empty()) {
        Effect::TryBegin();
    }
}

void WarpEffect::Begin() {
    GridPiece* cell = m_gridPiece.Get();
    Dice* die = cell != nullptr ? cell->GetDice() : nullptr;
    // Collected before the die is placed, because the target stops being empty after SetDice and
    // the index would no longer match.
    const std::vector<GridPiece*> candidates = AvailableGridPieces();
    if (die == nullptr || candidates.empty()) {
        return;
    }
    Effect::Begin();
    const int count = static_cast<int>(candidates.size());
    // A restored index is used once. With 10 candidates, 4 picks candidates[4], while 12 is out of
    // range and leads to a new draw.
    int index = m_indexToGenerate;
    if (index != -1) {
        m_indexToGenerate = -1;
    }
    // A replayed index from a board that differs from the undone turn's may point past today's
    // candidates: then the warp draws afresh.
    if (index < 0 || index >= count) {
        index = Engine::Random::Range(0, count);
        m_indexToGenerate = index;
    }
    m_generatedIndex = index;
    cell->GenerateFakeDice(cell->GetWarpOutDiceContainer(), die->GetState());
    GridPiece* target = candidates[static_cast<std::size_t>(index)];
    m_targetGridPiece = target;
    // From here both cells refer to the same die, until EndEffect clears this one. The pending
    // mark on the target covers the same period.
    target->SetDice(die, true, false);
    target->SetWarpInPending(true);
    target->GenerateFakeDice(target->GetWarpInDiceContainer(), die->GetState());
    BoardSounds::Play(AudioClips::WarpOut());
    die->GetGameObject()->SetActive(false);
    cell->PlayTimed(
        ANIM_WARPOUTEFFECT, OUT_SECONDS, OUT_SECONDS,
        [ref = Engine::Ref<GridPiece>(cell)] {
            if (GridPiece* piece = ref.Get()) {
                piece->AnimEventApplyEffect();
            }
        },
        nullptr);
}

void WarpEffect::Apply() {
    if (!m_isActive) {
        return;
    }
    GridPiece* target = m_targetGridPiece.Get();
    if (target == nullptr) {
        // If the target has gone there is no arrival to play, so the effect ends here instead of
        // staying active.
        EndEffect();
        return;
    }
    target->DestroyFakeDice();
    if (Dice* die = target->GetDice()) {
        die->GetGameObject()->SetActive(true);
    }
    target->PlayTimed(ANIM_WARPINEFFECT, IN_SECONDS, IN_SECONDS, nullptr,
                      [this, ref = Engine::Ref<GridPiece>(target)] {
                          GridPiece* arrived = ref.Get();
                          // An effect on the target cell plays its entry animation first, and the
                          // warp ends only when that is over. Without one, the cell's animator is
                          // set to the empty animation and the warp ends at once.
                          if (arrived != nullptr && arrived->GetEffect() != nullptr) {
                              arrived->GetEffect()->PlayEntryAnimation([this] { EndEffect(); });
                              return;
                          }
                          if (arrived != nullptr) {
                              if (UI::UIAnimator* animator = arrived->GetAnimator()) {
                                  animator->PlayAnimation(ANIM_EMPTY, nullptr);
                              }
                          }
                          EndEffect();
                      });
}

// Does nothing unless the warp is running. It also completes a warp cut short before Apply, by
// removing the fake dice and showing the real die in the target.
void WarpEffect::EndEffect() {
    if (!m_isActive) {
        return;
    }
    GridPiece* target = m_targetGridPiece.Get();
    Dice* moved = target != nullptr ? target->GetDice() : nullptr;
    if (target != nullptr) {
        target->SetWarpInPending(false);
        target->DestroyFakeDice();
        if (moved != nullptr) {
            moved->GetGameObject()->SetActive(true);
        }
    }
    if (GridPiece* cell = m_gridPiece.Get()) {
        // The die lives on in the target; this cell only lets go of it.
        if (target == nullptr || cell->GetDice() == moved) {
            cell->SetDice(nullptr, false, false);
        }
        cell->DestroyFakeDice();
        if (UI::UIAnimator* animator = cell->GetAnimator()) {
            animator->PlayAnimation(ANIM_WARPENTRY, nullptr);
        }
    }
    Effect::EndEffect();
}

void WarpEffect::PlayEntryAnimation(std::function<void()> callback) {
    if (GridPiece* cell = m_gridPiece.Get()) {
        if (UI::UIAnimator* animator = cell->GetAnimator()) {
            animator->PlayAnimation(ANIM_WARPENTRY, nullptr);
        }
        // Not while the die is on its way out: its picture is the fake die.
        if (!m_isActive) {
            cell->DestroyFakeDice();
        }
    }
    Effect::PlayEntryAnimation(std::move(callback));
}

// Stores -1 when no warp was drawn, which also overwrites an older draw under the same key. Both
// indices are then cleared so the next turn starts without a draw.
void WarpEffect::SaveDraw(int undoLevel) {
    GamePlaySaveManager::SetInt(WARP_SAVE_KEY, CellSaveKeys::SubKey(CellIndex(), undoLevel),
                                m_generatedIndex);
    m_generatedIndex = -1;
    m_indexToGenerate = -1;
}

// Tries the current key, then the legacy one; if neither has a value, -1 makes Begin draw at
// random.
void WarpEffect::RestoreDraw(int undoLevel) {
    m_indexToGenerate = CellSaveKeys::GetInt(WARP_SAVE_KEY, CellSaveKeys::SubKey(CellIndex(), undoLevel),
                                             CellSaveKeys::LegacyEffectSubKey(CellIndex(), undoLevel))
                            .value_or(-1);
}
