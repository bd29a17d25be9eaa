/*
 * Tests helpers that shuffle, pick from, join, cut, fill and clean up lists. Where the outcome
 * depends on chance, a scripted random source supplies the draws and records the requested ranges,
 * so both can be checked exactly; other tests seed the real generator and check properties that
 * hold for every draw. Many helpers also accept pointers, and the tests fix what a null list
 * gives.
 */
#include "core/ListExtensions.h"

#include "engine/Random.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// Answers draws from a script and records what was asked.
class ScriptedSource : public Engine::Random::Source {
public:
    std::deque<int> ints;
    std::deque<float> floats;
    std::vector<std::pair<int, int>> intRanges;
    std::vector<std::pair<float, float>> floatRanges;

    void InitState(int) override {}
    int Range(int min, int maxExclusive) override {
        intRanges.emplace_back(min, maxExclusive);
        // An empty script answers with the lower bound. Scripted values are not checked against
        // the range, which lets a test supply a draw beyond the total weight.
        const int v = ints.empty() ? min : ints.front();
        if (!ints.empty())
            ints.pop_front();
        return v;
    }
    float Range(float min, float maxInclusive) override {
        floatRanges.emplace_back(min, maxInclusive);
        const float v = floats.empty() ? min : floats.front();
        if (!floats.empty())
            floats.pop_front();
        return v;
    }
    float Value() override { return 0.0f; }
};

// Installs the scripted source for each test and takes it out afterwards, so that tests outside
// this fixture do not draw from it.
class ListExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto source = std::make_unique<ScriptedSource>();
        // The address is taken before the move, because source is empty afterwards. Random owns
        // the object from then on, so m_source is valid only while that source stays installed.
        m_source = source.get();
        Engine::Random::SetSource(std::move(source));
    }
    void TearDown() override { Engine::Random::SetSource(nullptr); }

    ScriptedSource* m_source = nullptr;
};

TEST_F(ListExtensionsTest, ShuffleDrawsBelowEachIndexSoEveryItemMoves) {
    std::vector<int> list{0, 1, 2, 3};
    m_source->ints = {2, 0, 0};
    ListExtensions::Shuffle(list);
    // The upper bound is exclusive and equals the index being swapped, so an item can never be
    // swapped with itself.
    EXPECT_EQ(m_source->intRanges, (std::vector<std::pair<int, int>>{{0, 3}, {0, 2}, {0, 1}}));
    // swap(3,2): 0 1 3 2; swap(2,0): 3 1 0 2; swap(1,0): 1 3 0 2.
    EXPECT_EQ(list, (std::vector<int>{1, 3, 0, 2}));
}

