/*
 * Pins which texts the JSON decoder accepts, which value and kind each one gives, and which texts
 * it refuses. Tables of cases go through two helpers: one decodes a text and compares the result
 * with an expected value, the other demands failure together with a null value. Repeated names,
 * the nesting limit, null text and raw bytes need more than that and call the decoder directly.
 * The accepted grammar is looser than standard JSON, so a stricter parser would break many of
 * these cases.
 */
#include "backend/JSON.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct ReadCase {
    const char* text;
    JsonValue expected;
};

std::string Describe(const JsonValue& value) {
    const auto text = JSON::JsonEncode(value);
    return text ? *text : "<unencodable>";
}

void ExpectReads(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        // Starts as the opposite of the wanted result, so a decoder that left the flag alone would
        // fail the case.
        bool success = false;
        const JsonValue value = JSON::JsonDecode(std::string_view(c.text), success);
        EXPECT_TRUE(success) << c.text;
        // Checked apart from the value because Int 5 and Long 5 are both described as 5, and the
        // message of the next check alone would not show the difference.
        EXPECT_EQ(value.Kind(), c.expected.Kind()) << c.text;
        EXPECT_EQ(value, c.expected) << c.text << " read as " << Describe(value);
    }
}

void ExpectFails(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        bool success = true;
        const JsonValue value = JSON::JsonDecode(text, success);
        EXPECT_FALSE(success) << text;
        EXPECT_TRUE(value.IsNull()) << text;
    }
}

// Puts all openers before all closers, so depth 2 with square brackets gives [[]]. One opener may
// itself hold several levels.
std::string Nested(int depth, const char* open, const char* close) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

// Digit count matters as well as value: 0000000005 has ten digits and reads as Int 5, while
// 000000000042 has twelve and reads as Long 42. -2147483648 would fit 32 bits but is expected as
// Long. A point or a small e makes a Float, and a Float too small to hold, such as 1e-50, becomes
// 0 without failing.
TEST(JsonReaderTest, NumbersAreTypedByTheirText) {
    ExpectReads({
        {"0", JsonValue(0)},
        {"-7", JsonValue(-7)},
        {"123456789", JsonValue(123456789)},
        {"-99999999", JsonValue(-99999999)},
        {"2147483647", JsonValue(2147483647)},
        {"-2147483647", JsonValue(-2147483647)},
        {"0000000005", JsonValue(5)},
        {"2147483648", JsonValue(std::int64_t{2147483648})},
        {"-2147483648", JsonValue(std::int64_t{-2147483648})},
        {"9999999999", JsonValue(std::int64_t{9999999999})},
        {"000000000042", JsonValue(std::int64_t{42})},
        {"1700000000123", JsonValue(std::int64_t{1700000000123})},
        {"9223372036854775807", JsonValue(INT64_MAX)},
        {"-9223372036854775808", JsonValue(INT64_MIN)},
        {"1.5", JsonValue(1.5f)},
        {"1.0", JsonValue(1.0f)},
        {"0.1", JsonValue(0.1f)},
        {"1e5", JsonValue(100000.0f)},
        {"-2.5e-3", JsonValue(-2.5e-3f)},
        {"1.5E3", JsonValue(1500.0f)},
        {"-.5", JsonValue(-0.5f)},
        {"5.", JsonValue(5.0f)},
        {"-0.0", JsonValue(-0.0f)},
        {"1e-50", JsonValue(0.0f)},
        {" \t\r\n42 ", JsonValue(42)},
    });
}

TEST(JsonReaderTest, NumbersThatDoNotParseFail) {
    // A capital E without a point goes to the integer rules; a float beyond its range fails too.
    ExpectFails({"1E5", "-", "--1", "1-2", "1.2.3", "1e", "1e5e5", "-+1.5", "1e40", "-3.5e38",
                 "9223372036854775808", "-9223372036854775809", "[1, 1E5]", "{\"a\":1E5}"});
}

// Extra commas count for nothing and items need none between them. Whatever follows a complete
// table or literal is ignored.
TEST(JsonReaderTest, LenientStructure) {
    ExpectReads({
        {"[1,,2,]", JsonList{1, 2}},
        {"[1 2]", JsonList{1, 2}},
        {"[,]", JsonList{}},
        {"{,\"a\":1,,\"b\":[true, false, null],}",
         JsonTable{{"a", 1}, {"b", JsonList{true, false, nullptr}}}},
        {"{} trailing text", JsonTable{}},
        {"nullx", JsonValue()},
        {"truex", JsonValue(true)},
        {"falsex", JsonValue(false)},
        // The first character of a member name is taken as its quote, whatever it is.
        {"{1a\":2}", JsonTable{{"a", 2}}},
    });
}

// A number must begin with a digit or a minus, so .5 fails although -.5 is read. A missing colon,
// member value or closing bracket fails the whole text.
TEST(JsonReaderTest, MalformedStructureFails) {
    ExpectFails({"", "   \t\r\n", ".5", "+5", "]", "}", ":", ",", "x", "nul", "tru", "[1, 2", "{\"a\":1",
                 "{\"a\" 1}", "{\"a\":}", "[}]", "[:]", "{\"a\":[1, 2}", "\"unterminated"});
}

