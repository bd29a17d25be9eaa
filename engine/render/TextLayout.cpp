/*
 * Turns a string into placed lines and coloured runs. Build first moves colour tags out of the
 * text into a list of byte-stamped changes, then splits what is left at newlines, breaks each
 * paragraph by measuring slices, and finally places the lines and cuts them into runs. From the
 * break step on, positions are byte offsets into m_text, so stripping has to come first and m_text
 * must not change afterwards. The line list holds reading order, while counting and colouring need
 * byte order, which m_byteOrder supplies.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Both tags must stay lowercase: StartsWithNoCase folds only the input's letters, so an uppercase
// letter here would never match.
constexpr std::string_view OPEN_TAG = "<color=#";
constexpr std::string_view CLOSE_TAG = "</color>";
// Measured widths are whole pixels from the font; this only absorbs float noise in box sizes.
constexpr float FIT_TOLERANCE = 0.01f;

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Decodes the character at pos; length gets its byte count (1 for a broken sequence).
char32_t Decode(std::string_view s, size_t pos, size_t& length) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = at(pos);
    // Each early return below leaves this at 1, so a broken lead byte is consumed alone and the
    // bytes after it are decoded afresh: E2 82 41 gives two replacement characters, then 'A'.
    length = 1;
    if (lead < 0x80)
        return lead;
    size_t need = 0;
    char32_t cp = 0;
    unsigned char low = 0x80, high = 0xBF; // valid range of the second byte
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        // F4 90 and above would pass U+10FFFF, the last code point.
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0xFFFD;
    }
    for (size_t i = 1; i <= need; ++i) {
        if (pos + i >= s.size())
            return 0xFFFD;
        unsigned char c = at(pos + i);
        if (i == 1 ? (c < low || c > high) : !IsContinuation(c))
            return 0xFFFD;
        // Each further byte adds six bits: E2 82 AC starts at 0x02, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Set only once the whole sequence has proved valid.
    length = need + 1;
    return cp;
}

// Marks drawn on the character before them: a long word is never cut in front of one.
bool IsCombining(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x0483 && cp <= 0x0489) ||
           (cp >= 0x0591 && cp <= 0x05C7) || (cp >= 0x0610 && cp <= 0x061A) ||
           (cp >= 0x064B && cp <= 0x065F) || cp == 0x0670 || (cp >= 0x06D6 && cp <= 0x06ED) ||
           (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) || cp == 0x200D ||
           (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

// Returns -1 for anything else, since 0 is a real digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The prefix must be lowercase and pos must not exceed s.size(), or the unsigned subtraction wraps
// round and the length check passes.
bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view prefix) {
    if (s.size() - pos < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = s[pos + i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (a != prefix[i])
            return false;
    }
    return true;
}

// Reads "<color=#RRGGBB>" or "<color=#RRGGBBAA>" at pos; the tag's length, or 0 if there is none.
size_t ParseOpenTag(std::string_view s, size_t pos, Color& color) {
    if (!StartsWithNoCase(s, pos, OPEN_TAG))
        return 0;
    size_t digits = pos + OPEN_TAG.size();
    size_t count = 0;
    uint32_t value = 0;
    // Reading up to nine digits tells a valid eight from a longer number. The ninth shifts the
    // first out of value, but that count is rejected below. color is left untouched on failure.
    while (digits + count < s.size() && count < 9) {
        int d = HexDigit(s[digits + count]);
        if (d < 0)
            break;
        value = (value << 4) | static_cast<uint32_t>(d);
        ++count;
    }
    if ((count != 6 && count != 8) || digits + count >= s.size() || s[digits + count] != '>')
        return 0;
    // Six digits mean opaque: FF8000 becomes FF8000FF.
    if (count == 6)
        value = (value << 8) | 0xFF;
    color = Color::FromRgba(value);
    return OPEN_TAG.size() + count + 1;
}

} // namespace

// Moves on by at least one byte while pos is inside the text, which is what ends the loops built
// on it.
size_t TextLayout::NextCharacter(std::string_view utf8, size_t pos) {
    if (pos >= utf8.size())
        return utf8.size();
    size_t length = 1;
    Decode(utf8, pos, length);
    return pos + length;
}

size_t TextLayout::CountCharacters(std::string_view utf8) {
    size_t count = 0;
    for (size_t pos = 0; pos < utf8.size(); pos = NextCharacter(utf8, pos))
        ++count;
    return count;
}

// text must not be a view of this layout's own Text(), because StripTags clears m_text before
// reading it. Style() afterwards returns the corrected values, not the ones passed in.
void TextLayout::Build(std::string_view text, const TextStyle& style, const TextMeasurer& measurer) {
    m_style = style;
    m_style.size = std::max(m_style.size, 1);
    // Sizes from animation arithmetic can be anything; lay out in a sane box instead.
    auto finite = [](float v, float otherwise) { return std::isfinite(v) ? v : otherwise; };
    m_style.boxWidth = finite(m_style.boxWidth, 0.0f);
    m_style.boxHeight = finite(m_style.boxHeight, 0.0f);
    m_style.lineSpacing = finite(m_style.lineSpacing, 1.0f);
    m_lines.clear();
    m_runs.clear();
    // Reads m_style.richText, so the style has to be stored by now.
    StripTags(text);

    size_t start = 0;
    // Makes one paragraph more than there are newlines, so empty text still gives one line and a
    // final newline adds an empty one.
    while (true) {
        size_t newline = m_text.find('\n', start);
        size_t end = newline == std::string::npos ? m_text.size() : newline;
        // In "a\r\nb" the newline is at 2 and the content ends at 1. The end > start test keeps an
        // empty paragraph from looking at the byte before it.
        size_t contentEnd = end > start && m_text[end - 1] == '\r' ? end - 1 : end;
        BreakParagraph(start, contentEnd, measurer);
        if (newline == std::string::npos)
            break;
        start = newline + 1;
    }
    PlaceLines(measurer);
}

void TextLayout::StripTags(std::string_view text) {
    m_text.clear();
    m_colorChanges.clear();
    m_colorStack.clear();
    // With no changes recorded, PlaceLines gives each non-empty line a single run without a
    // colour.
    if (!m_style.richText) {
        m_text.assign(text);
        return;
    }
    // Records the colour in force from the current end of m_text, so call it after the stack has
    // changed. "a<color=#FF0000>b</color>c" leaves "abc" with red from byte 1 and no colour from
    // byte 2.
    auto change = [&] {
        ColorChange c{m_text.size(), !m_colorStack.empty(),
                      m_colorStack.empty() ? Color{} : m_colorStack.back()};
        // Tags with no text between them collapse into the last one, which keeps the change
        // offsets strictly increasing.
        if (!m_colorChanges.empty() && m_colorChanges.back().byte == c.byte)
            m_colorChanges.back() = c;
        else
            m_colorChanges.push_back(c);
    };
    size_t pos = 0;
    while (pos < text.size()) {
        size_t tag = text.find('<', pos);
        if (tag == std::string_view::npos)
            tag = text.size();
        m_text.append(text.substr(pos, tag - pos));
        pos = tag;
        if (pos >= text.size())
            break;
        Color color;
        if (size_t length = ParseOpenTag(text, pos, color)) {
            m_colorStack.push_back(color);
            change();
            pos += length;
        } else if (!m_colorStack.empty() && StartsWithNoCase(text, pos, CLOSE_TAG)) {
            // A closing tag with nothing open is shown as typed.
            m_colorStack.pop_back();
            change();
            pos += CLOSE_TAG.size();
        } else {
            // Only the bracket is consumed, so a real tag right behind it, as in
            // "<<color=#FF0000>", is still found.
            m_text.push_back('<');
            ++pos;
        }
    }
}

void TextLayout::BreakParagraph(size_t start, size_t end, const TextMeasurer& measurer) {
    if (!m_style.wrap || !(m_style.boxWidth > 0.0f)) {
        AddLine(start, end);
        return;
    }
    if (m_style.rightToLeft) {
        BreakParagraphFromEnd(start, end, measurer);
        return;
    }
    const float limit = m_style.boxWidth + FIT_TOLERANCE;
    auto skipSpaces = [&](size_t p) {
        while (p < end && m_text[p] == ' ')
            ++p;
        return p;
    };
    size_t lineStart = start; // a paragraph's leading spaces are kept: they indent it
    // While hasWord is set, lineStart to lineEnd is the longest slice so far known to fit. scan is
    // where the search for the next word begins.
    size_t lineEnd = start;
    bool hasWord = false;
    size_t scan = start;
    while (true) {
        size_t wordStart = skipSpaces(scan);
        // With no word pending and lineStart moved on, the paragraph ended right after an emitted
        // line, and adding another would leave a blank one.
        if (wordStart >= end) {
            // A wrapped line ends at its last word; a paragraph with no words is one empty line.
            if (hasWord || lineStart == start)
                AddLine(lineStart, hasWord ? lineEnd : lineStart);
            return;
        }
        size_t wordEnd = wordStart;
        while (wordEnd < end && m_text[wordEnd] != ' ')
            ++wordEnd;
        // The whole slice is measured again, so spaces and any spacing between words count. At 10
        // pixels a character in a box of 60, "aa bbb cc" keeps bytes 0 to 6 and wraps "cc",
        // because all nine characters need 90.
        if (Measure(lineStart, wordEnd, measurer) <= limit) {
            lineEnd = wordEnd;
            hasWord = true;
            scan = wordEnd;
        } else if (hasWord) {
            // The word that did not fit is not consumed: the next pass tries it at the start of a
            // new line and cuts it there if it is still too wide. The spaces before it belong to
            // no line.
            AddLine(lineStart, lineEnd);
            lineStart = scan = wordStart;
            hasWord = false;
        } else {
            // Too long for a line of its own: cut it between characters.
            size_t cut = FitCharacters(lineStart, wordStart, wordEnd, measurer);
            AddLine(lineStart, cut);
            // The rest of the word opens the next line and may share it with later words. Spaces
            // are skipped only when the cut fell at the word's end.
            lineStart = scan = skipSpaces(cut);
        }
    }
}

// The mirror of BreakParagraph: words are gathered leftwards from the paragraph's end.
void TextLayout::BreakParagraphFromEnd(size_t start, size_t end, const TextMeasurer& measurer) {
    const float limit = m_style.boxWidth + FIT_TOLERANCE;
    auto skipSpaces = [&](size_t p) {
        while (p > start && m_text[p - 1] == ' ')
            --p;
        return p;
    };
    size_t lineEnd = end; // the paragraph's trailing spaces are kept: they are its indent
    size_t lineStart = end;
    bool hasWord = false;
    // True until a line is emitted, so that a paragraph without words still gets its one empty
    // line.
    bool first = true;
    size_t scan = end;
    while (true) {
        size_t wordEnd = skipSpaces(scan);
        if (wordEnd <= start) {
            if (hasWord)
                AddLine(lineStart, lineEnd);
            else if (first)
                AddLine(start, start);
            return;
        }
        size_t wordStart = wordEnd;
        while (wordStart > start && m_text[wordStart - 1] != ' ')
            --wordStart;
        // With the same "aa bbb cc" at 60 pixels, "bbb cc" fits and is added first as bytes 3 to
        // 9, followed by "aa" as 0 to 2. Lines therefore descend through the bytes, and PlaceLines
        // has to sort them.
        if (Measure(wordStart, lineEnd, measurer) <= limit) {
            lineStart = wordStart;
            hasWord = true;
            scan = wordStart;
        } else if (hasWord) {
            AddLine(lineStart, lineEnd);
            first = false;
            // Ending the next line at wordEnd drops the spaces between the two lines.
            lineEnd = scan = wordEnd;
            hasWord = false;
        } else {
            size_t cut = FitCharactersFromEnd(wordStart, wordEnd, lineEnd, measurer);
            AddLine(cut, lineEnd);
            first = false;
            lineEnd = scan = skipSpaces(cut);
        }
    }
}

// Where a long word may be cut: after each character not followed by a mark, and at its end.
void TextLayout::CollectCuts(size_t wordStart, size_t wordEnd) {
    // Callers pass a non-empty word, so the list ends up ascending, never empty, and closed by
    // wordEnd. For "e", U+0301, "x" it is 3 and 4: offset 1 is skipped because a mark follows.
    m_boundaries.clear();
    std::string_view text(m_text);
    size_t pos = wordStart;
    while (pos < wordEnd) {
        size_t next = std::min(NextCharacter(text, pos), wordEnd);
        size_t length = 1;
        char32_t following = next < wordEnd ? Decode(text, next, length) : 0;
        if (next >= wordEnd || !IsCombining(following))
            m_boundaries.push_back(next);
        pos = next;
    }
}

size_t TextLayout::FitCharactersFromEnd(size_t wordStart, size_t wordEnd, size_t lineEnd,
                                        const TextMeasurer& measurer) {
    // Line starts: the word's start and every inner cut. The last one keeps a character on the line.
    CollectCuts(wordStart, wordEnd);
    // Drops wordEnd, which would start a line holding nothing of the word. Inserting wordStart
    // then keeps the list from being empty, even for a single character.
    m_boundaries.pop_back();
    m_boundaries.insert(m_boundaries.begin(), wordStart);
    const float limit = m_style.boxWidth + FIT_TOLERANCE;
    // The search relies on width shrinking as the start moves right. Five characters of 10 pixels
    // in a box of 30 give starts 0 to 4: 2 fits, 1 does not, so the line takes bytes 2 to 5.
    size_t lo = 0, hi = m_boundaries.size() - 1; // the first that fits, or the last
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (Measure(m_boundaries[mid], lineEnd, measurer) <= limit)
            hi = mid;
        else
            lo = mid + 1;
    }
    return m_boundaries[lo];
}

size_t TextLayout::FitCharacters(size_t lineStart, size_t wordStart, size_t wordEnd,
                                 const TextMeasurer& measurer) {
    CollectCuts(wordStart, wordEnd);
    // At least one character per line, so every pass moves on.
    const float limit = m_style.boxWidth + FIT_TOLERANCE;
    // Entry 0 is never measured, which makes it the fallback when nothing fits. Widths run from
    // lineStart, so a kept indent uses up room. With cuts 1 to 5, 10 pixels a character and a box
    // of 30, cut 3 fits, 4 does not, and 3 is returned.
    size_t lo = 0, hi = m_boundaries.size(); // answer in [0, hi): the last that fits, or the first
    while (hi - lo > 1) {
        size_t mid = lo + (hi - lo) / 2;
        if (Measure(lineStart, m_boundaries[mid], measurer) <= limit)
            lo = mid;
        else
            hi = mid;
    }
    return m_boundaries[lo];
}

// Sets the byte range only; PlaceLines fills in the rest.
void TextLayout::AddLine(size_t start, size_t end) {
    TextLine line;
    line.byteStart = start;
    line.byteEnd = end;
    m_lines.push_back(line);
}

void TextLayout::PlaceLines(const TextMeasurer& measurer) {
    m_lineHeight = measurer.LineHeight(m_style.face, m_style.size) * m_style.lineSpacing;
    m_ascent = measurer.Ascent(m_style.face, m_style.size);
    m_height = m_lineHeight * static_cast<float>(m_lines.size());
    m_width = 0.0f;
    float top = 0.0f;
    // Text taller than its box gets a negative top and overflows: three lines of 40 in a box of
    // 100 start at -10 when centred.
    if (m_style.vertical == VerticalAlign::Middle)
        top = (m_style.boxHeight - m_height) * 0.5f;
    else if (m_style.vertical == VerticalAlign::Bottom)
        top = m_style.boxHeight - m_height;

    for (size_t i = 0; i < m_lines.size(); ++i) {
        TextLine& line = m_lines[i];
        line.width = Measure(line.byteStart, line.byteEnd, measurer);
        line.y = top + m_lineHeight * static_cast<float>(i);
        // Left keeps the default x of 0. A line wider than the box gets a negative x, and with no
        // box width centring puts its middle on 0.
        if (m_style.horizontal == HorizontalAlign::Center)
            line.x = (m_style.boxWidth - line.width) * 0.5f;
        else if (m_style.horizontal == HorizontalAlign::Right)
            line.x = m_style.boxWidth - line.width;
        m_width = std::max(m_width, line.width);
    }

    // Characters are counted and colours applied walking the bytes forwards, whatever the line order.
    m_byteOrder.resize(m_lines.size());
    for (size_t i = 0; i < m_byteOrder.size(); ++i)
        m_byteOrder[i] = i;
    // The walk below only moves forwards: an unsorted line would make the unsigned byte difference
    // wrap and would miss colour changes already passed.
    if (m_style.rightToLeft)
        std::stable_sort(m_byteOrder.begin(), m_byteOrder.end(),
                         [&](size_t a, size_t b) { return m_lines[a].byteStart < m_lines[b].byteStart; });
    std::string_view text(m_text);
    size_t counted = 0; // characters before countedByte
    size_t countedByte = 0;
    size_t change = 0; // next colour change not yet applied
    bool hasColor = false;
    Color color;
    for (size_t index : m_byteOrder) {
        TextLine& line = m_lines[index];
        // Counts from the previous line's start, so newlines and spaces dropped by a wrap are
        // included: in "ab\ncd" the second line's first character is 3.
        counted += CountCharacters(text.substr(countedByte, line.byteStart - countedByte));
        countedByte = line.byteStart;
        line.firstCharacter = counted;

        line.firstRun = m_runs.size();
        size_t runStart = line.byteStart;
        while (runStart < line.byteEnd) {
            // Also catches up on changes that fell in bytes between lines. The colour is held
            // outside the line loop, so an open tag carries over to the next line.
            while (change < m_colorChanges.size() && m_colorChanges[change].byte <= runStart) {
                hasColor = m_colorChanges[change].hasColor;
                color = m_colorChanges[change].color;
                ++change;
            }
            size_t runEnd = line.byteEnd;
            // The next change now lies beyond runStart, so each run has at least one byte and the
            // loop ends.
            if (change < m_colorChanges.size())
                runEnd = std::min(runEnd, m_colorChanges[change].byte);
            TextRun run;
            run.byteStart = runStart;
            run.byteEnd = runEnd;
            run.hasColor = hasColor;
            run.color = color;
            bool whole = runStart == line.byteStart && runEnd == line.byteEnd;
            // Measured as the prefix of the line rather than by adding up earlier run widths, so
            // spacing where runs meet is counted.
            run.x = runStart == line.byteStart ? 0.0f : Measure(line.byteStart, runStart, measurer);
            run.width = whole ? line.width : Measure(runStart, runEnd, measurer);
            m_runs.push_back(run);
            runStart = runEnd;
        }
        line.runCount = m_runs.size() - line.firstRun;
    }
    // countedByte is still the start of the last line in byte order, so this adds that line and
    // whatever follows it.
    m_characterCount = counted + CountCharacters(text.substr(countedByte));
}

float TextLayout::Measure(size_t start, size_t end, const TextMeasurer& measurer) const {
    // Empty ranges never reach the measurer.
    if (end <= start)
        return 0.0f;
    return measurer.MeasureWidth(std::string_view(m_text).substr(start, end - start), m_style.face,
                                 m_style.size);
}

} // namespace Engine
