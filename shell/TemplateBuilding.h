#pragma once

#include "engine/GameObject.h"
#include "engine/ui/ColorF.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Vector2.h"

#include <string>

// The small pieces every template builder of the game starts from.
namespace TemplateBuilding {

// The game's palette: a deep night-blue table, warm cream cards, one bright action colour.
inline constexpr Engine::ColorF TABLE_TOP = Engine::ColorF::FromRgba(0x23265CFF);
inline constexpr Engine::ColorF CARD = Engine::ColorF::FromRgba(0xFFF8EEFF);
inline constexpr Engine::ColorF INK = Engine::ColorF::FromRgba(0x23265CFF);
inline constexpr Engine::ColorF SOFT_INK = Engine::ColorF::FromRgba(0x5B5E86FF);
inline constexpr Engine::ColorF ACTION = Engine::ColorF::FromRgba(0xFF8A3DFF);
inline constexpr Engine::ColorF POSITIVE = Engine::ColorF::FromRgba(0x34B978FF);
inline constexpr Engine::ColorF NEUTRAL = Engine::ColorF::FromRgba(0xE3E5F3FF);
inline constexpr Engine::ColorF WHITE = Engine::ColorF::FromRgba(0xFFFFFFFF);
inline constexpr Engine::ColorF SHADOW = Engine::ColorF::FromRgba(0x0000005C);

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
