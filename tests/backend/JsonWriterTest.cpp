/*
 * Compares the encoder's output character by character: the form of numbers, string escapes, the
 * separators in lists and tables, and the refusal of values that have no JSON text. Most tests
 * pass their cases to one helper that encodes a value and checks the text. Doubles are also
 * compared with the C library's formatting over generated values, and the last test decodes texts
 * and writes them back. Int, Long and Float 5 are all written as 5, so the text does not carry the
 * kind.
 */
#include "backend/JSON.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct WriteCase {
    JsonValue value;
    const char* expected;
};

void ExpectWrites(const std::vector<WriteCase>& cases) {
    for (const WriteCase& c : cases) {
        const auto text = JSON::JsonEncode(c.value);
        // Stops the helper before the next line would dereference an empty optional; the remaining
        // cases are then skipped.
        ASSERT_TRUE(text.has_value()) << c.expected;
        EXPECT_EQ(*text, c.expected);
    }
}

// Long values go through the same 15 digits as doubles, so 1234567890123456789 loses its tail and
// becomes 1.23456789012346E+18. Plain digits last up to 999999999999999, and the exponent form
// begins at 1E+15 and, for small values, below 0.0001. A Float shows its widened value, which is
// why 0.1f gives 0.100000001490116.
TEST(JsonWriterTest, NumbersInTheGeneralFormWith15Digits) {
    ExpectWrites({
        {JsonValue(42), "42"},
        {JsonValue(-7), "-7"},
        {JsonValue(0.5), "0.5"},
        {JsonValue(5), "5"},
        {JsonValue(std::int64_t{5}), "5"},
        {JsonValue(5.0f), "5"},
        {JsonValue(std::int64_t{1700000000123}), "1700000000123"},
        {JsonValue(1e15), "1E+15"},
        {JsonValue(std::int64_t{1000000000000000}), "1E+15"},
        {JsonValue(999999999999999.9), "1E+15"},
        {JsonValue(1e-5), "1E-05"},
        {JsonValue(0.0001), "0.0001"},
        {JsonValue(123456789012345.0), "123456789012345"},
        {JsonValue(std::int64_t{123456789012345}), "123456789012345"},
        {JsonValue(std::int64_t{-999999999999999}), "-999999999999999"},
        {JsonValue(1234567890123456.0), "1.23456789012346E+15"},
        {JsonValue(std::int64_t{1234567890123456789}), "1.23456789012346E+18"},
        {JsonValue(INT64_MIN), "-9.22337203685478E+18"},
        {JsonValue(0.1f), "0.100000001490116"},
        {JsonValue(1.1f), "1.10000002384186"},
        {JsonValue(0.1), "0.1"},
        {JsonValue(1.0 / 3.0), "0.333333333333333"},
        {JsonValue(1e21), "1E+21"},
        {JsonValue(1.5e-7), "1.5E-07"},
        {JsonValue(1e100), "1E+100"},
        {JsonValue(5e-324), "4.94065645841247E-324"},
        {JsonValue(-0.0), "-0"},
        {JsonValue(-0.0f), "-0"},
        // No JSON form: null, which every peer reads back.
        {JsonValue(std::numeric_limits<double>::quiet_NaN()), "null"},
        {JsonValue(std::numeric_limits<double>::infinity()), "null"},
        {JsonValue(-std::numeric_limits<float>::infinity()), "null"},
    });
}

// The invariant general format with 15 digits is what C's %.15G gives in the C locale. The values cover
// every binary pattern, short decimals, floats widened to doubles, and decimal ties at the 16th digit.
TEST(JsonWriterTest, DoublesMatchTheGeneralFormatOracle) {
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 40000; ++i) {
        double value = 0.0;
        switch (i % 5) {
        // Raw bits also produce subnormals, infinities and NaN; the last two are dropped below.
        case 0: {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
            break;
        }
        case 1:
            // The shift leaves 53 random bits, the full precision of a double, scaled by a power
            // of two from -90 to 29.
            value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 90);
            break;
        case 2:
            value = static_cast<double>(random() % 10000000) *
                    std::pow(10.0, static_cast<int>(random() % 30) - 15);
            break;
        case 3: {
            float single;
            const std::uint32_t bits = static_cast<std::uint32_t>(random());
            std::memcpy(&single, &bits, sizeof single);
            value = single;
            break;
        }
        default: {
            char text[40];
            // The digit 5 goes after up to 15 random digits. With a full 15, as in
            // 1234567890123455, it is the sixteenth digit, just where rounding to 15 must decide a
            // tie.
            std::snprintf(text, sizeof text, "%llu5e%d",
                          static_cast<unsigned long long>(random() % 1000000000000000),
                          static_cast<int>(random() % 40) - 30);
            value = std::strtod(text, nullptr);
            break;
        }
        }
        if (random() % 2 == 0) {
            value = -value;
        }
        // The encoder writes these as null while snprintf would print a name for them, so they
        // cannot be compared.
        if (!std::isfinite(value)) {
            continue;
        }
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.15G", value);
        ASSERT_EQ(JSON::JsonEncode(JsonValue(value)), expected) << "case " << i;
    }
}

