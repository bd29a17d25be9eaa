#pragma once

#include "engine/render/Color.h"
#include "engine/render/TextMeasurer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// How a text is set into its box.
struct TextStyle {
    FontFace face = FontFace::Regular;
    int size = 32; // pixels
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    // Off, or with no box width, every paragraph stays on one line.
    bool wrap = true;
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    // Reads <color=#RRGGBB> / <color=#RRGGBBAA> ... </color>; off, tags are plain text.
    bool richText = true;
    float lineSpacing = 1.0f;
    // The text is right-to-left paragraphs in visual order: a paragraph's end is read first, so a
    // paragraph too wide for the box is broken from its end and its last words make its top line.
    bool rightToLeft = false;
};

// A stretch of one line drawn in one colour.
struct TextRun {
    size_t byteStart = 0; // into TextLayout::Text()
    size_t byteEnd = 0;
    float x = 0.0f; // from the line's left edge
    float width = 0.0f;
    bool hasColor = false; // false: the colour the text is drawn with
    Color color;
};

struct TextLine {
    size_t byteStart = 0; // into TextLayout::Text()
    size_t byteEnd = 0;   // the line break and the spaces a wrap consumed are outside
    // Index of the line's first character among the visible characters (code points, tags not
    // counted, line breaks counted).
    size_t firstCharacter = 0;
    float x = 0.0f; // left edge inside the box, from the alignment
    float y = 0.0f; // top edge inside the box
    float width = 0.0f;
    size_t firstRun = 0; // into TextLayout::Runs()
    size_t runCount = 0;
};

// Breaks a text into lines inside a box and places them. Pure: everything comes from the text, the
// style and the measurer, so it is tested without fonts.
//
// Text is laid out in the order it is given. Right-to-left text arrives already shaped and in visual
// order, and is never reordered here; with TextStyle::rightToLeft its paragraphs are broken from their
// end, so lines come top to bottom in reading order and no line's bytes move to another. Lines() is
// top to bottom, so for such text a paragraph's lines run backwards through the bytes. Right alignment
// for it is the caller's choice.
class TextLayout {
public:
    TextLayout() = default;
    TextLayout(std::string_view text, const TextStyle& style, const TextMeasurer& measurer) {
        Build(text, style, measurer);
    }

    // Lays the text out again, reusing this layout's buffers.
    void Build(std::string_view text, const TextStyle& style, const TextMeasurer& measurer);

    const TextStyle& Style() const { return m_style; }
    // The visible text: the input without its colour tags.
    const std::string& Text() const { return m_text; }
    std::span<const TextLine> Lines() const { return m_lines; }
    std::span<const TextRun> Runs() const { return m_runs; }
    std::span<const TextRun> RunsOf(const TextLine& line) const {
        return std::span<const TextRun>(m_runs).subspan(line.firstRun, line.runCount);
    }
    std::string_view LineText(const TextLine& line) const {
        return std::string_view(m_text).substr(line.byteStart, line.byteEnd - line.byteStart);
    }
    // Widest line.
    float Width() const { return m_width; }
    // All lines, line height times line count.
    float Height() const { return m_height; }
    float LineHeight() const { return m_lineHeight; }
    float Ascent() const { return m_ascent; }
    // Character count of the visible text.
    size_t CharacterCount() const { return m_characterCount; }

    // UTF-8 helpers. A byte that does not start a valid sequence counts as one character on its own,
    // so broken input never stalls a loop or splits a valid character.
    static size_t NextCharacter(std::string_view utf8, size_t pos);
    static size_t CountCharacters(std::string_view utf8);

private:
    struct ColorChange {
        size_t byte; // in m_text
        bool hasColor;
        Color color;
    };

    void StripTags(std::string_view text);
    void BreakParagraph(size_t start, size_t end, const TextMeasurer& measurer);
    void BreakParagraphFromEnd(size_t start, size_t end, const TextMeasurer& measurer);
    void CollectCuts(size_t wordStart, size_t wordEnd);
    size_t FitCharacters(size_t lineStart, size_t wordStart, size_t wordEnd, const TextMeasurer& measurer);
    size_t FitCharactersFromEnd(size_t wordStart, size_t wordEnd, size_t lineEnd,
                                const TextMeasurer& measurer);
    void AddLine(size_t start, size_t end);
    void PlaceLines(const TextMeasurer& measurer);
    float Measure(size_t start, size_t end, const TextMeasurer& measurer) const;

    TextStyle m_style;
    std::string m_text;
    std::vector<TextLine> m_lines;
    std::vector<TextRun> m_runs;
    std::vector<ColorChange> m_colorChanges;
    std::vector<Color> m_colorStack;
    std::vector<size_t> m_boundaries;
    std::vector<size_t> m_byteOrder; // line indices by byte start
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_lineHeight = 0.0f;
    float m_ascent = 0.0f;
    size_t m_characterCount = 0;
};

} // namespace Engine
