/*
 * Checks that a grid's cells survive the trip to JSON and back, and that broken structure gives no
 * result while a bad entry inside a sound list becomes an empty cell.
 */
#include "gameplay/GridSaveState.h"

#include <gtest/gtest.h>

namespace {

TEST(GridSaveState, WritesOneEntryPerCellWithEmptyCellsAsTheNoDieEntry) {
    std::vector<std::optional<DiceState>> cells(25);
    cells[0] = DiceState{4, 1, 2};
    cells[24] = DiceState{0, 0, -1};
    const std::string json = GridSaveState::ToJson(cells);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(json.rfind("{\"state\":[{\"number\":4,\"shape\":1,\"rotation\":2},"
                         "{\"number\":-1,\"shape\":0,\"rotation\":-1},",
                         0),
              0u)
        << json;

    const auto read = GridSaveState::FromJson(json);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 25u);
    EXPECT_EQ((*read)[0], (DiceState{4, 1, 2}));
    EXPECT_EQ((*read)[24], (DiceState{0, 0, -1}));
    int empty = 0;
    for (const DiceState& cell : *read) {
        empty += cell.number == DiceState::NO_NUMBER ? 1 : 0;
    }
    EXPECT_EQ(empty, 23);
}

TEST(GridSaveState, DamagedTextsLoadNothingOrEmptyCells) {
    for (const char* bad : {"", "[]", "{\"state\":3}", "{\"grid\":[]}", "{\"state\":["}) {
        EXPECT_FALSE(GridSaveState::FromJson(bad).has_value()) << bad;
    }
    // Neither the incomplete first entry nor the bare 7 yields a die, yet both keep their place in
    // the list; the third loads although it has no rotation.
    const auto read = GridSaveState::FromJson("{\"state\":[{\"number\":9},7,{\"number\":2,\"shape\":0}]}");
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ((*read)[0].number, DiceState::NO_NUMBER);
    EXPECT_EQ((*read)[1].number, DiceState::NO_NUMBER);
    EXPECT_EQ((*read)[2].number, 2);
}

} // namespace
