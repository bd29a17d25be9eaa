/*
 * Draws a countdown ring as a filled disc with a circular stroke made of overlapping dots. The
 * setters store values and mark the graphic for redrawing; Draw works out the geometry afresh from
 * the placed box.
 */
#include "platform/MediationRing.h"

#include "engine/render/Renderer.h"
#include "engine/ui/UIDrawContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform {

void MediationRing::SetFraction(float fraction) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // Callers may set this every frame, so an unchanged value asks for no redraw.
    if (fraction != m_fraction) {
        m_fraction = fraction;
        SetVerticesDirty();
    }
}

void MediationRing::SetColors(const Engine::ColorF& disc, const Engine::ColorF& track,
                              const Engine::ColorF& arc) {
    m_disc = disc;
    m_track = track;
    m_arc = arc;
    SetVerticesDirty();
}

void MediationRing::SetThickness(float thickness) {
    // In layout units; Draw scales it. The floor of 1 keeps the dots from vanishing.
    m_thickness = std::max(1.0f, thickness);
    SetVerticesDirty();
}

void MediationRing::Draw(const Engine::UIDrawContext& context) {
    const Placement place = PlaceOnTarget(context);
    if (place.box.IsEmpty()) {
        return;
    }
    Engine::Renderer& renderer = *context.renderer;
    const Engine::ColorF tint = GetDrawColor();
    const Engine::Point centre{place.box.x + place.box.w / 2.0f, place.box.y + place.box.h / 2.0f};
    const float outer = std::min(place.box.w, place.box.h) / 2.0f;
    renderer.FillCircle(centre, outer,
                        (m_disc * tint).WithAlpha(m_disc.a * tint.a * context.alpha).ToColor());
    const float dot = m_thickness * place.scale / 2.0f;
    // A side of 116 at scale 1 with thickness 10 gives outer 58, dot 5 and radius 48: the stroke
    // covers 43 to 53, leaving a rim of 5.
    const float radius = outer - dot * 2.0f;
    if (radius <= 0.0f) {
        return;
    }
    const auto faded = [&](const Engine::ColorF& c) {
        return (c * tint).WithAlpha(c.a * tint.a * context.alpha).ToColor();
    };
    // Dots a third of their width apart read as one smooth stroke.
    const float spacing = std::max(dot / 1.5f, 0.5f);
    const auto arc = [&](float from, float to, Engine::Color colour) {
        const float sweep = (to - from) * 2.0f * std::numbers::pi_v<float>;
        // An empty share must stop here, as the minimum of two steps would still draw dots.
        if (sweep <= 0.0f) {
            return;
        }
        // A full turn at radius 48 with spacing 3.33 takes 91 steps.
        const int steps = std::max(2, static_cast<int>(std::ceil(sweep * radius / spacing)));
        const float start = -std::numbers::pi_v<float> / 2.0f + from * 2.0f * std::numbers::pi_v<float>;
        for (int i = 0; i <= steps; ++i) {
            const float a = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
            renderer.FillCircle({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, dot,
                                colour);
        }
    };
    // Clockwise from the top on the screen (y down): the time gone in the track's colour, then what
    // is left.
    arc(0.0f, 1.0f - m_fraction, faded(m_track));
    // Drawn second, so its round ends cover the track's at both joins. At a fraction of 0.25 it
    // fills the last quarter, from nine o'clock up to twelve.
    arc(1.0f - m_fraction, 1.0f, faded(m_arc));
}

} // namespace Platform
