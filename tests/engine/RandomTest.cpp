/*
 * Checks random numbers drawn from a standalone Generator and from the shared source behind the
 * static calls. InitState reseeds the shared source and SetSource replaces it, so tests seed
 * first, then draw and compare, since equal seeds must give equal draws. Both the source and the
 * engine clock outlast a test, which is why the fixture restores them.
 */
#include "engine/Random.h"

#include "engine/Clock.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <vector>

namespace {

using Engine::Random;

class RandomTest : public ::testing::Test {
protected:
    // A test may leave a scripted source or its own clock installed, and either would change what
    // later tests draw or read.
    void TearDown() override {
        Random::SetSource(nullptr);
        Engine::Time::Reset(std::make_shared<Engine::ManualClock>());
    }
};

TEST_F(RandomTest, TheGeneratorIsFixedForEverySeed) {
    // These values pin the algorithm: saves and tests may rely on the draws of a seed.
    const struct {
        int seed;
        uint32_t first[4];
    } cases[] = {{0, {0xdec9045d, 0x9a089d75, 0xab77d362, 0xc3e16405}},
                 {42, {0x69e85a2a, 0xf843fad0, 0x0105185f, 0x8a1f1ea6}},
                 {-1, {0x13bdbe29, 0x894d4f2d, 0xa2d85227, 0x68a9dbc8}}};
    for (const auto& c : cases) {
        Random::Generator generator(c.seed);
        for (uint32_t expected : c.first)
            EXPECT_EQ(generator.NextUInt32(), expected) << c.seed;
    }
    // Ranged draws are pinned apart from the raw ones, because turning raw bits into a range is a
    // step of its own. The upper bound is exclusive, so Range(0, 10) gives 0 to 9.
    Random::Generator generator(42);
    std::vector<int> draws;
    for (int i = 0; i < 10; ++i)
        draws.push_back(generator.Range(0, 10));
    EXPECT_EQ(draws, (std::vector<int>{4, 8, 5, 0, 3, 2, 1, 1, 6, 7}));
}

TEST_F(RandomTest, SharedSourceRepeatsAfterReseeding) {
    // Mixes the three kinds of draw, 15 values in all, so the repeat has to hold across kinds. The
    // integers are small enough to be exact as floats.
    const auto sequence = [] {
        std::vector<float> out;
        for (int i = 0; i < 5; ++i) {
            out.push_back(static_cast<float>(Random::Range(-50, 50)));
            out.push_back(Random::Range(1.5f, 2.5f));
            out.push_back(Random::Value());
        }
        return out;
    };
    Random::InitState(2024);
    const auto first = sequence();
    Random::InitState(2024);
    EXPECT_EQ(sequence(), first);
    Random::InitState(2025);
    EXPECT_NE(sequence(), first);
    // Putting the built-in generator back starts from the default seed.
    Random::SetSource(nullptr);
    const float a = Random::Value();
    Random::InitState(Random::DEFAULT_SEED);
    EXPECT_EQ(Random::Value(), a);
}

TEST_F(RandomTest, RangesStayInBounds) {
    Random::InitState(5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
        // This span is 2^32 - 1, too large for an int, so working out maximum minus minimum in int
        // would overflow.
        const int wide = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        // A float range may reach its maximum, while an integer range stays below it.
        ASSERT_LE(f, 1.0f);
        const float u = Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // Range(-3, 4) can give -3 to 3, seven values, and 2000 draws have to hit each of them.
    EXPECT_EQ(seen.size(), 7u);
    // An empty range gives its minimum.
    EXPECT_EQ(Random::Range(5, 5), 5);
    // A maximum below the minimum counts as empty too and gives the first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST_F(RandomTest, TickCountSeedsFromTheEngineClock) {
    auto clock = std::make_shared<Engine::ManualClock>();
    Engine::Time::Reset(clock);
    const int start = Random::TickCount();
    clock->AdvanceMillis(1500);
    EXPECT_EQ(Random::TickCount() - start, 1500);

    Random::InitStateFromTickCount();
    const int a = Random::Range(0, 1000000);
    // The manual clock has not moved since the seeding above, so this reads the same tick count
    // and must lead to the same draw.
    Random::InitState(Random::TickCount());
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST_F(RandomTest, ASourceCanBeScripted) {
    class Fixed : public Random::Source {
    public:
        void InitState(int seed) override { m_seed = seed; }
        // Ignores the bounds and returns the seed, which proves that InitState reached this
        // source. The two float results differ so that a mixed-up call would show.
        int Range(int, int) override { return m_seed; }
        float Range(float, float) override { return 0.25f; }
        float Value() override { return 0.75f; }
        int m_seed = 0;
    };
    Random::SetSource(std::make_unique<Fixed>());
    Random::InitState(17);
    EXPECT_EQ(Random::Range(0, 100), 17);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), 0.25f);
    EXPECT_EQ(Random::Value(), 0.75f);
}

} // namespace
