/*
 * Sizes and fills the pixel bytes, then reads and writes single pixels by turning a checked
 * position into a byte offset.
 */
#include "engine/render/PixelBuffer.h"

#include <algorithm>

namespace Engine {

PixelBuffer::PixelBuffer(int width, int height, Color fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)) {
    // If one side is zero both become zero, so a 5 x 0 buffer compares equal to a default one.
    if (m_width == 0 || m_height == 0) {
        m_width = m_height = 0;
        return;
    }
    m_bytes.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    for (size_t i = 0; i < m_bytes.size(); i += 4) {
        m_bytes[i] = fill.r;
        m_bytes[i + 1] = fill.g;
        m_bytes[i + 2] = fill.b;
        m_bytes[i + 3] = fill.a;
    }
}

Color PixelBuffer::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return Colors::TRANSPARENT;
    // In a buffer 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p =
        &m_bytes[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void PixelBuffer::Set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    uint8_t* p =
        &m_bytes[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

} // namespace Engine
