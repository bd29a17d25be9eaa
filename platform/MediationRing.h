#pragma once

#include "engine/ui/Graphic.h"

namespace Platform {

// The countdown ring of an ad card: a translucent disc with an arc that shrinks clockwise from the
// top as time runs out. Drawn procedurally (dots along the arc, which the renderer anti-aliases).
class MediationRing final : public Engine::Graphic {
public:
    // The part of the ring still drawn, 0..1.
    float GetFraction() const { return m_fraction; }
    void SetFraction(float fraction);
    // The track is drawn where the arc has gone; keep it opaque (dots overlap).
    void SetColors(const Engine::ColorF& disc, const Engine::ColorF& track, const Engine::ColorF& arc);
    // Arc width in reference pixels.
    void SetThickness(float thickness);

    void Draw(const Engine::UIDrawContext& context) override;

private:
    float m_fraction = 1.0f;
    float m_thickness = 10.0f;
    Engine::ColorF m_disc = {0.0f, 0.0f, 0.0f, 0.45f};
    Engine::ColorF m_track = Engine::ColorF::FromRgba(0x565A86FF);
    Engine::ColorF m_arc = {1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace Platform
