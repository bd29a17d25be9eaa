#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Core::Utils::Utf8;

TEST(Utf8Test, IllFormedSequencesReadAsOneReplacementEach) {
    const struct {
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"a\xc3\xa9", U"a\u00e9"},
        {"\xf0\x9f\x8e\xb2", U"\U0001F3B2"},
        {"\xff", U"\uFFFD"},
        {"\xc0\xaf", U"\uFFFD\uFFFD"},                     // overlong lead byte, then a stray continuation
        {"\xe2\x9c", U"\uFFFD"},                           // truncated: one maximal subpart
        {"\xe2\x9cx", U"\uFFFDx"},                         // the byte that broke the sequence is read again
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate is not a character
        {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8::Decode(c.bytes), c.expected) << c.bytes;
}

TEST(Utf8Test, ByteOrderMarkSelectsTheEncoding) {
    using namespace std::string_literals;
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"\xef\xbb\xbfok", "ok"},
        {"\xfe\xff\x00O\x00\xe9"s, "O\xc3\xa9"},
        {"\xff\xfeO\x00\x3c\xd8\xb2\xdf"s, "O\xf0\x9f\x8e\xb2"}, // UTF-16LE with a surrogate pair
        {"\xff\xfe\x00\x00O\x00\x00\x00"s, "O"},
        {"\x00\x00\xfe\xff\x00\x00\x00O"s, "O"},
        {"\xff\xfe\x3d\xd8"s, "\xef\xbf\xbd"}, // an unpaired surrogate
        {"plain \xff", "plain \xef\xbf\xbd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8::TextFromBytes(c.bytes), c.text);
}

TEST(Utf8Test, AsciiAndUtf16Lengths) {
    EXPECT_EQ(Utf8::ToASCII("caf\xc3\xa9 \xf0\x9f\x8e\xb2!"), "caf? ?!");
    EXPECT_EQ(Utf8::Utf16Length("caf\xc3\xa9 \xf0\x9f\x8e\xb2"), 7u);
    EXPECT_EQ(Utf8::FromUtf16(Utf8::ToUtf16("a\xc3\xa9\xf0\x9f\x8e\xb2")), "a\xc3\xa9\xf0\x9f\x8e\xb2");
}

} // namespace