TEST(JsonReaderTest, RepeatedNameKeepsFirstPlaceAndLastValue) {
    const JsonValue value = JSON::JsonDecode("{\"a\":1, \"b\":0, \"a\":2}");
    ASSERT_TRUE(value.IsTable());
    EXPECT_EQ(value.AsTable()->Size(), 2u);
    EXPECT_EQ(value.Get("a"), JsonValue(2));
    EXPECT_EQ(JSON::JsonEncode(value), "{\"a\":2, \"b\":0}");

    // The same in a table big enough to be indexed.
    std::string text = "{";
    for (int i = 0; i < 20; ++i) {
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    }
    // The loop leaves a comma after k19, so the repeated k3 follows as the twenty-first member.
    // The size must stay 20, with the new value at index 3.
    text += "\"k3\":\"again\"}";
    const JsonValue big = JSON::JsonDecode(text);
    ASSERT_TRUE(big.IsTable());
    ASSERT_EQ(big.AsTable()->Size(), 20u);
    EXPECT_EQ(big.AsTable()->KeyAt(3), "k3");
    EXPECT_EQ(big.AsTable()->ValueAt(3), JsonValue("again"));
    EXPECT_EQ(big.Get("k19"), JsonValue(19));
}

// An unknown escape drops the backslash and the whole character after it: a\xb gives ab, and a
// backslash before a two-byte or four-byte character removes all of its bytes. Raw control
// characters inside the quotes are kept as they are.
TEST(JsonReaderTest, StringEscapes) {
    ExpectReads({
        {R"("a\/b")", JsonValue("a/b")},
        {R"("q\"b\\s")", JsonValue("q\"b\\s")},
        {R"("\b\f\n\r\t")", JsonValue("\b\f\n\r\t")},
        {R"("a\xb")", JsonValue("ab")},
        {"\"a\\\xC3\xA9z\"", JsonValue("az")},
        {"\"a\\\xF0\x9F\x98\x80z\"", JsonValue("az")},
        {R"("\u00e9")", JsonValue("\xC3\xA9")},
        {R"("\u00E9")", JsonValue("\xC3\xA9")},
        {R"("\u0000")", JsonValue(std::string(1, '\0'))},
        {R"("\ud83d\ude00")", JsonValue("\xF0\x9F\x98\x80")},
        // The two characters between the halves are skipped whatever they are.
        {R"("\ud83dxxde00")", JsonValue("\xF0\x9F\x98\x80")},
        {"\"raw\x01\ttab\"", JsonValue("raw\x01\ttab")},
        {"\"\xC3\xA9\xF0\x9F\x98\x80\"", JsonValue("\xC3\xA9\xF0\x9F\x98\x80")},
        // Malformed UTF-8 reads as U+FFFD, one per maximal prefix.
        {"\"a\xFF"
         "b\"",
         JsonValue("a\xEF\xBF\xBD"
                   "b")},
        {"\"\xF0\x9F\x98\"", JsonValue("\xEF\xBF\xBD")},
        {"\"\xED\xA0\x80\"", JsonValue("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
        {"\"\xC0\xAF\"", JsonValue("\xEF\xBF\xBD\xEF\xBF\xBD")},
    });
}

// A high surrogate must be followed by a low one, and a low one may not stand alone. In the case
// ending in abc\" the escape uses up the closing quote, which leaves the string open.
TEST(JsonReaderTest, BadEscapesFailTheString) {
    ExpectFails({R"("\u12")", R"("\u12G4")", R"("\u 0e9")", R"("abc\")", R"(")", R"("\ude00")", R"("\ud83d")",
                 R"("\ud83d\u0041")", R"("\ud83d\ud83d")", R"("\ud83d\ude0")", "\"\\ud83dx\xF0\x9F\x98\x80\"",
                 R"(["ok", "\udc00"])"});
}

TEST(JsonReaderTest, NestingIsBoundedAt512) {
    bool success = false;
    JSON::JsonDecode(Nested(JSON::MAX_DEPTH, "[", "]"), success);
    EXPECT_TRUE(success);
    // Tables and lists count alike: each repeat opens two levels, so half of MAX_DEPTH repeats
    // reach the limit without passing it.
    JSON::JsonDecode(Nested(JSON::MAX_DEPTH / 2, "{\"k\":[", "]}"), success);
    EXPECT_TRUE(success);
    ExpectFails({Nested(JSON::MAX_DEPTH + 1, "[", "]"), Nested(JSON::MAX_DEPTH + 1, "{\"k\":", "}"),
                 Nested(100000, "[", "]")});
}

TEST(JsonReaderTest, NullTextAndBytes) {
    bool success = false;
    // A null pointer reads as a successful null, unlike the empty string, which fails.
    EXPECT_TRUE(JSON::JsonDecode(static_cast<const char*>(nullptr), success).IsNull());
    EXPECT_TRUE(success);
    const std::vector<std::uint8_t> bytes = {'[', '"', 0xC3, 0xA9, '"', ',', '1', ']'};
    // The byte overload turns each byte outside ASCII into a question mark, so the two bytes of
    // one accented letter become two marks.
    EXPECT_EQ(JSON::JsonDecode(bytes), (JsonList{"??", 1}));
}

} // namespace
