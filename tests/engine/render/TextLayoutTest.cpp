/*
 * Lays out short strings in boxes a few characters wide and checks the resulting lines, colour
 * runs and positions. The fixed-advance measurer makes the expected numbers plain arithmetic: a
 * line's width is its character count times 5 px, so a wrap can be worked out by counting letters.
 * Box builds the style, a TextLayout is made from text, style and measurer, and the helpers turn
 * its lines into vectors that compare in one step. Byte offsets and character indices are checked
 * separately, because they drift apart as soon as the text has multi-byte letters.
 */
#include "engine/render/TextLayout.h"
#include "engine/render/MonospaceMeasurer.h"

#include "tests/engine/render/RenderPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Size 10 with the default advance: every character is 5 px wide, lines 12.5 px apart.
constexpr int SIZE = 10;
constexpr float ADVANCE = 5.0f;

// Takes the width in characters so the cases read as letter counts: Box(10) is 50 px wide,
// Box(0.5f) is 2.5 px. Height, alignment and direction keep the defaults of TextStyle unless a
// test sets them.
TextStyle Box(float charsWide, bool wrap = true) {
    TextStyle style;
    style.size = SIZE;
    style.boxWidth = charsWide * ADVANCE;
    style.wrap = wrap;
    return style;
}

// Builds owned strings, so the result stays valid when the layout is a temporary that dies at the
// end of the statement.
std::vector<std::string> LineTexts(const TextLayout& layout) {
    std::vector<std::string> out;
    for (const TextLine& line : layout.Lines())
        out.emplace_back(layout.LineText(line));
    return out;
}

// Gives the index of the first character per line, counted in visible characters of the whole
// text, not in bytes.
std::vector<size_t> LineStarts(const TextLayout& layout) {
    std::vector<size_t> out;
    for (const TextLine& line : layout.Lines())
        out.push_back(line.firstCharacter);
    return out;
}

using Lines = std::vector<std::string>;

const MonospaceMeasurer MEASURER;

} // namespace

TEST(TextLayout, BreaksLinesAsExpected) {
    struct Case {
        const char* name;
        std::string text;
        float charsWide;
        bool wrap;
        Lines lines;
    };
    // Widths are in characters. In the first case "the quick" takes 9 of 10, and adding " brown"
    // would need 15, so the line ends at the space. With half a character of room a line still
    // takes one, otherwise the layout could not advance.
    const std::vector<Case> cases = {
        {"wraps at spaces", "the quick brown fox", 10, true, {"the quick", "brown fox"}},
        {"consumes the spaces at a wrap", "aaaa     bbbb", 6, true, {"aaaa", "bbbb"}},
        {"keeps a paragraph's indent", "  ab cd", 5, true, {"  ab", "cd"}},
        {"a word that fits exactly stays", "abcde fghij", 5, true, {"abcde", "fghij"}},
        {"breaks a long word", "abcdefghijkl", 5, true, {"abcde", "fghij", "kl"}},
        {"long word after a short one", "ab cdefghij", 4, true, {"ab", "cdef", "ghij"}},
        {"box narrower than a character", "abc", 0.5f, true, {"a", "b", "c"}},
        {"explicit breaks", "ab\n\ncd", 10, true, {"ab", "", "cd"}},
        {"CRLF breaks", "ab\r\ncd", 10, true, {"ab", "cd"}},
        {"trailing break gives an empty line", "ab\n", 10, true, {"ab", ""}},
        {"no wrap keeps long lines", "the quick brown fox", 4, false, {"the quick brown fox"}},
        {"no wrap still breaks at newline", "one two\nthree", 4, false, {"one two", "three"}},
        {"empty text is one empty line", "", 10, true, {""}},
        {"only spaces", "   ", 2, true, {""}},
        // e + combining acute is one visible letter: never cut between the two.
        {"combining mark stays with its letter",
         "abe\xCC\x81"
         "cd",
         3,
         true,
         {"ab",
          "e\xCC\x81"
          "c",
          "d"}},
    };
    for (const Case& c : cases) {
        TextLayout layout(c.text, Box(c.charsWide, c.wrap), MEASURER);
        // The case name is printed on a mismatch, and as this is not a fatal check the remaining
        // rows still run.
        EXPECT_EQ(LineTexts(layout), c.lines) << c.name;
    }
}

TEST(TextLayout, NoBoxWidthMeansNoWrap) {
    // Wrapping stays switched on here; it is the width of zero that means "no limit", rather than
    // a box in which nothing fits.
    TextStyle style = Box(0);
    TextLayout layout("a long line of words", style, MEASURER);
    EXPECT_EQ(LineTexts(layout), Lines{"a long line of words"});
}