TEST(JsonWriterTest, StringsEscapeByCodeUnit) {
    ExpectWrites({
        {JsonValue(""), "\"\""},
        {JsonValue("plain ~ text / slash"), "\"plain ~ text / slash\""},
        {JsonValue("q\"b\\s"), R"("q\"b\\s")"},
        {JsonValue("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
        {JsonValue("\v\x01\x1f\x7f"), R"("\u000b\u0001\u001f\u007f")"},
        {JsonValue(std::string(1, '\0')), R"("\u0000")"},
        {JsonValue("\xC3\xA9"), R"("\u00e9")"},
        {JsonValue("\xE2\x82\xAC\xEF\xBF\xBF"), R"("\u20ac\uffff")"},
        {JsonValue("\xF0\x9F\x98\x80"), R"("\ud83d\ude00")"},
        {JsonValue("\xF4\x8F\xBF\xBF"), R"("\udbff\udfff")"},
        // Text built in code that is not UTF-8 is written as a decoder would read it.
        {JsonValue("a\xFF"
                   "b"),
         R"("a\ufffdb")"},
        {JsonValue("\xF0\x9F\x98"), R"("\ufffd")"},
    });
}

// Members come out in insertion order, z before a, and names are escaped like any other string.
TEST(JsonWriterTest, ContainersAreCompactWithCommaSpace) {
    ExpectWrites({
        {JsonTable{}, "{}"},
        {JsonList{}, "[]"},
        {JsonValue(), "null"},
        {JsonValue(true), "true"},
        {JsonValue(false), "false"},
        {JsonList{1, "a", nullptr, JsonList{}, JsonTable{}}, R"([1, "a", null, [], {}])"},
        {JsonTable{{"z", 1}, {"a", JsonTable{{"k\xC3\xA9y", JsonList{true}}}}, {"m", 2.5}},
         R"({"z":1, "a":{"k\u00e9y":[true]}, "m":2.5})"},
        {JsonTable{{"i", 5}, {"l", std::int64_t{5}}, {"f", 5.0f}}, R"({"i":5, "l":5, "f":5})"},
    });
}

// One opaque value at any depth leaves no text at all, so a caller never gets a document with a
// gap in it.
TEST(JsonWriterTest, OpaqueValueFailsTheWholeText) {
    EXPECT_FALSE(JSON::JsonEncode(JsonValue::Opaque("Record")).has_value());
    EXPECT_FALSE(JSON::JsonEncode(JsonTable{{"a", 1}, {"record", JsonValue::Opaque("Record")}}).has_value());
    EXPECT_FALSE(JSON::JsonEncode(JsonList{1, JsonList{JsonValue::Opaque("Record")}}).has_value());
}

// The written form may differ from the text that was read: a needless escape loses its backslash
// and an extra comma disappears.
TEST(JsonWriterTest, EscapesRoundTrip) {
    struct RoundTrip {
        const char* text;
        const char* written;
    };
    const RoundTrip cases[] = {
        {R"("\u00e9")", R"("\u00e9")"},
        {R"("\ud83d\ude00")", R"("\ud83d\ude00")"},
        {R"("a\/b")", R"("a/b")"},
        {R"("a\xb")", R"("ab")"},
        {R"({"k":[1,,2.5,"\t"]})", R"({"k":[1, 2.5, "\t"]})"},
    };
    for (const RoundTrip& c : cases) {
        EXPECT_EQ(JSON::JsonEncode(JSON::JsonDecode(c.text)), c.written) << c.text;
    }
}

} // namespace