// Always drawing below the current index yields one cycle through all items. If any item had
// stayed in place or formed a shorter loop, the walk from 0 would return in fewer than seven steps
// or never.
TEST(ListExtensionsShuffle, IsASingleCycleWithTheRealGenerator) {
    Engine::Random::InitState(1234);
    for (int round = 0; round < 50; ++round) {
        std::vector<int> list{0, 1, 2, 3, 4, 5, 6};
        ListExtensions::Shuffle(list);
        // Following item positions from 0 visits all seven before returning.
        int at = 0, steps = 0;
        do {
            at = list[static_cast<std::size_t>(at)];
            ++steps;
        } while (at != 0);
        EXPECT_EQ(steps, 7);
    }
    std::vector<std::string> two{"a", "b"}, one{"a"}, none;
    ListExtensions::Shuffle(two);
    ListExtensions::Shuffle(one);
    ListExtensions::Shuffle(none);
    // Two items have just one such cycle, so the swap is certain. Lists with one item or none stay
    // as they are.
    EXPECT_EQ(two, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(one, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(none.empty());
}

TEST_F(ListExtensionsTest, RandomPicks) {
    const std::vector<std::string> three{"a", "b", "c"};
    m_source->ints = {2};
    EXPECT_EQ(ListExtensions::GetRandom(three), "c");
    // An empty list gives nullopt.
    EXPECT_EQ(ListExtensions::GetRandom(std::vector<std::string>{}), std::nullopt);

    // Past the end: the first item, without a draw.
    m_source->intRanges.clear();
    EXPECT_EQ(ListExtensions::GetRandomExcluding(three, 5), "a");
    EXPECT_EQ(ListExtensions::GetRandomExcluding(three, 3), "a");
    EXPECT_TRUE(m_source->intRanges.empty());
    // Draws again while the excluded index comes up.
    m_source->ints = {1, 1, 0};
    // Both draws of 1 are rejected and 0 is taken, which uses up the script.
    EXPECT_EQ(ListExtensions::GetRandomExcluding(three, 1), "a");
    EXPECT_TRUE(m_source->ints.empty());
    m_source->ints = {0, 1};
    // Here the exclusion is by value: the draw of 0 hits "a" and is repeated.
    EXPECT_EQ(ListExtensions::GetRandomExcluding(three, std::string("a")), "b");
    m_source->ints = {0};
    // A value that is not in the list excludes nothing, so the first draw stands.
    EXPECT_EQ(ListExtensions::GetRandomExcluding(three, std::string("absent")), "a");
    // When the only item is excluded the result is nullopt; drawing again could never succeed.
    EXPECT_EQ(ListExtensions::GetRandomExcluding(std::vector<std::string>{"a"}, 0), std::nullopt);
    EXPECT_EQ(ListExtensions::GetRandomExcluding(std::vector<std::string>{"a"}, std::string("a")),
              std::nullopt);
}

TEST(ListExtensionsExcluding, TwoItemsAlwaysGiveTheOther) {
    Engine::Random::InitState(99);
    const std::vector<std::string> two{"first", "second"};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ListExtensions::GetRandomExcluding(two, 0), "second");
    // For a list of ints the int is an index.
    const std::vector<int> ints{5, 6};
    // Excluding index 0 leaves 6. Taken as a value, 0 would exclude nothing and 5 could come up.
    EXPECT_EQ(ListExtensions::GetRandomExcluding(ints, 0), 6);
}

TEST_F(ListExtensionsTest, WeightedPickTakesTheFirstRunningSumReachingTheDraw) {
    const std::vector<std::string> items{"a", "b", "c"};
    // The running sums are 1, 1 and 4. A draw of exactly 1 still belongs to a, and 1.01 passes
    // over b to c. An item of weight zero adds nothing to the sum, so b is not picked.
    const std::vector<float> weights{1.0f, 0.0f, 3.0f};
    const struct {
        float draw;
        const char* expected;
    } cases[] = {{0.0f, "a"}, {1.0f, "a"}, {1.01f, "c"}, {4.0f, "c"}, {9.0f, "a"} /* past the total */};
    for (const auto& c : cases) {
        m_source->floats = {c.draw};
        EXPECT_EQ(ListExtensions::GetRandomWithWeights(items, weights), c.expected) << c.draw;
    }
    EXPECT_EQ(m_source->floatRanges.back(), (std::pair<float, float>{0.0f, 4.0f}));
    // Too few weights and an empty list both throw instead of returning nullopt, unlike the other
    // picks.
    EXPECT_THROW(ListExtensions::GetRandomWithWeights(items, {1.0f}), std::out_of_range);
    EXPECT_THROW(ListExtensions::GetRandomWithWeights(std::vector<int>{}, {}), std::out_of_range);
}

TEST(ListExtensionsStack, PopPushUnshiftLastItem) {
    std::vector<int> list{1, 2, 1};
    EXPECT_EQ(ListExtensions::LastItem(list), 1);
    // The first item equal to the last one goes.
    EXPECT_EQ(ListExtensions::Pop(list), 1);
    EXPECT_EQ(list, (std::vector<int>{2, 1}));
    // Push and Unshift return the new number of items, and 0 for a null list.
    EXPECT_EQ(ListExtensions::Push(list, 7), 3);
    EXPECT_EQ(ListExtensions::Unshift(list, 9), 4);
    EXPECT_EQ(list, (std::vector<int>{9, 2, 1, 7}));
    std::vector<int> empty;
    EXPECT_EQ(ListExtensions::Pop(empty), std::nullopt);
    EXPECT_EQ(ListExtensions::LastItem(empty), std::nullopt);

    std::vector<int>* none = nullptr;
    EXPECT_EQ(ListExtensions::Pop(none), std::nullopt);
    EXPECT_EQ(ListExtensions::Push(none, 1), 0);
    EXPECT_EQ(ListExtensions::Unshift(none, 1), 0);
}

TEST(ListExtensionsRanges, ConcatenateSplitFill) {
    std::vector<int> list{1, 2};
    std::vector<int> more{3, 4};
    ListExtensions::Concatenate(list, more);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4}));
    // Concatenate left more unchanged, so its items are added a second time here before it is
    // emptied.
    ListExtensions::ConcatAndClear(list, more);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 3, 4}));
    EXPECT_TRUE(more.empty());
    std::vector<int> self{5, 6};
    // The list is source and target at once, so the items to copy must be fixed before it grows;
    // otherwise the loop would chase its own end.
    ListExtensions::Concatenate(self, self);
    EXPECT_EQ(self, (std::vector<int>{5, 6, 5, 6}));
    // The target is returned in both cases: null when it is null, and the unchanged list when only
    // the source is null.
    EXPECT_EQ(ListExtensions::Concatenate(static_cast<std::vector<int>*>(nullptr), &more), nullptr);
    EXPECT_EQ(ListExtensions::Concatenate(&list, static_cast<const std::vector<int>*>(nullptr)), &list);

    const std::vector<int> three{10, 11, 12};
    const struct {
        int start, end;
        std::vector<int> expected;
    } splits[] = {{1, 3, {11, 12}}, {1, 4, {}}, {0, 0, {}}, {3, 3, {}}, {2, 1, {}}, {-1, 2, {}}};
    for (const auto& s : splits)
        EXPECT_EQ(ListExtensions::Split(three, s.start, s.end), s.expected) << s.start << ".." << s.end;
    EXPECT_TRUE(ListExtensions::Split(static_cast<const std::vector<int>*>(nullptr), 0, 0).empty());

    std::vector<int> fill{0, 0, 0, 0};
    // The arguments are value, start and end, and here the end is inclusive, unlike in Split:
    // positions 1 and 2 are set.
    ListExtensions::Fill(fill, 1, 1, 2);
    EXPECT_EQ(fill, (std::vector<int>{0, 1, 1, 0}));
    // end == Count: the positions that exist are filled, nothing is written past the end.
    ListExtensions::Fill(fill, 2, 2, 4);
    EXPECT_EQ(fill, (std::vector<int>{0, 1, 2, 2}));
    ListExtensions::Fill(fill, 3, 1, 5); // Count below end: nothing
    // A negative start is refused as a whole; positions 0 to 2 are not filled.
    ListExtensions::Fill(fill, 3, -1, 2);
    EXPECT_EQ(fill, (std::vector<int>{0, 1, 2, 2}));
    // Without a range the whole list is filled.
    ListExtensions::Fill(fill, 7);
    EXPECT_EQ(fill, (std::vector<int>{7, 7, 7, 7}));
}

