/*
 * Checks Base64 text, gzip streams and the string packing that joins the two, including streams
 * made by other writers. Round trips show that packing and unpacking agree, and damaged input has
 * to come back as an empty optional. GUnzip also takes a limit on its output, which counts over
 * all members of a stream together; unpacking from a string is held to the default limit.
 */
#include "core/Compression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CompressionTest, Base64MatchesTheStandardAlphabet) {
    // The last case falls into the six-bit groups 62, 63, 63, 62 and so covers the symbols + and
    // /. The bytes are read as C strings, so no case may contain a zero byte.
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"\xfb\xff\xfe", "+//+"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Compression::ToBase64(c.bytes), c.text);
        EXPECT_EQ(Compression::FromBase64(c.text), std::string(c.bytes)) << c.text;
    }
    // Line breaks and blanks between symbols are skipped.
    EXPECT_EQ(Compression::FromBase64("Zm9v\r\nYmFy \t"), "foobar");
}

TEST(CompressionTest, BadBase64IsAFailure) {
    // The padding is missing, misplaced or too long in these texts, and one holds a foreign
    // symbol.
    for (const char* text : {"Zm9", "Zm9vY", "Zm=v", "=Zm9", "Z===", "====", "Zm9v!mFy", "Zm9vYmFy="}) {
        EXPECT_EQ(Compression::FromBase64(text), std::nullopt) << text;
        EXPECT_EQ(Compression::DecompressStringGZip(text), std::nullopt) << text;
    }
}

TEST(CompressionTest, RoundTrips) {
    // The numbers i * 7919 % 1000 run through 0 to 999 in mixed order and start over every 1000
    // rows. That gives gzip enough repetition for the size check at the end.
    std::string longText;
    for (int i = 0; i < 20000; ++i)
        longText += "row " + std::to_string(i * 7919 % 1000) + ";";
    // The fourth text is split after \x9f because the e that follows would be read as one more hex
    // digit.
    const std::string cases[] = {
        "", "a", "{\"coins\":120,\"name\":\"Zo\xc3\xab\"}",
        "Gr\xc3\xbc\xc3\x9f"
        "e \xe4\xb8\x96\xe7\x95\x8c \xf0\x9f\x8e\xb2 \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7",
        longText};
    for (const auto& text : cases) {
        const auto packed = Compression::CompressStringGZip(text);
        ASSERT_TRUE(packed);
        // The packed form is a single line, although FromBase64 would skip breaks and blanks.
        EXPECT_EQ(packed->find_first_of("\r\n "), std::string::npos);
        EXPECT_EQ(Compression::DecompressStringGZip(*packed), text) << text.substr(0, 40);
    }
    EXPECT_LT(Compression::CompressStringGZip(longText)->size(), longText.size() / 4);
}

TEST(CompressionTest, WritesGzipFraming) {
    // Even the empty text gives a complete gzip stream: header, empty deflate block, CRC and length.
    for (const char* text : {"", "dice"}) {
        const auto bytes = Compression::FromBase64(*Compression::CompressStringGZip(text));
        ASSERT_TRUE(bytes);
        // A gzip header takes 10 bytes and the trailer 8, which makes 18 before any deflate data.
        ASSERT_GE(bytes->size(), 18u);
        EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0x1f);
        EXPECT_EQ(static_cast<unsigned char>((*bytes)[1]), 0x8b);
        EXPECT_EQ(static_cast<unsigned char>((*bytes)[2]), 8); // deflate
        EXPECT_EQ(Compression::GUnzip(*bytes), std::string(text));
    }
}

