#pragma once

#include "core/BucketBase.h"

// The saved boards. Adventure boards are dropped at every start and never taken back from the back
// end; endless and expert boards (negative level numbers) are kept.
class BucketGridCreator : public BucketBase {
public:
    static constexpr const char* GRID_STATE = SaveKeys::GridCreator::GRID_STATE;
    static constexpr const char* CURRENT_UNDO = SaveKeys::GridCreator::CURRENT_UNDO;
    static constexpr const char* GAME_IN_PROGRESS_KEY = SaveKeys::GridCreator::GAME_IN_PROGRESS_KEY;
    static constexpr const char* WAS_SET_THIS_TURN_KEY = SaveKeys::GridCreator::WAS_SET_THIS_TURN_KEY;
    static constexpr const char* UNDO_COIN_COST_INDEX_ENDLESS =
        SaveKeys::GridCreator::UNDO_COIN_COST_INDEX_ENDLESS;
    static constexpr const char* UNDO_COIN_COST_INDEX_ADVENTURE =
        SaveKeys::GridCreator::UNDO_COIN_COST_INDEX_ADVENTURE;
    // Declared but not registered: its value lives in the default bucket.
    static constexpr const char* SHUFFLE_COIN_COST_INDEX = SaveKeys::Unregistered::SHUFFLE_COIN_COST_INDEX;

    using BucketBase::BucketBase;

    void ProcessDataFromDisk() override;
};
