#pragma once

#include "engine/Random.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/ui/ColorF.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Vector2.h"

#include <cstddef>
#include <vector>

namespace Engine {

// A small particle emitter drawn as part of the UI: round dots born at the pivot of its rectangle,
// flying out at a speed and direction within ranges, falling under gravity, growing or shrinking and
// fading through a colour over their life. The graphic's colour tints them all. Positions are in the
// rectangle's own space, so particles move with it.
//
// It simulates in the animation stage (scaled time, or unscaled), allocates only when its capacity
// changes, and draws its own random numbers so it never disturbs the game's shared random source.
class ParticleEmitter final : public Graphic, private AnimationSystem::Client {
public:
    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    // At most this many alive at once (capped at MAX_CAPACITY); the oldest are not replaced.
    static constexpr int MAX_CAPACITY = 4096;
    void SetMaxParticles(int count);
    int GetMaxParticles() const { return m_maxParticles; }
    // Particles per second while playing.
    void SetEmissionRate(float perSecond) { m_rate = perSecond > 0.0f ? perSecond : 0.0f; }
    // Seconds; each particle draws its own within the range.
    void SetLifetime(float min, float max);
    // Reference pixels per second.
    void SetSpeed(float min, float max);
    // Degrees counter-clockwise from +x (90 is up), spread evenly over angle ± spread / 2.
    void SetDirection(float angleDegrees, float spreadDegrees);
    // Reference pixels per second per second (y up: negative falls).
    void SetGravity(Vector2 gravity) { m_gravity = gravity; }
    // Diameter in reference pixels at birth and at death.
    void SetSize(float start, float end);
    void SetColorOverLife(const ColorF& start, const ColorF& end);
    void SetUseUnscaledTime(bool unscaled) { m_unscaled = unscaled; }
    void SetSeed(int seed) { m_random.InitState(seed); }

    // Starts (or stops) the steady emission; live particles carry on either way.
    void Play() { m_playing = true; }
    void Stop() { m_playing = false; }
    bool IsPlaying() const { return m_playing; }
    // Born now, as many as there is room for.
    void Emit(int count);
    void Clear() {
        m_particles.clear();
        SetVerticesDirty();
    }

    // Moves everything on by deltaTime seconds (the stage does this every frame).
    void Simulate(float deltaTime);

    std::size_t ParticleCount() const { return m_particles.size(); }
    const Particle& GetParticle(std::size_t index) const { return m_particles[index]; }
    // A particle's colour (before the graphic's tint) and diameter at its age.
    ColorF ColorOf(const Particle& particle) const;
    float SizeOf(const Particle& particle) const;

    void Draw(const UIDrawContext& context) override;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void AdvanceAnimation() override;
    void Spawn();

    std::vector<Particle> m_particles;
    int m_maxParticles = 0;
    float m_rate = 10.0f;
    float m_lifetimeMin = 1.0f;
    float m_lifetimeMax = 1.0f;
    float m_speedMin = 100.0f;
    float m_speedMax = 200.0f;
    float m_angle = 90.0f;
    float m_spread = 360.0f;
    Vector2 m_gravity;
    float m_sizeStart = 12.0f;
    float m_sizeEnd = 4.0f;
    ColorF m_colorStart;
    ColorF m_colorEnd{1.0f, 1.0f, 1.0f, 0.0f};
    bool m_unscaled = false;
    bool m_playing = true;
    // Fractions of a particle owed by the emission rate.
    float m_owed = 0.0f;
    Random::Generator m_random;
};

} // namespace Engine
