/*
 * Checks how dice numbers and group shapes are drawn from weights. Most tests pass the random
 * value in as an argument, so PickNumber and PickShape give a fixed answer for it. Others check
 * the step before, where level weights are changed by the lives difficulty or by the score in the
 * endless game. The last test goes through the engine's random generator and needs it seeded
 * before each run of draws.
 */
#include "core/SingletonRegistry.h"
#include "engine/Random.h"
#include "engine/TestWorld.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/LevelManager.h"
#include "settings/DorixGameSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using DorixServerObjects::DorixGameSettings;
using DorixServerObjects::LevelSettings;
using DorixServerObjects::LivesSettings;

// Values across [0, 1], both ends included.
std::vector<float> Sweep() {
    // The sweep takes 201 values in steps of 0.005.
    std::vector<float> values;
    for (int i = 0; i <= 200; ++i) {
        values.push_back(static_cast<float>(i) / 200.0f);
    }
    return values;
}

TEST(DiceDraw, OnlyPositiveWeightsArePickedAndNeverMinusOne) {
    struct Case {
        // The bounds are inclusive. A case passes when each value of the sweep gives a number
        // between them, which also rules out -1.
        Dice::NumberWeights weights;
        bool excludeZero;
        int min;
        int max;
    };
    // NaN and negative weights count as no weight: in the case that uses them, only the 2 at index
    // 4 is left to pick.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {{0, 1, 1, 1, 1, 1, 1}, false, 1, 6}, // no blank, not even for v = 0
        {{1, 0, 0, 0, 0, 0, 0}, false, 0, 0}, // every die blank unless forced
        {{1, 0, 0, 0, 0, 0, 0}, true, 1, 6},  // forced with no weight left: a plain die
        {{0, 0, 0, 0, 0, 0, 0}, false, 1, 6},    {{0, 0, 0, 0, 0, 0, 0}, true, 1, 6},
        {{-1, nan, 0, 0, 2, 0, 0}, false, 4, 4}, {{0, 0, 0, 0, 0, 0, 3}, true, 6, 6},
    };
    for (const Case& c : cases) {
        for (float v : Sweep()) {
            const int number = Dice::PickNumber(c.weights, c.excludeZero, v);
            EXPECT_GE(number, c.min) << v;
            EXPECT_LE(number, c.max) << v;
        }
    }
}

TEST(DiceDraw, TheDrawFollowsTheRunningTotalAndTakesTheLastPositiveWeightPastIt) {
    // The weights add up to 4, with running totals 1, 2, 2, 2, 2, 2, 4. A draw of 0.25 gives 1,
    // which still belongs to number 0; 0.3 gives 1.2 and number 1; 0.6 gives 2.4, which passes the
    // empty numbers and lands on 6.
    const Dice::NumberWeights weights = {1, 1, 0, 0, 0, 0, 2};
    EXPECT_EQ(Dice::PickNumber(weights, false, 0.0f), 0);
    EXPECT_EQ(Dice::PickNumber(weights, false, 0.25f), 0);
    EXPECT_EQ(Dice::PickNumber(weights, false, 0.3f), 1);
    EXPECT_EQ(Dice::PickNumber(weights, false, 0.6f), 6);
    EXPECT_EQ(Dice::PickNumber(weights, false, 1.0f), 6);
    // A value past every running total (rounding) still lands on a weighted number.
    EXPECT_EQ(Dice::PickNumber({0, 0, 0.1f, 0, 0.2f, 0, 0}, false, std::nextafter(1.0f, 2.0f)), 4);
    // No weight at all: each of 1 to 6 takes a sixth of the range.
    EXPECT_EQ(Dice::PickNumber({}, false, 0.0f), 1);
    // Half of six is 3, counted up from 1, hence 4. The same sum for 1.0 would give 7, so the top
    // end has to be held at 6.
    EXPECT_EQ(Dice::PickNumber({}, false, 0.5f), 4);
    EXPECT_EQ(Dice::PickNumber({}, false, 1.0f), 6);
}

TEST(DiceDraw, ShapesComeFromPositiveWeightsAndASingleWhenThereAreNone) {
    EXPECT_EQ(DiceGroup::PickShape({0, 0, 0}, 0.5f), DiceGroup::Shape::SINGLE);
    EXPECT_EQ(DiceGroup::PickShape({0, 1, 0}, 0.0f), DiceGroup::Shape::DOUBLE);
    // The total is 4, so 0.49 becomes 1.96, just inside the running total of 2 where DOUBLE ends.
    EXPECT_EQ(DiceGroup::PickShape({1, 1, 2}, 0.49f), DiceGroup::Shape::DOUBLE);
    EXPECT_EQ(DiceGroup::PickShape({1, 1, 2}, 1.0f), DiceGroup::Shape::L_SHAPE);
    // The negative weight is skipped and not subtracted, so the single positive weight takes even
    // the top of the range.
    EXPECT_EQ(DiceGroup::PickShape({0.3f, -2, 0}, 1.0f), DiceGroup::Shape::SINGLE);
}

// One set of settings with both the lives difficulty and the dynamic difficulty enabled. The level
// number a test passes decides which of them applies, so each test also shows that the other stays
// out.
struct DrawSettings {
    DorixGameSettings settings;
    LevelSettings level;