TEST(TextLayout, ReportsLineStartsInCharactersNotBytesOrTags) {
    // "é" and "ö" are two bytes each; the tags are not characters; the newline is one.
    std::string text = "<color=#FF0000>h\xC3\xA9llo</color> w\xC3\xB6rld\nab";
    TextLayout layout(text, Box(5), MEASURER);
    EXPECT_EQ(LineTexts(layout), (Lines{"h\xC3\xA9llo", "w\xC3\xB6rld", "ab"}));
    // Counting: "héllo" is 0 to 4, the space 5, "wörld" 6 to 10, the newline 11, "ab" 12 and 13.
    // The space and the newline appear in no line's text but still use up an index, hence the
    // total of 14.
    EXPECT_EQ(LineStarts(layout), (std::vector<size_t>{0, 6, 12}));
    EXPECT_EQ(layout.CharacterCount(), 14u);
    // Byte offsets refer to the text with its tags removed: "héllo" takes 6 bytes and the space 1,
    // so "wörld" begins at byte 7 although its character index is 6.
    EXPECT_EQ(layout.Lines()[1].byteStart, 7u);
    EXPECT_FLOAT_EQ(layout.Lines()[1].width, 5 * ADVANCE);
}

TEST(TextLayout, SplitsColourTagsIntoRuns) {
    TextLayout layout("a<color=#FF000080>bc</color>d", Box(20), MEASURER);
    EXPECT_EQ(layout.Text(), "abcd");
    // Must be fatal: the next line indexes the first line, which would be undefined behaviour on
    // an empty list.
    ASSERT_EQ(layout.Lines().size(), 1u);
    auto runs = layout.RunsOf(layout.Lines()[0]);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_FALSE(runs[0].hasColor);
    EXPECT_TRUE(runs[1].hasColor);
    // The optional last two hex digits are the alpha, 0x80 being 128.
    EXPECT_EQ(runs[1].color, (Color{255, 0, 0, 128}));
    EXPECT_FALSE(runs[2].hasColor);
    // Run offsets are half-open and refer to the visible "abcd": "bc" covers bytes 1 up to, but
    // not including, 3. Its x is the width of what precedes it, 5 px, and the next run starts at 5
    // + 10 = 15.
    EXPECT_EQ(runs[1].byteStart, 1u);
    EXPECT_EQ(runs[1].byteEnd, 3u);
    EXPECT_FLOAT_EQ(runs[1].x, ADVANCE);
    EXPECT_FLOAT_EQ(runs[1].width, 2 * ADVANCE);
    EXPECT_FLOAT_EQ(runs[2].x, 3 * ADVANCE);
}

TEST(TextLayout, ColourTagsNestAndCarryAcrossLines) {
    // The inner colour ends, the outer resumes; an unclosed colour reaches the wrapped next line.
    TextLayout layout("<color=#00FF00>aa <color=#0000FF>bb</color> cc dd", Box(8), MEASURER);
    // "aa bb cc" fills the 8 characters exactly, so "dd" wraps. The spaces go with the colour in
    // force where they stand, giving the runs "aa ", "bb" and " cc".
    EXPECT_EQ(LineTexts(layout), (Lines{"aa bb cc", "dd"}));
    auto first = layout.RunsOf(layout.Lines()[0]);
    ASSERT_EQ(first.size(), 3u);
    // A colour written with six digits is opaque: its alpha becomes 255.
    EXPECT_EQ(first[0].color, (Color{0, 255, 0, 255}));
    EXPECT_EQ(first[1].color, (Color{0, 0, 255, 255}));
    EXPECT_EQ(first[2].color, (Color{0, 255, 0, 255}));
    auto second = layout.RunsOf(layout.Lines()[1]);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(second[0].hasColor);
    EXPECT_EQ(second[0].color, (Color{0, 255, 0, 255}));
}

