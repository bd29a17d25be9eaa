#pragma once

#include "engine/Component.h"
#include "engine/render/Rect.h"

namespace Engine {

// A view of the scene and the part of the display, in pixels, that it fills. The UI is drawn
// through root canvases over the whole window and does not read cameras yet; the rectangle is
// where components that split the display among views keep their layout.
class Camera final : public Component {
public:
    // The whole display unless set (an empty rectangle).
    const Rect& GetPixelRect() const { return m_pixelRect; }
    void SetPixelRect(const Rect& rect) { m_pixelRect = rect; }

private:
    Rect m_pixelRect{};
};

} // namespace Engine