    DrawSettings() {
        level.numberProbabilities = std::vector<float>{1, 2, 2, 2, 2, 2, 2};
        level.shapeProbabilities = std::vector<float>{1, 1, 1};
        settings.livesSettings = std::make_shared<LivesSettings>();
        settings.livesSettings->enabled = true;
        settings.livesSettings->difficultyMultiplierZero = -0.5f;
        settings.livesSettings->difficultyMultiplierSix = 0.25f;
        settings.livesSettings->difficultyMultiplierL = -2.0f;
        settings.dynamicDifficulty = std::make_shared<DorixGameSettings::DynamicDifficulty>();
        settings.dynamicDifficulty->enabled = true;
        settings.dynamicDifficulty->levels =
            std::vector<std::shared_ptr<DorixGameSettings::DynamicDifficulty::Level>>();
        // The steps are listed by rising threshold. At 100 the weights are 10 for a one, 5 for a
        // six and 2 for the L; at 200 they are 20, 10 and 4.
        for (int threshold : {100, 200}) {
            auto step = std::make_shared<DorixGameSettings::DynamicDifficulty::Level>();
            step->scoreThreshold = threshold;
            step->one = static_cast<float>(threshold) / 10.0f;
            step->six = static_cast<float>(threshold) / 20.0f;
            step->shapeL = static_cast<float>(threshold) / 50.0f;
            settings.dynamicDifficulty->levels->push_back(step);
        }
    }
};

TEST(DiceDraw, LivesDifficultyScalesBlanksSixesAndLsOnAdventureLevelsOnly) {
    DrawSettings s;
    const Dice::NumberWeights adventure = Dice::GetNumberWeights(&s.level, 3, s.settings, 2.0f, 0);
    EXPECT_FLOAT_EQ(adventure[0], 0.0f); // 1 + 1 * -0.5 * 2, not below 0
    // 2 + 2 * 0.25 * 2 = 3, while the weight of a one has no multiplier and stays at 2.
    EXPECT_FLOAT_EQ(adventure[6], 3.0f);
    EXPECT_FLOAT_EQ(adventure[1], 2.0f);
    // 1 + 1 * -2 * 2 is -3, which is held at 0, so no L can be drawn.
    EXPECT_FLOAT_EQ(DiceGroup::GetShapeWeights(&s.level, 3, s.settings, 2.0f, 0)[2], 0.0f);

    // The expert level gets the same difficulty of 2 but keeps the weights of the level unchanged.
    const Dice::NumberWeights expert =
        Dice::GetNumberWeights(&s.level, LevelManager::EXPERT_MODE_LEVEL_NUMBER, s.settings, 2.0f, 0);
    EXPECT_FLOAT_EQ(expert[0], 1.0f);
    EXPECT_FLOAT_EQ(expert[6], 2.0f);
    // Without level settings all the weights are zero.
    EXPECT_EQ(Dice::GetNumberWeights(nullptr, 0, s.settings, 0.0f, 0), Dice::NumberWeights{});
}

TEST(DiceDraw, EndlessDynamicDifficultyTakesTheStepsBelowTheScore) {
    DrawSettings s;
    const int endless = LevelManager::ENDLESS_MODE_LEVEL_NUMBER;
    // Only the step at 100 lies below a score of 150. Its values replace the level's weights: a
    // one goes from 2 to 10, not to 12.
    const Dice::NumberWeights at150 = Dice::GetNumberWeights(&s.level, endless, s.settings, 0.0f, 150);
    EXPECT_FLOAT_EQ(at150[1], 10.0f);
    EXPECT_FLOAT_EQ(at150[6], 5.0f);
    EXPECT_FLOAT_EQ(DiceGroup::GetShapeWeights(&s.level, endless, s.settings, 0.0f, 150)[2], 2.0f);

    // Both steps lie below 250, and the later one wins outright: 20, not 10 + 20.
    const Dice::NumberWeights at250 = Dice::GetNumberWeights(&s.level, endless, s.settings, 0.0f, 250);
    EXPECT_FLOAT_EQ(at250[1], 20.0f);
    EXPECT_FLOAT_EQ(DiceGroup::GetShapeWeights(&s.level, endless, s.settings, 0.0f, 250)[2], 4.0f);

    // At a threshold the step does not apply yet.
    EXPECT_FLOAT_EQ(Dice::GetNumberWeights(&s.level, endless, s.settings, 0.0f, 100)[1], 2.0f);
    EXPECT_FLOAT_EQ(DiceGroup::GetShapeWeights(&s.level, endless, s.settings, 0.0f, 100)[2], 1.0f);
}

TEST(DiceDraw, TheSameSeedDrawsTheSameShapesAndNumbers) {
    Engine::TestWorld world;
    // Singletons left by an earlier test could hold another level, so they are reset first, and
    // the check below makes sure that the draws use the endless mode.
    Core::Utils::SingletonRegistry::ResetAll();
    ASSERT_EQ(LevelManager::Instance()->GetLevelNumber(), LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    const auto draw = [] {
        std::vector<int> drawn;
        // Each run gives 80 values, a shape and a number in turn, so a change in how many random
        // values either one takes shifts all that follow.
        for (int i = 0; i < 40; ++i) {
            drawn.push_back(DiceGroup::GenerateState(0).shape);
            drawn.push_back(Dice::DecideNumber(0, i % 2 == 0));
        }
        return drawn;
    };
    Engine::Random::InitState(1234);
    const std::vector<int> first = draw();
    // Drawing moves the generator on, so it has to be seeded again for the second run to match the
    // first.
    Engine::Random::InitState(1234);
    EXPECT_EQ(draw(), first);
    Engine::Random::InitState(4321);
    EXPECT_NE(draw(), first);
    Core::Utils::SingletonRegistry::ResetAll();
}

} // namespace
