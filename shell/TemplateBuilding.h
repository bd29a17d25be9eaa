#pragma once

#include "engine/GameObject.h"
#include "engine/ui/ColorF.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Vector2.h"

#include <string>

// The small pieces every template builder of the game starts from.
namespace TemplateBuilding {

// A rectangle anchored at one point of its parent, of a fixed size.
inline Engine::RectTransform* MakeRect(const std::string& name, Engine::GameObject* parent,
                                       Engine::Vector2 anchor, Engine::Vector2 size,
                                       Engine::Vector2 position = Engine::Vector2::Zero()) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

// A rectangle that fills its parent.
inline Engine::RectTransform* MakeStretched(const std::string& name, Engine::GameObject* parent) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    rect->Stretch();
    return rect;
}

inline Engine::Image* AddImage(Engine::RectTransform* rect, Engine::ColorF color, float radius = 0.0f) {
    auto* image = rect->GetGameObject()->AddComponent<Engine::Image>();
    image->SetColor(color);
    image->SetCornerRadius(radius);
    return image;
}

} // namespace TemplateBuilding
