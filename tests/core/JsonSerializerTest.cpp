/*
 * Tests a JSON writer with a pretty and a compact form, and the matching reader. The pretty form
 * sorts keys and indents objects but leaves arrays on one line, while the compact form gives the
 * same text as the general codec. The reader reports success through a separate flag, since null
 * is also a valid result.
 */
#include "core/JsonSerializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using OVCore::Utils::JsonSerializer;

TEST(JsonSerializerTest, PrettyFormIndentsObjectsOnly) {
    // Inserted as b, a but written as a, b. Each level indents by three spaces.
    const JsonValue value = JsonTable{{"b", JsonTable{{"c", 2}}}, {"a", 1}};
    EXPECT_EQ(JsonSerializer::JsonEncode(value, true), "{\n"
                                                       "   \"a\": 1,\n"
                                                       "   \"b\": {\n"
                                                       "      \"c\": 2\n"
                                                       "   }\n"
                                                       "}");
    // An empty object still gets its line breaks, which leaves a blank line between the braces.
    EXPECT_EQ(JsonSerializer::JsonEncode(JsonTable{}, true), "{\n\n}");
    EXPECT_EQ(JsonSerializer::JsonEncode(JsonTable{{"e", JsonTable{}}}, true), "{\n   \"e\": {\n\n   }\n}");
    // Arrays and everything in them stay compact, in insertion order.
    EXPECT_EQ(JsonSerializer::JsonEncode(
                  JsonTable{{"l", JsonList{JsonTable{{"y", 1}, {"x", JsonTable{}}}, 2}}}, true),
              "{\n   \"l\": [{\"y\":1, \"x\":{}}, 2]\n}");
    EXPECT_EQ(JsonSerializer::JsonEncode(JsonList{1, "a"}, true), "[1, \"a\"]");
    // The float is written with 15 significant digits, so its rounding error against 0.1 becomes
    // visible.
    EXPECT_EQ(JsonSerializer::JsonEncode(JsonValue(0.1f), true), "0.100000001490116");
}

TEST(JsonSerializerTest, PrettyKeysAreInByteOrder) {
    // The empty key comes first and upper case before lower case. The accented letter sorts last
    // because its first byte is 0xC3, although it is written as an escape.
    const JsonValue value = JsonTable{{"b", 1}, {"\xC3\xA9", 2}, {"a", 3}, {"B", 4}, {"", 5}};
    EXPECT_EQ(JsonSerializer::JsonEncode(value, true),
              "{\n   \"\": 5,\n   \"B\": 4,\n   \"a\": 3,\n   \"b\": 1,\n   \"\\u00e9\": 2\n}");
}

TEST(JsonSerializerTest, CompactFormIsTheCodecOne) {
    const JsonValue value =
        JsonTable{{"z", JsonList{1, std::int64_t{1700000000123}, 1e15}}, {"a", "\xC3\xA9"}};
    EXPECT_EQ(JsonSerializer::JsonEncode(value, false), JSON::JsonEncode(value));
    // Unlike the pretty form, insertion order is kept: z stays before a.
    EXPECT_EQ(JsonSerializer::JsonEncode(value, false), R"({"z":[1, 1700000000123, 1E+15], "a":"\u00e9"})");
}

TEST(JsonSerializerTest, OnlyAPointSelectsAFloat) {
    bool success = false;
    EXPECT_EQ(JsonSerializer::JsonDecode("1.5", success), JsonValue(1.5f));
    EXPECT_TRUE(success);
    EXPECT_EQ(JsonSerializer::JsonDecode("1.5e3", success), JsonValue(1500.0f));
    // One more than the largest 32-bit integer, so the value becomes a 64-bit one.
    EXPECT_EQ(JsonSerializer::JsonDecode("2147483648", success), JsonValue(std::int64_t{2147483648}));
    // Without a point the text is read as an integer, and the exponent makes that fail.
    EXPECT_TRUE(JsonSerializer::JsonDecode("1e5", success).IsNull());
    EXPECT_FALSE(success);
    // Empty places between commas and before the bracket are skipped and are not an error.
    EXPECT_TRUE(JsonSerializer::JsonDecode("[1,,2,]", success) == (JsonList{1, 2}) && success);
    // A null text gives null but counts as success, unlike the failure above.
    EXPECT_TRUE(JsonSerializer::JsonDecode(static_cast<const char*>(nullptr), success).IsNull() && success);
}

TEST(JsonSerializerTest, PrettyTextReadsBack) {
    const JsonValue value =
        JsonTable{{"n", JsonTable{{"k", JsonList{1, "x", JsonTable{{"q", true}}}}}}, {"s", "t\n"}};
    const auto text = JsonSerializer::JsonEncode(value, true);
    // Stops here if there is no text, because the next line dereferences it.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(JsonSerializer::JsonDecode(*text), value);
    // A value that JSON cannot express makes the whole encoding return nothing, even when it is
    // nested.
    EXPECT_FALSE(JsonSerializer::JsonEncode(JsonTable{{"r", JsonValue::Opaque("Record")}}, true).has_value());
}

} // namespace
