#include "core/TextExtensions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Core::Utils::TextExtensions;

// A label whose layout has a second line at a fixed character index, or only one line.
class StubLabel : public Core::Utils::TextLabel {
public:
    explicit StubLabel(std::optional<std::size_t> secondLine = std::nullopt) : m_secondLine(secondLine) {}

    void SetText(const std::string& text) override {
        m_text = text;
        ++m_sets;
    }
    std::vector<std::size_t> LineStarts(const std::string& text) const override {
        m_laidOut = text;
        m_layouts.push_back(text);
        if (m_secondLine)
            return {0, *m_secondLine};
        return {0};
    }
    void SetAlpha(float alpha) override { m_alpha = alpha; }

    std::string m_text;
    int m_sets = 0;
    mutable std::optional<std::string> m_laidOut;
    mutable std::vector<std::string> m_layouts;
    std::optional<float> m_alpha;

private:
    std::optional<std::size_t> m_secondLine;
};

TEST(TextExtensionsTest, OtherLanguagesSetTheTextUnchanged) {
    const std::string text = "a long text that would need several lines   ";
    for (const char* code : {"en", "en_GB", "fr-FR", "", "a", "AR", "zar"}) {
        StubLabel label(5);
        TextExtensions::ArabicLeftCarriageReturn(label, text, code);
        EXPECT_EQ(label.m_text, text) << code;
        EXPECT_EQ(label.m_sets, 1);
        EXPECT_FALSE(label.m_laidOut) << "no layout needed for " << code;
    }
    StubLabel empty(5);
    TextExtensions::ArabicLeftCarriageReturn(empty, "", "ar");
    EXPECT_EQ(empty.m_text, "");
}

TEST(TextExtensionsTest, ArabicIsRebrokenFromTheEnd) {
    const struct {
        const char* text;
        std::optional<std::size_t> secondLine; // the limit is this less 4
        const char* expected;
    } cases[] = {
        {"aa bb cc", 8, " cc\n bb\naa"},
        {"one two three four", std::nullopt, "one two three four"}, // fits one line
        {"one two   ", std::nullopt, "one two"},                    // trailing blanks trimmed
        {"aaaa bbbb cccc dddd", 13, " cccc dddd\naaaa bbbb"},
        {"aa  bb", 5, " bb\n\naa"},      // the empty word between the two spaces counts
        {"word", 2, "word"},             // a single word never breaks
        {"ab cd ef", 3, " ef\n cd\nab"}, // a negative limit breaks before every word
    };
    for (const auto& c : cases) {
        for (const char* code : {"ar", "ar-SA", "ar_EG"}) {
            StubLabel label(c.secondLine);
            TextExtensions::ArabicLeftCarriageReturn(label, c.text, code);
            EXPECT_EQ(label.m_text, c.expected) << c.text << " / " << code;
            EXPECT_EQ(label.m_laidOut, std::string(c.text));
        }
    }
}

TEST(TextExtensionsTest, EachParagraphIsRebrokenOnItsOwnAndTheyKeepTheirOrder) {
    const struct {
        const char* text;
        std::vector<std::string> layouts; // each paragraph with words is laid out alone
        const char* expected;
    } cases[] = {
        {"aa bb cc\nxx yy zz", {"aa bb cc", "xx yy zz"}, " cc\n bb\naa\n zz\n yy\nxx"},
        {"aa\n\nbb", {"aa", "bb"}, "aa\n\nbb"},                       // an empty line stays
        {"aa bb cc\n", {"aa bb cc"}, " cc\n bb\naa\n"},               // so does a closing break
        {"ab\ncd ef gh  ", {"ab", "cd ef gh  "}, "ab\n gh\n ef\ncd"}, // blanks trimmed per line
    };
    for (const auto& c : cases) {
        StubLabel label(8); // the limit is 4 for every paragraph
        TextExtensions::ArabicLeftCarriageReturn(label, c.text, "ar");
        EXPECT_EQ(label.m_text, c.expected) << c.text;
        EXPECT_EQ(label.m_layouts, c.layouts) << c.text;
    }
}

TEST(TextExtensionsTest, CountsCharactersNotBytes) {
    // Two-byte letters: with bytes as lengths every word would seem twice as long.
    StubLabel label(8);
    const std::string a = "\xd8\xa7\xd8\xa7"; // two letters
    const std::string b = "\xd8\xa8\xd8\xa8";
    const std::string c = "\xd8\xac\xd8\xac";
    TextExtensions::ArabicLeftCarriageReturn(label, a + " " + b + " " + c, "ar");
    EXPECT_EQ(label.m_text, " " + c + "\n " + b + "\n" + a);
}

TEST(TextExtensionsTest, LanguageComesFromTheSource) {
    TextExtensions::SetLanguageCodeSource([] { return std::string("ar"); });
    StubLabel label(8);
    TextExtensions::ArabicLeftCarriageReturn(label, "aa bb cc");
    EXPECT_EQ(label.m_text, " cc\n bb\naa");
    TextExtensions::SetLanguageCodeSource(nullptr); // back to the device settings, which answer English
    TextExtensions::ArabicLeftCarriageReturn(label, "aa bb cc");
    EXPECT_EQ(label.m_text, "aa bb cc");
}

TEST(TextExtensionsTest, AlphaIsCappedAtOne) {
    const struct {
        float alpha, expected;
    } cases[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {3.0f, 1.0f}, {-0.5f, -0.5f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        StubLabel label;
        TextExtensions::SetTextAlpha(label, c.alpha);
        EXPECT_EQ(label.m_alpha, c.expected);
    }
}

} // namespace
