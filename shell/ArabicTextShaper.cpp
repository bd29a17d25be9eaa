#include "shell/ArabicTextShaper.h"

#include "core/Utf8.h"

#include <fribidi.h>

#include <vector>

namespace Core::Localisation {
namespace {

// Placeholders travel through shaping as private-use characters: one character each, so "{0}{1}"
// stays two placeholders, and nothing an author can type ("#") is mistaken for one.
constexpr char32_t PLACEHOLDER_BASE = 0xF8F0;
constexpr int PLACEHOLDER_COUNT = 5;

std::u32string ProtectPlaceholders(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (i + 2 < text.size() && text[i] == U'{' && text[i + 2] == U'}' && text[i + 1] >= U'0' &&
            text[i + 1] < U'0' + PLACEHOLDER_COUNT) {
            out += static_cast<char32_t>(PLACEHOLDER_BASE + (text[i + 1] - U'0'));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void RestorePlaceholders(const std::vector<FriBidiChar>& shaped, std::u32string& out) {
    for (FriBidiChar c : shaped) {
        if (c >= PLACEHOLDER_BASE && c < PLACEHOLDER_BASE + PLACEHOLDER_COUNT) {
            out += U'{';
            out += static_cast<char32_t>(U'0' + (c - PLACEHOLDER_BASE));
            out += U'}';
        } else if (c != FRIBIDI_CHAR_FILL) {
            // The fill character is what a ligature leaves in place of its second letter.
            out += static_cast<char32_t>(c);
        }
    }
}

void ShapeLine(std::u32string_view line, std::u32string& out) {
    const auto length = static_cast<FriBidiStrIndex>(line.size());
    if (length == 0) {
        return;
    }
    std::vector<FriBidiChar> chars(line.begin(), line.end());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size());
    std::vector<FriBidiJoiningType> joining(line.size());
    fribidi_get_bidi_types(chars.data(), length, types.data());
    fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            levels.data()) == 0) {
        RestorePlaceholders(chars, out);
        return;
    }
    fribidi_get_joining_types(chars.data(), length, joining.data());
    std::vector<FriBidiArabicProp> arabic(joining.begin(), joining.end());
    fribidi_join_arabic(types.data(), length, levels.data(), arabic.data());
    // A right-to-left mark stays reversed with its letter, so it comes just before that letter's glyph:
    // the font draws a mark with no advance and its ink right of the pen, over the glyph that follows.
    const FriBidiFlags flags = (FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC) & ~FRIBIDI_FLAG_REORDER_NSM;
    fribidi_shape(flags, levels.data(), length, arabic.data(), chars.data());
    const FriBidiLevel reordered =
        fribidi_reorder_line(flags, types.data(), length, 0, direction, levels.data(), chars.data(), nullptr);
    // Should reordering fail, the shaped letters in logical order are still the best there is.
    (void)reordered;
    RestorePlaceholders(chars, out);
}

} // namespace

std::string ArabicTextShaper::Shape(std::string_view text) {
    const std::u32string protectedText = ProtectPlaceholders(Utils::Utf8::Decode(text));
    std::u32string out;
    out.reserve(protectedText.size() + 8);
    size_t lineStart = 0;
    while (true) {
        const size_t lineEnd = protectedText.find(U'\n', lineStart);
        const size_t end = lineEnd == std::u32string::npos ? protectedText.size() : lineEnd;
        ShapeLine(std::u32string_view(protectedText).substr(lineStart, end - lineStart), out);
        if (lineEnd == std::u32string::npos) {
            break;
        }
        out += U'\n';
        lineStart = lineEnd + 1;
    }
    return Utils::Utf8::Encode(out);
}

} // namespace Core::Localisation
