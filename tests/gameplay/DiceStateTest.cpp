/*
 * Pins down the stored JSON form of a dice group and of a single die, and the lookups made from
 * their shape and rotation. States are written, read back and compared, and input that is
 * malformed or out of range must give no state at all, not a corrected one. The last tests go
 * through tables of shapes and rotations for the colour index and the populated spaces.
 */
#include "gameplay/Dice.h"
#include "gameplay/DiceGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DiceGroupState, TheTutorialPresetReadsWithTheDefaultsForWhatItLeavesOut) {
    const auto state = DiceGroup::State::FromJson(R"({"shape":2,"diceNumbers":[4,3,4],"rotation":3})");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->shape, 2);
    EXPECT_EQ(state->diceNumbers, std::vector<int>({4, 3, 4}));
    EXPECT_EQ(state->rotation, 3);
    // A rotation of -1 stands for one that is not set, so it differs from 0, which is a real
    // rotation.
    EXPECT_EQ(state->coloringRotation, -1);
    EXPECT_FALSE(state->rotateEnabled);
}

TEST(DiceGroupState, WritesItsKeysInOrderAndReadsBackEqual) {
    DiceGroup::State state;
    state.shape = 1;
    state.diceNumbers = std::vector<int>{0, 6};
    state.rotation = 1;
    state.coloringRotation = 0;
    state.rotateEnabled = true;
    const std::string json = state.ToJson();
    // The whole string is compared, so renaming or reordering a key fails here even if reading
    // would still work.
    EXPECT_EQ(json,
              R"({"shape":1,"diceNumbers":[0,6],"rotation":1,"coloringRotation":0,"rotateEnabled":true})");
    EXPECT_EQ(DiceGroup::State::FromJson(json), state);

    // Numbers not known yet are left out, and stay absent when read back.
    DiceGroup::State drawn;
    // The dice numbers are optional: a group can have its shape before its numbers are drawn, and
    // absent must not come back as an empty list.
    drawn.shape = 0;
    const auto back = DiceGroup::State::FromJson(drawn.ToJson());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->diceNumbers);
}

TEST(DiceGroupState, AStoredStateOutOfRangeIsTreatedAsAbsent) {
    // Each entry breaks one rule. Shapes run from 0 to 2, with two numbers for shape 1 and three
    // for shape 2. Numbers run from 0 to 6, and a rotation may not exceed 3. One bad field rejects
    // the whole state, and values of another JSON type are not converted.
    for (const char* json : {
             R"({"shape":3})", // no dice
             R"({"shape":-1})",
             R"({"shape":1,"diceNumbers":[1,2,3]})", // count does not match the shape
             R"({"shape":2,"diceNumbers":[4,3]})",
             R"({"shape":0,"diceNumbers":[7]})", // number out of range
             R"({"shape":0,"diceNumbers":[-1]})",
             R"({"shape":1,"diceNumbers":[1,2],"rotation":4})", // rotation out of range
             R"({"shape":1,"diceNumbers":[1,2],"coloringRotation":-2})",
             R"({"shape":"1"})", // wrong kinds
             R"({"shape":0,"rotateEnabled":1})",
             R"({"shape":0,"diceNumbers":"5"})",
             R"([1,2])",
             "not json",
         }) {
        EXPECT_FALSE(DiceGroup::State::FromJson(json)) << json;
    }
}

TEST(DiceState, ReadsAndWritesItsThreeFieldsAndRefusesValuesOutOfRange) {
    const Dice::State state{5, 2, 3};
    EXPECT_EQ(state.ToJson(), R"({"number":5,"shape":2,"rotation":3})");
    EXPECT_EQ(Dice::State::FromJson(state.ToJson()), state);
    // An empty object is valid and gives the default state, whereas the empty array below is
    // refused for not being an object.
    EXPECT_EQ(Dice::State::FromJson("{}"), Dice::State{});
    for (const char* json : {R"({"number":7})", R"({"number":-2})", R"({"shape":4})", R"({"rotation":4})",
                             R"({"number":"3"})", "[]"}) {
        EXPECT_FALSE(Dice::State::FromJson(json)) << json;
    }
}

TEST(DiceState, TheColourIndexFollowsTheShapeAndItsColouringRotation) {
    struct Case {
        int shape;
        int rotation;
        int colour;
    };
    // Shapes 0 and 1 have one colour each, and shape 1 keeps it even at rotation 3. For shape 2
    // the rotation is added, 2 + 0 = 2 and 2 + 3 = 5. Shape 4 is out of range and gives -1.
    for (const Case& c :
         std::vector<Case>{{0, -1, 0}, {1, 3, 1}, {2, 0, 2}, {2, 3, 5}, {3, 1, 5}, {4, 0, -1}}) {
        // The extra parentheses are needed because the macro would otherwise split its arguments
        // at the commas inside the braces.
        EXPECT_EQ((Dice::State{1, c.shape, c.rotation}).AsShapeType(), c.colour)
            << c.shape << "/" << c.rotation;
    }
}

TEST(DiceGroup, FitMasksOfEveryShapeAndRotation) {
    using Spaces = DiceGroup::PopulatedSpaces;
    struct Case {
        int shape;
        int rotation;
        Spaces spaces;
    };
    const Spaces none{};
    // Shape 0 needs no neighbouring space. Shape 1 looks the same after half a turn, so rotations
    // 0 and 2 share a mask, as do 1 and 3, while shape 2 has four different ones. An unknown shape
    // or rotation gives the empty mask and not an error.
    const std::vector<Case> cases = {
        {0, -1, none},
        {0, 0, none},
        {1, 0, {false, true, false, false}},
        {1, 1, {false, false, false, true}},
        {1, 2, {false, true, false, false}},
        {1, 3, {false, false, false, true}},
        {1, -1, none},
        {1, 4, none},
        {2, 0, {true, false, true, false}},
        {2, 1, {true, false, false, true}},
        {2, 2, {false, true, false, true}},
        {2, 3, {false, true, true, false}},
        {2, 4, none},
        {3, 0, none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DiceGroup::GetPopulatedSpacesFor(c.shape, c.rotation), c.spaces)
            << c.shape << "/" << c.rotation;
    }
    // One byte each, left lowest.
    EXPECT_EQ((Spaces{true, false, true, false}).Pack(), 0x00010001u);
    // The second and fourth flags fill bytes 1 and 3, hence 0x01000100. Unpack goes the other way:
    // 0x01010000 sets bytes 2 and 3, the last two flags.
    EXPECT_EQ((Spaces{false, true, false, true}).Pack(), 0x01000100u);
    EXPECT_EQ(Spaces::Unpack(0x01010000u), (Spaces{false, false, true, true}));
}

} // namespace
