#include "core/Utf8.h"
#include "engine/render/FontCache.h"
#include "shell/ArabicTextShaper.h"

#include <gtest/gtest.h>

#include <string>

using Core::Localisation::ArabicTextShaper;

namespace {

bool IsMark(char32_t c) {
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670;
}

std::string WithoutMarks(const std::string& text) {
    std::u32string out;
    for (char32_t c : Core::Utils::Utf8::Decode(text))
        if (!IsMark(c))
            out += c;
    return Core::Utils::Utf8::Encode(out);
}

struct MarkedWord {
    const char* text;
    char32_t base; // the presentation form the marks belong to
};

// The renderer draws left to right and the font's marks take no advance, their ink lying right of
// the pen: a mark sits over a letter only when it comes just before that letter's glyph.
const MarkedWord WORDS[] = {
    {"تُسحب", U'\uFE97'},  // on the first letter read, the right-most
    {"قصيرًا", U'\uFEAE'}, // on a final form, just before a letter that does not join
    {"مَّد", U'\uFEE3'},    // two marks stacked on one letter
    {"هٰذا", U'\uFEEB'},   // the small alef
    {"{0} تُ", U'\uFE95'}, // a lone letter beside a placeholder
};

TEST(ArabicMarks, EachMarkComesJustBeforeItsLetterInVisualOrder) {
    for (const MarkedWord& word : WORDS) {
        SCOPED_TRACE(word.text);
        const std::string shaped = ArabicTextShaper::Shape(word.text);
        const std::u32string codes = Core::Utils::Utf8::Decode(shaped);
        bool sawMark = false;
        for (size_t i = 0; i < codes.size(); ++i) {
            if (!IsMark(codes[i]))
                continue;
            sawMark = true;
            size_t next = i;
            while (next < codes.size() && IsMark(codes[next]))
                ++next;
            ASSERT_LT(next, codes.size()) << "a mark ends the line with no letter under it";
            EXPECT_EQ(static_cast<uint32_t>(codes[next]), static_cast<uint32_t>(word.base));
            i = next;
        }
        EXPECT_TRUE(sawMark);
        // Marks are transparent to joining: the letters keep the forms they have without them.
        EXPECT_EQ(WithoutMarks(shaped), ArabicTextShaper::Shape(WithoutMarks(word.text)));
    }
}

// Drawn beside its letter, a mark widened the word by about its own width.
TEST(ArabicMarks, MarksAddNoWidthToAWord) {
    Engine::FontCache fonts;
    ASSERT_TRUE(fonts.IsAvailable(Engine::FontFace::Regular)) << "fonts-dejavu-core is missing";
    for (const MarkedWord& word : WORDS) {
        SCOPED_TRACE(word.text);
        for (int size : {16, 32, 64}) {
            const float marked =
                fonts.MeasureWidth(ArabicTextShaper::Shape(word.text), Engine::FontFace::Regular, size);
            const float plain = fonts.MeasureWidth(ArabicTextShaper::Shape(WithoutMarks(word.text)),
                                                   Engine::FontFace::Regular, size);
            EXPECT_GT(plain, 0.0f);
            EXPECT_LE(marked, plain + static_cast<float>(size) * 0.25f) << "size " << size;
            EXPECT_GE(marked, plain);
        }
    }
}

} // namespace