TEST(TextLayout, MalformedTagsStayText) {
    struct Case {
        std::string text;
        std::string visible;
    };
    // A tag counts only when it is complete: six or eight hex digits and a closing bracket.
    // Anything else, including a closing tag with nothing open or an unknown tag, stays visible
    // character for character. The last row shows that upper and lower case do not matter.
    const std::vector<Case> cases = {
        {"<color=#12345>x", "<color=#12345>x"},
        {"<color=#1234567>x", "<color=#1234567>x"},
        {"<color=#GG0000>x", "<color=#GG0000>x"},
        {"<color=#FF0000x", "<color=#FF0000x"},
        {"a</color>b", "a</color>b"},
        {"<b>bold</b>", "<b>bold</b>"},
        {"1 < 2", "1 < 2"},
        {"<COLOR=#ff0000>x</COLOR>", "x"},
    };
    for (const Case& c : cases) {
        TextLayout layout(c.text, Box(100), MEASURER);
        EXPECT_EQ(layout.Text(), c.visible) << c.text;
    }
    TextStyle plain = Box(100);
    // With rich text off even a well-formed tag is ordinary text and sets no colour.
    plain.richText = false;
    TextLayout layout("<color=#FF0000>x</color>", plain, MEASURER);
    EXPECT_EQ(layout.Text(), "<color=#FF0000>x</color>");
    EXPECT_FALSE(layout.Runs()[0].hasColor);
}

TEST(TextLayout, PlacesLinesByAlignment) {
    struct Case {
        HorizontalAlign horizontal;
        VerticalAlign vertical;
        float x; // of the 4-character line in a 100 x 100 box
        float y; // of the first of two lines 12.5 apart
    };
    // The first line is 4 x 5 = 20 px wide, so centred it starts at (100 - 20) / 2 = 40 and
    // right-aligned at 80. The two lines are 25 px high, so the block starts at (100 - 25) / 2 =
    // 37.5 or at 75.
    const std::vector<Case> cases = {
        {HorizontalAlign::Left, VerticalAlign::Top, 0.0f, 0.0f},
        {HorizontalAlign::Center, VerticalAlign::Middle, 40.0f, 37.5f},
        {HorizontalAlign::Right, VerticalAlign::Bottom, 80.0f, 75.0f},
    };
    for (const Case& c : cases) {
        TextStyle style = Box(20);
        style.boxHeight = 100.0f;
        style.horizontal = c.horizontal;
        style.vertical = c.vertical;
        TextLayout layout("abcd\nabcdef", style, MEASURER);
        ASSERT_EQ(layout.Lines().size(), 2u);
        EXPECT_FLOAT_EQ(layout.Lines()[0].x, c.x);
        EXPECT_FLOAT_EQ(layout.Lines()[0].y, c.y);
        EXPECT_FLOAT_EQ(layout.Lines()[1].y, c.y + 12.5f);
        // The size is that of the text, not of the box: the longer line gives 6 x 5 = 30 px,
        // whatever the alignment.
        EXPECT_FLOAT_EQ(layout.Width(), 30.0f);
        EXPECT_FLOAT_EQ(layout.Height(), 25.0f);
    }
}

TEST(TextLayout, KeepsRightToLeftTextInTheOrderGiven) {
    // Already shaped and in visual order (Arabic presentation forms): laid out as given, so the
    // bytes of each line are the input's, never reversed.
    std::string first = "\xEF\xBB\xB3\xEF\xBA\xAE\xEF\xBA\x8E";  // 3 characters
    std::string second = "\xEF\xBB\xA3\xEF\xBB\xAE\xEF\xBA\x91"; // 3 characters
    TextStyle style = Box(4);
    style.horizontal = HorizontalAlign::Right;
    TextLayout layout(first + " " + second, style, MEASURER);
    EXPECT_EQ(LineTexts(layout), (Lines{first, second}));
    EXPECT_EQ(LineStarts(layout), (std::vector<size_t>{0, 4}));
    // Right alignment in a 20 px box leaves 20 - 15 = 5 px before the line; the space consumed at
    // the wrap must not count towards its width.
    EXPECT_FLOAT_EQ(layout.Lines()[0].x, ADVANCE);
}

