#include "engine/render/MonospaceMeasurer.h"

#include "engine/render/TextLayout.h"

namespace Engine {

float MonospaceMeasurer::MeasureWidth(std::string_view utf8, FontFace, int pixelSize) const {
    return static_cast<float>(TextLayout::CountCharacters(utf8)) * m_advance * static_cast<float>(pixelSize);
}

} // namespace Engine