TEST(CompressionTest, ReadsStreamsOfOtherWriters) {
    const struct {
        const char* packed;
        const char* text;
    } cases[] = {
        // Written by the gzip tool at level 9.
        {"H4sIAAAAAAACA3PJL8qsUDi88tGcyQBniGJkCwAAAA==", "Dorix \xc3\xa9\xe2\x9c\x93"},
        // Two members back to back read as one text.
        {"H4sIAAAAAAAAA0tMAgBtSIOeAgAAAB+LCAAAAAAAAANLTgEA2o/WRQIAAAA=", "abcd"},
        // A UTF-16 byte-order mark selects UTF-16: "A\u00e9".
        {"H4sIAAAAAAAAA/v/z5HhJQMArpMWDgYAAAA=", "A\xc3\xa9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compression::DecompressStringGZip(c.packed), c.text) << c.packed;
}

TEST(CompressionTest, CorruptGzipIsAFailure) {
    const std::string good = *Compression::GZip("the quick brown fox jumps over the lazy dog");
    std::string badCrc = good;
    // The last 8 bytes are 4 of CRC and then 4 of length, so 6 from the end is the third CRC byte.
    badCrc[badCrc.size() - 6] ^= 0x40;
    std::string badData = good;
    // Index 12 is behind the 10-byte header, inside the deflate data.
    badData[12] ^= 0x55;
    const std::string cases[] = {
        "",                                               // no stream at all
        "hello",                                          // not gzip
        *Compression::FromBase64("eJzLSM3JyQcABiwCFQ=="), // zlib framing, not gzip
        good.substr(0, good.size() - 4),                  // truncated trailer
        good.substr(0, 10),                               // header only
        badCrc,
        badData,
        good + "junk", // trailing bytes that are no member
    };
    for (const auto& bytes : cases) {
        EXPECT_EQ(Compression::GUnzip(bytes), std::nullopt) << bytes.size();
        EXPECT_EQ(Compression::DecompressStringGZip(Compression::ToBase64(bytes)), std::nullopt);
    }
}

TEST(CompressionTest, GUnzipRefusesOutputOverItsLimit) {
    const std::string text(1000, 'z');
    const std::string one = *Compression::GZip(text);
    // Gzip members may follow one another directly, so this unpacks to 2000 bytes.
    const std::string two = one + one;
    // Only the last member's size is in the trailer; a small one must not hide a big one before it.
    const std::string bigThenEmpty = one + *Compression::GZip("");
    const struct {
        const char* name;
        // A reference to one of the strings above, which have to outlive the table.
        const std::string& bytes;
        std::size_t limit;
        bool read;
    } cases[] = {
        {"exactly the limit", one, 1000, true},
        {"one byte over", one, 999, false},
        {"two members within", two, 2000, true},
        {"two members over together", two, 1999, false},
        {"nothing allowed", one, 0, false},
        {"big member before an empty one", bigThenEmpty, 999, false},
        {"big member before an empty one, within", bigThenEmpty, 1000, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Compression::GUnzip(c.bytes, c.limit).has_value(), c.read) << c.name;
    }
    // An empty result fits a limit of 0 and is not a failure: the optional holds an empty string.
    EXPECT_EQ(Compression::GUnzip(*Compression::GZip(""), 0), "");
}

TEST(CompressionTest, GUnzipStopsAGzipBombAtTheDefaultLimit) {
    // A few dozen kilobytes that would inflate to just over 64 MiB.
    const std::string bomb = *Compression::GZip(std::string(Compression::DEFAULT_GUNZIP_LIMIT + 1, '\0'), 9);
    // Less than 256 KiB for over 64 MiB of output is a ratio above 256 to 1, so the input's size
    // gives no hint of what it unpacks to.
    ASSERT_LT(bomb.size(), 256u * 1024u);
    EXPECT_EQ(Compression::GUnzip(bomb), std::nullopt);
    EXPECT_EQ(Compression::DecompressStringGZip(Compression::ToBase64(bomb)), std::nullopt);
}

TEST(CompressionTest, InvalidUtf8ReadsAsReplacementCharacters) {
    // The literal is split because b would otherwise be read as part of the \xff escape.
    const auto packed = Compression::CompressStringGZip("a\xff"
                                                        "b");
    // The bytes EF BF BD are U+FFFD in UTF-8, and the letters on both sides stay intact.
    EXPECT_EQ(Compression::DecompressStringGZip(*packed), "a\xef\xbf\xbd"
                                                          "b");
}

} // namespace
