#pragma once

#include "engine/ui/Graphic.h"

#include <memory>

namespace Engine {

class Sprite;

// A filled rectangle, or a sprite stretched over the rectangle. Shapes are drawn procedurally, so
// no art files are needed: rounded corners (a radius in reference pixels, capped at half the shorter
// side: a pill or a circle), an outline, and a soft drop shadow below it. A fill amount shows only
// the left part (a progress bar).
//
// Rotation: a sprite turns with its rectangle; procedural shapes are drawn upright (the renderer's
// fills have no rotation), at their rectangle's size around its pivot.
class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    // Keeps the sprite's aspect inside the rectangle, centred.
    bool GetPreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool value);

    float GetCornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float radius);
    float GetOutlineThickness() const { return m_outlineThickness; }
    const ColorF& GetOutlineColor() const { return m_outlineColor; }
    // Thickness in reference pixels, inside the rectangle; 0 draws none.
    void SetOutline(float thickness, const ColorF& color);
    // Offset in reference pixels (y up: negative drops it below); alpha 0 draws none.
    void SetShadow(const ColorF& color, Vector2 offset);
    const ColorF& GetShadowColor() const { return m_shadowColor; }
    Vector2 GetShadowOffset() const { return m_shadowOffset; }
    float GetFillAmount() const { return m_fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);

    void Draw(const UIDrawContext& context) override;

private:
    std::shared_ptr<Sprite> m_sprite;
    bool m_preserveAspect = false;
    float m_cornerRadius = 0.0f;
    float m_outlineThickness = 0.0f;
    ColorF m_outlineColor;
    ColorF m_shadowColor = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 m_shadowOffset;
    float m_fillAmount = 1.0f;
};

} // namespace Engine