// The remaining items keep their order, and a null list is accepted.
TEST(ListExtensionsRanges, RemoveDuplicatesKeepsFirstOccurrences) {
    std::vector<std::string> list{"b", "a", "b", "c", "a"};
    ListExtensions::RemoveDuplicates(list);
    EXPECT_EQ(list, (std::vector<std::string>{"b", "a", "c"}));
    ListExtensions::RemoveDuplicates(static_cast<std::vector<std::string>*>(nullptr));
}

TEST(ListExtensionsObjects, DestroyAndValidity) {
    // Handles that read as false once destroyed, like engine references.
    struct Object {
        int id;
        bool alive = true;
    };
    auto a = std::make_shared<Object>(Object{1});
    auto b = std::make_shared<Object>(Object{2});
    auto c = std::make_shared<Object>(Object{3});
    std::vector<std::shared_ptr<Object>> objects{a, nullptr, b, c};
    // A single null entry makes the whole list invalid, and so does a null list further down.
    EXPECT_FALSE(ListExtensions::AreAllItemsValid(objects));
    objects.erase(objects.begin() + 1);
    EXPECT_TRUE(ListExtensions::AreAllItemsValid(objects));
    EXPECT_FALSE(
        ListExtensions::AreAllItemsValid(static_cast<std::vector<std::shared_ptr<Object>>*>(nullptr)));

    std::vector<int> order;
    const auto destroy = [&](std::shared_ptr<Object>& o) {
        o->alive = false;
        order.push_back(o->id);
    };
    const std::vector<int> list{1};
    // With a null target nothing happens: the objects stay in their list and are not destroyed.
    ListExtensions::ConcatAndDestroy(static_cast<const std::vector<int>*>(nullptr), &objects, destroy);
    EXPECT_EQ(objects.size(), 3u);
    ListExtensions::ConcatAndDestroy(&list, &objects, destroy);
    // The order is complete with three entries, which also shows that the call with the null
    // target destroyed nothing.
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1})); // from the last to the first
    EXPECT_TRUE(objects.empty());
    // The local handle a keeps the object in memory, so its flag can still be read after the list
    // was emptied.
    EXPECT_FALSE(a->alive);
}

} // namespace
