/*
 * Gives the mask's object a rectangle if it lacks one, and asks for a redraw when the graphic's
 * visibility really changes.
 */
#include "engine/ui/Mask.h"

#include "engine/Application.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Mask::SetShowMaskGraphic(bool value) {
    if (m_showMaskGraphic != value) {
        m_showMaskGraphic = value;
        Application::RequestRedraw();
    }
}

void Mask::OnCreated() {
    RectTransform::Of(GetGameObject());
}

} // namespace Engine
