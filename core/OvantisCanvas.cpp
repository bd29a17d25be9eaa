/*
 * On start, takes the canvas's rectangle, sets or hides the background and fits the rectangle to
 * the safe area; a hierarchy change fits it again. The fit turns screen pixels into the
 * rectangle's own units and writes them as edge offsets.
 */
#include "core/OvantisCanvas.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

void OvantisCanvas::OnStarted() {
    BaseBehaviour::OnStarted();
    if (Engine::Canvas* canvas = m_canvas.Get()) {
        rect = canvas->GetRectTransform();
    }
    if (Engine::Image* background = m_backgroundImage.Get()) {
        if (m_bgSprite) {
            background->SetSprite(m_bgSprite);
        } else {
            background->GetGameObject()->SetActive(false);
        }
    }
    ApplySafeArea();
}

void OvantisCanvas::OnHierarchyChanged() {
    BaseBehaviour::OnHierarchyChanged();
    ApplySafeArea();
}

void OvantisCanvas::ApplySafeArea() {
    Engine::RectTransform* target = rect.Get();
    if (target == nullptr) {
        return;
    }
    target->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    const float screenHeight = static_cast<float>(Engine::Screen::Height());
    const Engine::Rect safeArea = Engine::Screen::SafeArea();
    const float yMin = safeArea.y;
    if (yMin <= 0.0f || !(screenHeight > 0.0f)) {
        return;
    }
    const float yMax = safeArea.y + safeArea.h;
    // The height stretched over the parent without offsets: applying again (after a move) must not
    // shrink the area by the offsets applied last time.
    const float height = target->GetSize().y - target->GetSizeDelta().y;
    // With a screen 2000 high, a safe area from 100 to 1900 and a height of 1000, bottom is 50 and
    // top is 950 - 1000 = -50: negative, as it is measured from the parent's upper edge.
    const float bottom = yMin / screenHeight * height;
    const float top = yMax / screenHeight * height - height;
    if (m_useBottomSafeArea) {
        target->SetOffsetMin({0.0f, bottom});
    }
    if (m_useTopSafeArea) {
        target->SetOffsetMax({0.0f, top});
    }
}
