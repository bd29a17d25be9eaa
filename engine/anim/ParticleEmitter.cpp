/*
 * Runs a pool of dots held in one vector. AdvanceAnimation picks the clock and calls Simulate,
 * which ages, removes and moves the live dots, then turns the elapsed time into births through
 * Emit and Spawn. Draw walks the same vector and works out colour and size from each dot's age.
 * Lifetime, speed and direction are fixed at birth, while gravity, size and colour are read
 * afresh, so changing those also affects dots already flying.
 */
#include "engine/anim/ParticleEmitter.h"

#include "engine/Time.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr int DEFAULT_CAPACITY = 64;
constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;

// std::max and std::clamp can let NaN through, so the setters replace non-finite input first.
float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

} // namespace

void ParticleEmitter::OnCreated() {
    Graphic::OnCreated();
    // Dots are decoration: the pointer goes through them.
    SetRaycastTarget(false);
    // A capacity of 0 counts as unset here, so a 0 given before this call becomes 64 too; a 0
    // given later stays and stops all births.
    if (m_maxParticles == 0) {
        SetMaxParticles(DEFAULT_CAPACITY);
    }
    AnimationSystem::Add(this, this);
}

void ParticleEmitter::OnDestroyed() {
    AnimationSystem::Remove(this);
    Graphic::OnDestroyed();
}

void ParticleEmitter::SetMaxParticles(int count) {
    m_maxParticles = std::clamp(count, 0, MAX_CAPACITY);
    // Shrinking cuts from the back of the vector, which is not strictly by age once removals have
    // swapped dots around.
    if (m_particles.size() > static_cast<std::size_t>(m_maxParticles)) {
        m_particles.resize(static_cast<std::size_t>(m_maxParticles));
    }
    // With the room reserved up front, push_back in Spawn does not reallocate.
    m_particles.reserve(static_cast<std::size_t>(m_maxParticles));
}

void ParticleEmitter::SetLifetime(float min, float max) {
    m_lifetimeMin = std::max(Finite(min, 0.0f), 0.0f);
    // A maximum below the minimum is raised to it: (2, 1) gives every dot 2 seconds.
    m_lifetimeMax = std::max(Finite(max, 0.0f), m_lifetimeMin);
}

void ParticleEmitter::SetSpeed(float min, float max) {
    // Negative speeds are kept; such dots fly opposite to their angle.
    m_speedMin = Finite(min, 0.0f);
    m_speedMax = std::max(Finite(max, 0.0f), m_speedMin);
}

void ParticleEmitter::SetDirection(float angleDegrees, float spreadDegrees) {
    m_angle = Finite(angleDegrees, 0.0f);
    m_spread = std::clamp(Finite(spreadDegrees, 0.0f), 0.0f, 360.0f);
}

void ParticleEmitter::SetSize(float start, float end) {
    m_sizeStart = std::max(Finite(start, 0.0f), 0.0f);
    m_sizeEnd = std::max(Finite(end, 0.0f), 0.0f);
}

void ParticleEmitter::SetColorOverLife(const ColorF& start, const ColorF& end) {
    m_colorStart = start;
    m_colorEnd = end;
}

void ParticleEmitter::Emit(int count) {
    // The cast is sound because the capacity is never negative. A count of zero or less emits
    // nothing.
    for (int i = 0; i < count && m_particles.size() < static_cast<std::size_t>(m_maxParticles); ++i) {
        Spawn();
    }
}

void ParticleEmitter::Spawn() {
    // Dots drawn move without a setter: the frame is drawn again.
    SetVerticesDirty();
    Particle particle;
    // The draws come in a fixed order, lifetime, angle, speed; reordering them changes what a
    // given seed produces.
    particle.lifetime = m_random.Range(m_lifetimeMin, m_lifetimeMax);
    // Angle 90 with spread 60 gives 60 to 120 degrees.
    const float angle = (m_angle + m_random.Range(-0.5f, 0.5f) * m_spread) * DEGREES_TO_RADIANS;
    const float speed = m_random.Range(m_speedMin, m_speedMax);
    particle.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    m_particles.push_back(particle);
}

void ParticleEmitter::AdvanceAnimation() {
    if (IsActiveAndEnabled()) {
        Simulate(m_unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime());
    }
}

void ParticleEmitter::Simulate(float deltaTime) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(deltaTime > 0.0f)) {
        return;
    }
    // Asked before removal, so the step in which the last dot dies still causes a redraw that
    // wipes it.
    if (!m_particles.empty()) {
        SetVerticesDirty();
    }
    for (std::size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            // Order does not matter for dots; swapping keeps removal cheap.
            p = m_particles.back();
            m_particles.pop_back();
            // The index stays put: the dot swapped into this slot has not had its step yet.
            continue;
        }
        // Velocity changes before position, so a dot moves with this step's gravity already
        // applied; swapping the two lines alters every path.
        p.velocity += m_gravity * deltaTime;
        p.position += p.velocity * deltaTime;
        ++i;
    }
    if (m_playing) {
        // At 10 per second a step of 0.25 s owes 2.5: two dots are born and 0.5 is carried over.
        // Births follow the movement loop, so new dots keep age 0 until the next step.
        m_owed += m_rate * deltaTime;
        const float whole = std::floor(m_owed);
        m_owed -= whole;
        // More owed than there is room for is dropped, not saved up.
        Emit(static_cast<int>(std::min(whole, static_cast<float>(MAX_CAPACITY))));
    }
}

ColorF ParticleEmitter::ColorOf(const Particle& particle) const {
    // A lifetime of 0 cannot be divided by, so such a dot counts as at the end of its life.
    const float t =
        particle.lifetime > 0.0f ? std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f) : 1.0f;
    return ColorF::Lerp(m_colorStart, m_colorEnd, t);
}

float ParticleEmitter::SizeOf(const Particle& particle) const {
    const float t =
        particle.lifetime > 0.0f ? std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f) : 1.0f;
    // From 12 to 4, a dot at half its life measures 8.
    return m_sizeStart + (m_sizeEnd - m_sizeStart) * t;
}

void ParticleEmitter::Draw(const UIDrawContext& context) {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr || context.renderer == nullptr || m_particles.empty()) {
        return;
    }
    const float scale = rect->GetLossyScale();
    const ColorF tint = GetDrawColor();
    for (const Particle& p : m_particles) {
        const ColorF color = ColorOf(p) * tint;
        const float radius = SizeOf(p) * 0.5f * scale;
        if (color.a * context.alpha <= 0.0f || radius <= 0.0f) {
            continue;
        }
        context.renderer->FillCircle(context.ToTarget(rect->LocalToScreen(p.position)), radius,
                                     color.WithAlpha(color.a * context.alpha).ToColor());
    }
}

} // namespace Engine
