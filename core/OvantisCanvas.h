#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"

#include <memory>

namespace Engine {
class Canvas;
class Image;
class RectTransform;
class Sprite;
} // namespace Engine

// Fits a canvas's rectangle to the screen's safe area (clear of notches and rounded corners) and sets
// or hides a background image. The canvas is a nested one: a root canvas's rectangle is the
// reference resolution and is placed by the canvas itself.
class OvantisCanvas : public Core::Utils::BaseBehaviour {
public:
    Engine::Ref<Engine::Canvas> m_canvas;
    Engine::Ref<Engine::RectTransform> rect;
    Engine::Ref<Engine::Image> m_backgroundImage;
    std::shared_ptr<Engine::Sprite> m_bgSprite;
    bool m_useTopSafeArea = true;
    bool m_useBottomSafeArea = true;

    // Stretches the rectangle over its parent, then moves its lower and upper edges inside the safe
    // area, as the flags say. Nothing without a rectangle, and nothing more when the safe area's
    // lower edge is at the screen's bottom. Again after every move of the canvas or its ancestors.
    void ApplySafeArea();

protected:
    void OnStarted() override;
    void OnHierarchyChanged() override;
};
