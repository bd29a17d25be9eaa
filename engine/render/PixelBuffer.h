#pragma once

#include "engine/render/Color.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

// Pixels in memory, row after row from the top, four bytes per pixel in the order R, G, B, A
// (straight alpha), no padding between rows.
class PixelBuffer {
public:
    PixelBuffer() = default;
    // Negative sizes read as zero.
    PixelBuffer(int width, int height, Color fill = Colors::TRANSPARENT);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsEmpty() const { return m_width == 0 || m_height == 0; }
    int Pitch() const { return m_width * 4; }

    uint8_t* Data() { return m_bytes.data(); }
    const uint8_t* Data() const { return m_bytes.data(); }
    size_t ByteSize() const { return m_bytes.size(); }

    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    Color At(int x, int y) const;
    void Set(int x, int y, Color c);

    bool operator==(const PixelBuffer&) const = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_bytes;
};

} // namespace Engine
