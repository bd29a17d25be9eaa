#include "core/TextExtensions.h"

#include "core/DeviceSettings.h"
#include "core/StringExtensions.h"
#include "core/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Core::Utils {
namespace {

TextExtensions::LanguageCodeSource& LanguageSource() {
    static TextExtensions::LanguageCodeSource source = [] { return DeviceSettings().GetLanguageCode(); };
    return source;
}

std::u32string TrimEnd(std::u32string_view s) {
    std::size_t end = s.size();
    while (end > 0 && StringExtensions::IsWhiteSpace(s[end - 1]))
        --end;
    return std::u32string(s.substr(0, end));
}

// One paragraph, laid out in the label on its own: its first line's length sets the limit.
std::u32string RebreakFromTheEnd(const TextLabel& label, std::u32string_view chars) {
    if (chars.empty()) {
        return {};
    }
    const auto length = static_cast<int64_t>(chars.size());

    // Words split on the space character; repeated spaces give empty words, which count like others.
    std::vector<int64_t> wordLengths;
    int64_t current = 0;
    for (char32_t c : chars) {
        if (c == U' ') {
            wordLengths.push_back(current);
            current = 0;
        } else {
            ++current;
        }
    }
    wordLengths.push_back(current);

    const std::vector<std::size_t> starts = label.LineStarts(Utf8::Encode(std::u32string(chars)));
    const int64_t limit = starts.size() >= 2 ? static_cast<int64_t>(starts[1]) - 4 : length;

    // Each word counts with the space that follows it; lines are cut from the end of the text.
    std::u32string out;
    int64_t end = length;
    int64_t run = 0;
    for (auto it = wordLengths.rbegin(); it != wordLengths.rend(); ++it) {
        const int64_t word = *it;
        if (run > 0 && run + word > limit) {
            end = std::max<int64_t>(end - run, 0);
            const int64_t count = std::min(run, length - end);
            out += TrimEnd(chars.substr(static_cast<std::size_t>(end), static_cast<std::size_t>(count)));
            out += U'\n';
            run = word + 1;
        } else {
            run = std::min(run + word + 1, length);
        }
    }
    out += TrimEnd(chars.substr(0, static_cast<std::size_t>(std::min(run, length))));
    return out;
}

} // namespace

void TextExtensions::SetLanguageCodeSource(LanguageCodeSource source) {
    LanguageSource() = source ? std::move(source) : [] { return DeviceSettings().GetLanguageCode(); };
}

void TextExtensions::ArabicLeftCarriageReturn(TextLabel& label, const std::string& text) {
    ArabicLeftCarriageReturn(label, text, LanguageSource()());
}

void TextExtensions::ArabicLeftCarriageReturn(TextLabel& label, const std::string& text,
                                              std::string_view languageCode) {
    if (text.empty() || languageCode.substr(0, 2) != "ar") {
        label.SetText(text);
        return;
    }
    // Each paragraph is in display order on its own, so each is re-broken on its own and the
    // paragraphs keep their order; across a line break the words of two paragraphs would interleave.
    const std::u32string chars = Utf8::Decode(text);
    std::u32string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t newline = chars.find(U'\n', start);
        const std::size_t end = newline == std::u32string::npos ? chars.size() : newline;
        out += RebreakFromTheEnd(label, std::u32string_view(chars).substr(start, end - start));
        if (newline == std::u32string::npos) {
            break;
        }
        out += U'\n';
        start = newline + 1;
    }
    label.SetText(Utf8::Encode(out));
}

void TextExtensions::SetTextAlpha(TextLabel& label, float alpha) {
    label.SetAlpha(std::min(alpha, 1.0f));
}

} // namespace Core::Utils
