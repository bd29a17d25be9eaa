/*
 * Opens each font face once per clamped size and answers text measurements from it. The three
 * measuring methods go through Get, which fills a mutable map on first use, so even these const
 * calls change shared state, and no lock is taken here. The destructor closes the fonts before it
 * ends SDL_ttf.
 */
#include "engine/render/FontCache.h"

#include <algorithm>

namespace Engine {

FontCache::FontCache(std::string fontFolder)
    : m_folder(std::move(fontFolder)), m_initialised(TTF_Init() == 0) {}

FontCache::~FontCache() {
    // Faces that failed to open are kept in the map as null.
    for (auto& [key, font] : m_fonts)
        if (font)
            TTF_CloseFont(font);
    // SDL_ttf counts its users: this only ends it for the last one.
    if (m_initialised)
        TTF_Quit();
}

int FontCache::ClampSize(int pixelSize) {
    return std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
}

TTF_Font* FontCache::Get(FontFace face, int pixelSize) const {
    if (!m_initialised)
        return nullptr;
    pixelSize = ClampSize(pixelSize);
    // Clamping to at most 512 keeps the size inside the low 16 bits, so it never runs into the
    // face: face value 1 at size 16 gives 65552.
    int key = (static_cast<int>(face) << 16) | pixelSize;
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return it->second;
    std::string path = m_folder + "/" + (face == FontFace::Bold ? BOLD_FILE : REGULAR_FILE);
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    m_fonts.emplace(key, font);
    return font;
}

float FontCache::MeasureWidth(std::string_view utf8, FontFace face, int pixelSize) const {
    TTF_Font* font = Get(face, pixelSize);
    if (!font || utf8.empty())
        return 0.0f;
    m_scratch.assign(utf8);
    int width = 0;
    if (TTF_SizeUTF8(font, m_scratch.c_str(), &width, nullptr) != 0)
        return 0.0f;
    return static_cast<float>(width);
}

float FontCache::LineHeight(FontFace face, int pixelSize) const {
    TTF_Font* font = Get(face, pixelSize);
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : 0.0f;
}

float FontCache::Ascent(FontFace face, int pixelSize) const {
    TTF_Font* font = Get(face, pixelSize);
    return font ? static_cast<float>(TTF_FontAscent(font)) : 0.0f;
}

} // namespace Engine
