#pragma once

#include "core/BucketKeyTable.h"
#include "engine/Ref.h"
#include "gameplay/ReplayedEffect.h"

#include <vector>

// A cell that moves a die to a random free cell. An undone turn replays the cell it drew.
class WarpEffect : public ReplayedEffect {
public:
    static constexpr const char* ANIM_EMPTY = "Empty";
    static constexpr const char* ANIM_WARPIDLE = "WarpIdle";
    static constexpr const char* ANIM_WARPOUTEFFECT = "WarpOut";
    static constexpr const char* ANIM_WARPINEFFECT = "WarpIn";
    static constexpr const char* ANIM_WARPENTRY = "WarpEntry";
    static constexpr const char* WARP_SAVE_KEY = SaveKeys::Unregistered::WARP_SAVE_KEY;
    static constexpr const char* SFX_WARP_OUT = "WarpOut";
    static constexpr float OUT_SECONDS = 0.25f;
    static constexpr float IN_SECONDS = 0.25f;

    void TryBegin() override;
    void Begin() override;
    void Apply() override;
    void EndEffect() override;
    void PlayEntryAnimation(std::function<void()> callback) override;

    // The cells a die can be sent to now: row by row, neither blockers, nor filled, nor warps.
    std::vector<GridPiece*> AvailableGridPieces() const;
    int GetIndexToGenerate() const { return m_indexToGenerate; }

protected:
    void SaveDraw(int undoLevel) override;
    void RestoreDraw(int undoLevel) override;

private:
    Engine::Ref<GridPiece> m_targetGridPiece;
    int m_generatedIndex = -1;
    int m_indexToGenerate = -1;
};
