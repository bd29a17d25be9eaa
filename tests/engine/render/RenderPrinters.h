#pragma once

#include "engine/render/Color.h"
#include "engine/render/PixelBuffer.h"

#include <ostream>

// Readable failure messages for the render tests.
namespace Engine {

inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

inline void PrintTo(const PixelBuffer& p, std::ostream* os) {
    *os << p.Width() << "x" << p.Height() << " pixels";
}

} // namespace Engine
