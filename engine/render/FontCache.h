#pragma once

#include "engine/render/TextMeasurer.h"

#include <SDL2/SDL_ttf.h>

#include <string>
#include <unordered_map>

namespace Engine {

// Open fonts by (face, pixel size), and the measurer that uses them. SDL_ttf needs no display.
// A face that cannot be opened measures as zero and draws nothing; it is not retried.
class FontCache final : public TextMeasurer {
public:
    static constexpr const char* DEFAULT_FONT_FOLDER = "/usr/share/fonts/truetype/dejavu";
    static constexpr const char* REGULAR_FILE = "DejaVuSans.ttf";
    static constexpr const char* BOLD_FILE = "DejaVuSans-Bold.ttf";
    // Sizes are clamped to this range: a glyph surface grows with the square of the size.
    static constexpr int MIN_PIXEL_SIZE = 1;
    static constexpr int MAX_PIXEL_SIZE = 512;

    explicit FontCache(std::string fontFolder = DEFAULT_FONT_FOLDER);
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache() override;

    // Null when the face's file is missing or unreadable.
    TTF_Font* Get(FontFace face, int pixelSize) const;
    bool IsAvailable(FontFace face) const { return Get(face, 16) != nullptr; }
    static int ClampSize(int pixelSize);

    float MeasureWidth(std::string_view utf8, FontFace face, int pixelSize) const override;
    float LineHeight(FontFace face, int pixelSize) const override;
    float Ascent(FontFace face, int pixelSize) const override;

private:
    std::string m_folder;
    bool m_initialised;
    mutable std::unordered_map<int, TTF_Font*> m_fonts; // (face << 16) | size
    mutable std::string m_scratch;                      // SDL_ttf wants terminated strings
};

} // namespace Engine
