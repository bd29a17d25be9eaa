#pragma once

#include "core/BucketBase.h"

// The saved boards. Adventure boards are dropped at every start and never taken back from the back
// end; endless and expert boards (negative level numbers) are kept.
class BucketGridCreator : public BucketBase {
public:
    static constexpr const char* GRID_STATE = "grid_state";
    static constexpr const char* CURRENT_UNDO = "current_undo";
    static constexpr const char* GAME_IN_PROGRESS_KEY = "game_in_progress_key";
    static constexpr const char* WAS_SET_THIS_TURN_KEY = "was_set_this_turn_key";
    static constexpr const char* UNDO_COIN_COST_INDEX_ENDLESS = "undo_coin_cost_index_endless";
    static constexpr const char* UNDO_COIN_COST_INDEX_ADVENTURE = "undo_coin_cost_index_adventure";
    // Declared but not registered: its value lives in the default bucket.
    static constexpr const char* SHUFFLE_COIN_COST_INDEX = "shuffle_coin_cost_index";

    using BucketBase::BucketBase;

    void ProcessDataFromDisk() override;
};
