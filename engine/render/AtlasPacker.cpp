#include "engine/render/AtlasPacker.h"

namespace Engine {

AtlasPacker::AtlasPacker(int width, int height, int padding)
    : m_width(width), m_height(height), m_padding(padding < 0 ? 0 : padding) {}

std::optional<AtlasPacker::Place> AtlasPacker::Add(int width, int height) {
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    const int w = width + m_padding;
    const int h = height + m_padding;
    if (w > m_width || h > m_height) {
        return std::nullopt;
    }
    // A shelf much taller than the piece would waste its height: such pieces open a shelf of their own.
    for (Shelf& shelf : m_shelves) {
        if (h <= shelf.height && h * 2 > shelf.height && shelf.filled + w <= m_width) {
            const Place place{shelf.filled, shelf.y};
            shelf.filled += w;
            m_usedArea += static_cast<long>(w) * shelf.height;
            return place;
        }
    }
    if (m_bottom + h > m_height) {
        // No new shelf fits: the last resort is any shelf with room, whatever its height.
        for (Shelf& shelf : m_shelves) {
            if (h <= shelf.height && shelf.filled + w <= m_width) {
                const Place place{shelf.filled, shelf.y};
                shelf.filled += w;
                m_usedArea += static_cast<long>(w) * shelf.height;
                return place;
            }
        }
        return std::nullopt;
    }
    m_shelves.push_back({m_bottom, h, w});
    m_bottom += h;
    m_usedArea += static_cast<long>(w) * h;
    return Place{0, m_bottom - h};
}

void AtlasPacker::Reset() {
    m_shelves.clear();
    m_bottom = 0;
    m_usedArea = 0;
}

} // namespace Engine
