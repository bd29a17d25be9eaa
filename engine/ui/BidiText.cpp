#include "engine/ui/BidiText.h"

#include <fribidi.h>

#include <vector>

namespace Engine {

std::string BidiText::ToVisual(std::string_view logicalUtf8) {
    if (logicalUtf8.empty() || logicalUtf8.size() > MAX_CHARACTERS * 4) {
        return std::string(logicalUtf8);
    }
    std::vector<FriBidiChar> logical(logicalUtf8.size() + 1);
    const FriBidiStrIndex length =
        fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, logicalUtf8.data(),
                                   static_cast<FriBidiStrIndex>(logicalUtf8.size()), logical.data());
    if (length <= 0 || static_cast<std::size_t>(length) > MAX_CHARACTERS) {
        return std::string(logicalUtf8);
    }
    std::vector<FriBidiChar> visual(static_cast<std::size_t>(length) + 1);
    FriBidiParType direction = FRIBIDI_PAR_ON;
    // log2vis runs the bidi algorithm and Arabic joining and shaping (its default flags include
    // FRIBIDI_FLAGS_ARABIC).
    if (fribidi_log2vis(logical.data(), length, &direction, visual.data(), nullptr, nullptr, nullptr) == 0) {
        return std::string(logicalUtf8);
    }
    // A ligature leaves a filler where its second letter was: drop it, it has no glyph to draw.
    FriBidiStrIndex kept = 0;
    for (FriBidiStrIndex i = 0; i < length; ++i) {
        if (visual[static_cast<std::size_t>(i)] != FRIBIDI_CHAR_FILL) {
            visual[static_cast<std::size_t>(kept++)] = visual[static_cast<std::size_t>(i)];
        }
    }
    // 4 bytes a character at most.
    std::string out(static_cast<std::size_t>(kept) * 4 + 1, '\0');
    const FriBidiStrIndex bytes =
        fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, visual.data(), kept, out.data());
    out.resize(bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
    return out;
}

} // namespace Engine
