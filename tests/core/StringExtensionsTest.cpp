/*
 * Table-driven checks of the StringExtensions helpers for hashing, digit grouping, time texts and
 * character filtering. Text outside ASCII is written as UTF-8 byte escapes, and the expected
 * results show that the helpers work on whole characters, not on bytes.
 */
#include "core/StringExtensions.h"

#include <gtest/gtest.h>

namespace {

using Core::Utils::StringExtensions;

// A two-byte letter and a four-byte emoji each become a single "?" before hashing, so strings that
// differ only in such characters share one hash.
TEST(StringExtensionsTest, Md5IsUpperCaseHexOfAsciiBytes) {
    const struct {
        const char* input;
        const char* hash;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        // Each character outside ASCII hashes as "?".
        {"?", "D1457B72C3FB323A2671125AEF3EAB5D"},
        {"\xc3\xa9", "D1457B72C3FB323A2671125AEF3EAB5D"},
        {"\xf0\x9f\x8e\xb2", "D1457B72C3FB323A2671125AEF3EAB5D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringExtensions::CalculateMD5Hash(c.input), c.hash) << c.input;
}

// The sign counts as a character like any other: "-100" has four, so a comma falls before the last
// three. The last row has four two-byte letters and still gets just one comma.
TEST(StringExtensionsTest, AddCommasGroupsEveryCharacterFromTheRight) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {{"", ""},
                 {"1", "1"},
                 {"100", "100"},
                 {"1000", "1,000"},
                 {"1234567", "1,234,567"},
                 {"-100", "-,100"},
                 {"123456", "123,456"},
                 {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9,\xc3\xa9\xc3\xa9\xc3\xa9"}};
    for (const auto& c : cases)
        EXPECT_EQ(StringExtensions::AddCommas(c.text), c.expected) << c.text;
}

// Both parts are cut toward zero, so 59999 ms is still minute 0, and hours run on past 24. For
// -60000 the hours are 0 and the minutes -1, which gives "00:-01" with the minus ahead of the
// padded digits.
TEST(StringExtensionsTest, HoursAndMinutes) {
    const struct {
        int64_t ms;
        const char* expected;
    } cases[] = {{0, "00:00"},          {59999, "00:00"},   {60000, "00:01"},
                 {3599999, "00:59"},    {3600000, "01:00"}, {36000000, "10:00"},
                 {360000000, "100:00"}, {-60000, "00:-01"}, {-3600000, "-01:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(StringExtensions::MilisecondsToHoursAndMinutesString("ignored", c.ms), c.expected) << c.ms;
}

TEST(StringExtensionsTest, SpecialCharacters) {
    // Letters of every script, combining marks and digits stay; punctuation and symbols go.
    EXPECT_EQ(StringExtensions::RemoveSpecialCharacters("Hi, Zo\xc3\xab! (x_y) 42%"), "Hi Zo\xc3\xab xy 42");
    EXPECT_EQ(StringExtensions::RemoveSpecialCharacters(
                  "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7\xd9\x8b \xe4\xb8\x96?"),
              "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7\xd9\x8b \xe4\xb8\x96");
    // The literal is split because a hex escape takes every hex digit that follows, so the "b"
    // would otherwise be read as part of it. The tab and the wide space at the end both stay.
    EXPECT_EQ(StringExtensions::RemoveSpecialCharacters("a\xf0\x9f\x8e\xb2"
                                                        "b\tc\xe2\x80\x83"),
              "ab\tc\xe2\x80\x83");
    // The four-byte emoji yields one replacement, not four, and the space is kept.
    EXPECT_EQ(StringExtensions::ReplaceSpecialCharacters("a-b_c d\xf0\x9f\x8e\xb2", "*"), "a*b_c d*");
    EXPECT_EQ(StringExtensions::ReplaceSpecialCharacters("", "*"), "");
}

TEST(StringExtensionsTest, AToZ) {
    EXPECT_TRUE(StringExtensions::ContainsAToZCharacter("123 x"));
    EXPECT_FALSE(StringExtensions::ContainsAToZCharacter("123 \xc3\xa9"));
    EXPECT_FALSE(StringExtensions::ContainsAToZCharacter(""));
    // Spaces and line breaks survive along with the letters; the hyphen, digit, accented letter
    // and underscore go.
    EXPECT_EQ(StringExtensions::RemoveNonAToZ("Ab-c 1\xc3\xa9\n_Z"), "Abc \nZ");
}

TEST(StringExtensionsTest, SurrogatePairs) {
    EXPECT_FALSE(StringExtensions::ContainsSurrogatePair(""));
    // The last character here is U+FFFF, the highest that fits in one UTF-16 unit. Only code
    // points above it need a pair.
    EXPECT_FALSE(StringExtensions::ContainsSurrogatePair("plain \xe4\xb8\x96\xef\xbf\xbf"));
    EXPECT_TRUE(StringExtensions::ContainsSurrogatePair("dice \xf0\x9f\x8e\xb2"));
}

} // namespace