TEST(TextLayout, RightToLeftParagraphsBreakFromTheirEnd) {
    // Visual order, as shaped right-to-left text arrives: "dd cc bb aa" is read aa, bb, cc, dd, so its
    // top line holds the right-most words. Every paragraph keeps its lines together and in order.
    const std::string first = "\xEF\xBB\xB3\xEF\xBA\xAE\xEF\xBA\x8E";  // 3 Arabic letters
    const std::string second = "\xEF\xBB\xA3\xEF\xBB\xAE\xEF\xBA\x91"; // 3 more
    struct Case {
        const char* name;
        std::string text;
        float charsWide;
        bool rightToLeft;
        Lines lines;
    };
    // With rightToLeft set, lines are filled from the end of the paragraph: "bb aa" takes the 5
    // characters, then "dd cc". A long word is cut the same way, so the short remainder "ab" comes
    // last. Spaces at the end of the string are where reading begins, which is why they survive as
    // an indent in "cd  ".
    const std::vector<Case> cases = {
        {"two paragraphs that wrap", "dd cc bb aa\nzz yy xx", 5, true, {"bb aa", "dd cc", "yy xx", "zz"}},
        {"left to right, same shape", "dd cc bb aa\nzz yy xx", 5, false, {"dd cc", "bb aa", "zz yy", "xx"}},
        {"shaped Arabic", first + " " + second, 4, true, {second, first}},
        // Runs of the other direction are already in place: a Latin word and a number stay whole.
        {"mixed runs", "Dorix 12 " + first, 8, true, {"12 " + first, "Dorix"}},
        {"a mixed line that fits", "Dorix 12 " + first, 20, true, {"Dorix 12 " + first}},
        {"a long word keeps its end on top", "abcdefghijkl", 5, true, {"hijkl", "cdefg", "ab"}},
        {"trailing spaces indent, empty lines stay", "ab cd  \n\nef", 4, true, {"cd  ", "ab", "", "ef"}},
        {"a paragraph of spaces is one empty line", "   \nab", 2, true, {"", "ab"}},
    };
    for (const Case& c : cases) {
        TextStyle style = Box(c.charsWide);
        style.rightToLeft = c.rightToLeft;
        EXPECT_EQ(LineTexts(TextLayout(c.text, style, MEASURER)), c.lines) << c.name;
    }
    TextStyle unwrapped = Box(3, false);
    unwrapped.rightToLeft = true;
    // Without wrapping there is nothing to break, so the direction flag leaves the text as it is.
    EXPECT_EQ(LineTexts(TextLayout("dd cc bb aa", unwrapped, MEASURER)), Lines{"dd cc bb aa"});
}

TEST(TextLayout, RightToLeftLinesCountCharactersAndColoursByTheirBytes) {
    TextStyle style = Box(5);
    style.rightToLeft = true;
    TextLayout layout("<color=#FF0000>aa</color> bb cc\nxx", style, MEASURER);
    EXPECT_EQ(LineTexts(layout), (Lines{"bb cc", "aa", "xx"}));
    // Starts need not rise from line to line here: the top line "bb cc" begins at character 3, the
    // one below it at 0. Code that searches lines by character index must not assume they are
    // sorted.
    EXPECT_EQ(LineStarts(layout), (std::vector<size_t>{3, 0, 9}));
    EXPECT_EQ(layout.CharacterCount(), 11u);
    ASSERT_EQ(layout.RunsOf(layout.Lines()[1]).size(), 1u);
    EXPECT_TRUE(layout.RunsOf(layout.Lines()[1])[0].hasColor);
    EXPECT_FALSE(layout.RunsOf(layout.Lines()[0])[0].hasColor);
    // The vertical position follows the order of the lines on screen, not their place in the text:
    // "aa" comes first in the string but is drawn second.
    EXPECT_FLOAT_EQ(layout.Lines()[1].y, 12.5f);
}

TEST(TextLayout, BrokenUtf8NeverStallsOrSplitsCharacters) {
    // Stray continuation, truncated sequence, overlong form, then a valid "é": each broken byte is a
    // character of its own.
    std::string text = "\x80\xE2\x82 \xC0\xAF\xC3\xA9";
    // Seven characters: 0x80, 0xE2, 0x82, the space, 0xC0, 0xAF and the two-byte "é".
    EXPECT_EQ(TextLayout::CountCharacters(text), 7u);
    TextLayout layout(text, Box(1), MEASURER);
    std::string joined;
    for (const TextLine& line : layout.Lines())
        joined += layout.LineText(line);
    // Joining the lines gives back the input without its space, which was consumed at a wrap. A
    // lost or doubled byte would show up here.
    EXPECT_EQ(joined, "\x80\xE2\x82\xC0\xAF\xC3\xA9");
    EXPECT_EQ(LineTexts(layout).back(), "\xC3\xA9");
}

TEST(TextLayout, RebuildReusesTheLayout) {
    TextLayout layout("<color=#FF0000>one two three</color>", Box(5), MEASURER);
    // Building again on the same object must drop the earlier lines and runs, and the red must not
    // leak into the new text.
    layout.Build("x", Box(5), MEASURER);
    EXPECT_EQ(LineTexts(layout), Lines{"x"});
    ASSERT_EQ(layout.Runs().size(), 1u);
    EXPECT_FALSE(layout.Runs()[0].hasColor);
}
