#include "engine/render/MonospaceMeasurer.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(MonospaceMeasurer, ArabicVowelMarksTakeNoAdvance) {
    const MonospaceMeasurer measurer(1.0f);
    const struct {
        const char* text;
        float advances;
    } cases[] = {
        {"بُ", 1},                  // a mark on its letter
        {"\u064Eب\u0651", 1},      // marks either side, as visual order puts them
        {"\u0670", 0},             // the small alef, alone
        {"\u064B\u065F", 0},       // the ends of the range
        {"\u0640\u0660\u0679", 3}, // tatweel, a digit, a letter: neighbours of the range advance
        {"\xD9", 1},               // a broken sequence still counts as one
    };
    for (const auto& c : cases)
        EXPECT_EQ(measurer.MeasureWidth(c.text, FontFace::Regular, 10), c.advances * 10.0f) << c.text;
}

} // namespace
