/*
 * Pins how a JSON value behaves in memory: the kind a C++ value takes, the conversions its getters
 * allow, equality, copying, and the order that lists and tables keep. Values are built straight
 * from literals, with no JSON text involved. The longest test applies random changes to a table
 * and to a plain map with an order vector beside it, because a table has to find members by name
 * and also keep their places through replacements and erasures.
 */
#include "backend/JsonValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

namespace {

// The C++ type picks the kind, not the size of the number: int and narrower types give Int, while
// unsigned and 64-bit types give Long even for 5. UINT64_MAX is beyond a signed 64-bit integer and
// becomes Double. A null character pointer gives Null, not an empty String.
TEST(JsonValueTest, LiteralsPickTheirKind) {
    struct KindCase {
        JsonValue value;
        JsonKind kind;
    };
    const KindCase cases[] = {
        {JsonValue(), JsonKind::Null},
        {nullptr, JsonKind::Null},
        {static_cast<const char*>(nullptr), JsonKind::Null},
        {true, JsonKind::Bool},
        {5, JsonKind::Int},
        {static_cast<std::uint8_t>(5), JsonKind::Int},
        {static_cast<std::int16_t>(5), JsonKind::Int},
        {5u, JsonKind::Long},
        {5LL, JsonKind::Long},
        {std::int64_t{5}, JsonKind::Long},
        {std::uint64_t{5}, JsonKind::Long},
        {UINT64_MAX, JsonKind::Double},
        {5.0f, JsonKind::Float},
        {5.0, JsonKind::Double},
        {"text", JsonKind::String},
        {std::string("text"), JsonKind::String},
        {JsonList{1, 2}, JsonKind::List},
        {JsonTable{{"a", 1}}, JsonKind::Table},
        {JsonValue::Opaque("Record"), JsonKind::Opaque},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(c.value.Kind(), c.kind);
    }
}

TEST(JsonValueTest, TypedGettersConvertNumbersThatFit) {
    EXPECT_EQ(JsonValue(std::int64_t{42}).AsInt(), 42);
    EXPECT_EQ(JsonValue(std::int64_t{3000000000}).AsInt(-1), -1);
    EXPECT_EQ(JsonValue(std::int64_t{3000000000}).AsLong(), 3000000000);
    EXPECT_EQ(JsonValue(2.5f).AsInt(), 2);
    EXPECT_EQ(JsonValue(3.5).AsInt(), 4);
    EXPECT_EQ(JsonValue(-2.6).AsLong(), -3);
    EXPECT_EQ(JsonValue(3e9).AsInt(-1), -1);
    EXPECT_EQ(JsonValue(1e300).AsLong(-1), -1);
    EXPECT_EQ(JsonValue(7).AsDouble(), 7.0);
    EXPECT_EQ(JsonValue(0.1).AsFloat(), 0.1f);
    EXPECT_EQ(JsonValue(true).AsInt(9), 9);
    EXPECT_EQ(JsonValue("5").AsInt(9), 9);
    EXPECT_EQ(JsonValue(1).AsBool(true), true);
    EXPECT_EQ(JsonValue(false).AsBool(true), false);
    EXPECT_EQ(JsonValue(5).AsString(), "");
    EXPECT_EQ(JsonValue(5).AsString("none"), "none");
    EXPECT_EQ(JsonValue("x").AsString("none"), "x");
    EXPECT_EQ(JsonValue(5).AsTable(), nullptr);
    // Get on something that is not a table gives Null, so lookups can be chained without checking
    // each step.
    EXPECT_TRUE(JsonValue(5).Get("a").IsNull());
}

TEST(JsonValueTest, EqualityIsByKindAndTablesCompareAsMaps) {
    EXPECT_NE(JsonValue(5), JsonValue(std::int64_t{5}));
    EXPECT_NE(JsonValue(5), JsonValue(5.0f));
    EXPECT_EQ((JsonTable{{"a", 1}, {"b", 2}}), (JsonTable{{"b", 2}, {"a", 1}}));
    EXPECT_NE((JsonTable{{"a", 1}, {"b", 2}}), (JsonTable{{"a", 1}, {"c", 2}}));
    EXPECT_NE((JsonList{1, 2}), (JsonList{2, 1}));
    EXPECT_EQ(JsonValue::Opaque("A"), JsonValue::Opaque("A"));
}

TEST(JsonValueTest, CopiesAreDeep) {
    JsonValue original = JsonTable{{"list", JsonList{1, 2}}};
    JsonValue copy = original;
    // If the copy shared its inner list, this push would make the original's list three long as
    // well.
    copy.AsTable()->Find("list")->AsList()->Push(3);
    EXPECT_EQ(original.Get("list").AsList()->Size(), 2u);
    EXPECT_EQ(copy.Get("list").AsList()->Size(), 3u);
}

TEST(JsonValueTest, ListPopRemovesTheLastItem) {
    JsonList list{1, "two"};
    list.Push(3.0);
    EXPECT_EQ(list.Pop(), JsonValue(3.0));
    EXPECT_EQ(list.Pop(), JsonValue("two"));
    EXPECT_EQ(list, JsonList{1});
    list.Pop();
    // The list is already empty here; popping it again gives Null and leaves it empty.
    EXPECT_TRUE(list.Pop().IsNull());
    EXPECT_TRUE(list.Empty());
}

TEST(JsonValueTest, TableKeepsInsertionOrderAndPlaceOfReplacedMember) {
    // The second b replaces the value at the first one's place, so the order starts with b=3.
    JsonTable table{{"b", 1}, {"a", 2}, {"b", 3}};
    table.Set("c", 4);
    table.Set("a", 5);
    table["d"] = 6;
    std::string order;
    for (const auto& [key, value] : table) {
        order += key + "=" + std::to_string(value.AsInt()) + " ";
    }
    EXPECT_EQ(order, "b=3 a=5 c=4 d=6 ");
    EXPECT_TRUE(table.Erase("a"));
    EXPECT_FALSE(table.Erase("a"));
    EXPECT_FALSE(table.Contains("a"));
    // Erasing a moves the later members up by one, which brings c from index 2 to index 1.
    EXPECT_EQ(table.KeyAt(1), "c");
}

// Drives a big table through the indexed path against a reference map, order included.
TEST(JsonValueTest, IndexedTableAgreesWithReference) {
    // The fixed seed repeats the same steps on each run. With only 300 names over 20000 steps,
    // replacements, repeated erasures and returning names are all frequent.
    std::mt19937 random(7);
    JsonTable table;
    std::map<std::string, int> reference;
    std::vector<std::string> order;
    for (int step = 0; step < 20000; ++step) {
        const std::string key = "k" + std::to_string(random() % 300);
        const int action = static_cast<int>(random() % 10);
        if (action < 6) {
            const int value = static_cast<int>(random() % 1000);
            table.Set(key, value);
            // emplace succeeds only for a name not yet present, so a replaced name keeps its old
            // place in the order.
            if (reference.emplace(key, value).second) {
                order.push_back(key);
            } else {
                reference[key] = value;
            }
        } else if (action < 8) {
            EXPECT_EQ(table.Erase(key), reference.erase(key) == 1);
            // A name erased here and set again later goes to the end of the order, and the table
            // must agree.
            std::erase(order, key);
        } else {
            const JsonValue* found = table.Find(key);
            const auto it = reference.find(key);
            ASSERT_EQ(found != nullptr, it != reference.end()) << key;
            if (found) {
                EXPECT_EQ(found->AsInt(), it->second);
            }
        }
        if (step % 1000 == 0) {
            // Comparing a copy checks in one go that copying keeps both the order and the lookup
            // by name.
            const JsonTable copy = table;
            ASSERT_EQ(copy.Size(), order.size());
            for (std::size_t i = 0; i < order.size(); ++i) {
                ASSERT_EQ(copy.KeyAt(i), order[i]);
                ASSERT_EQ(copy.Get(order[i]).AsInt(), reference[order[i]]);
            }
        }
    }
}

TEST(JsonValueTest, Utf16LengthCountsCodeUnits) {
    EXPECT_EQ(JsonValue::Utf16Length(""), 0u);
    EXPECT_EQ(JsonValue::Utf16Length("abc"), 3u);
    EXPECT_EQ(JsonValue::Utf16Length("\xC3\xA9\xE2\x82\xAC"), 2u);
    EXPECT_EQ(JsonValue::Utf16Length("\xF0\x9F\x98\x80"), 2u);
    // Three units: the letter, one replacement character for the stray byte, and one for the
    // cut-off three-byte prefix.
    EXPECT_EQ(JsonValue::Utf16Length("a\xFF\xF0\x9F\x98"), 3u);
}

} // namespace
