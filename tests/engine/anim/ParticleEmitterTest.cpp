/*
 * Steps an emitter by hand and compares what it holds with sums done on paper. The first test goes
 * through the frame loop, so births and deaths depend on the world's clock and on the time scale;
 * the second calls Simulate and Draw directly, so one particle can be followed exactly. Emission
 * runs from creation until Stop, which is why the second test stops it before its single burst.
 */
#include "engine/anim/ParticleEmitter.h"
#include "engine/TestWorld.h"
#include "engine/Time.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class ParticleEmitterTest : public ::testing::Test {
protected:
    // A frame is 0.1 s, so a rate of 20 a second gives two births a frame.
    TestWorld m_world{0.1};
    ParticleEmitter* m_emitter =
        RectTransform::Create("Sparks")->GetGameObject()->AddComponent<ParticleEmitter>();
};

TEST_F(ParticleEmitterTest, EmitsAtItsRateUpToItsCapacityAndParticlesDieOfAge) {
    m_emitter->SetMaxParticles(5);
    m_emitter->SetEmissionRate(20.0f); // two a frame
    m_emitter->SetLifetime(0.35f, 0.35f);
    m_world.RunFrames(1);
    EXPECT_EQ(m_emitter->ParticleCount(), 2u);
    m_world.RunFrames(1);
    EXPECT_EQ(m_emitter->ParticleCount(), 4u);
    m_world.RunFrames(1);
    EXPECT_EQ(m_emitter->ParticleCount(), 5u); // full: the sixth is not born
    m_emitter->Stop();
    // The youngest particle is born on the third frame; four more frames bring it to about 0.4 s,
    // past its 0.35 s life.
    m_world.RunFrames(4);
    EXPECT_EQ(m_emitter->ParticleCount(), 0u);

    // Bursts obey the capacity too, and nothing moves at time scale 0 unless unscaled.
    m_emitter->Emit(50);
    EXPECT_EQ(m_emitter->ParticleCount(), 5u);
    Time::SetTimeScale(0.0f);
    m_world.RunFrames(10);
    EXPECT_EQ(m_emitter->ParticleCount(), 5u);
    m_emitter->SetUseUnscaledTime(true);
    m_world.RunFrames(4);
    EXPECT_EQ(m_emitter->ParticleCount(), 0u);
}

TEST_F(ParticleEmitterTest, ParticlesFlyFallAndFadeThroughTheirLife) {
    m_emitter->Stop();
    m_emitter->SetDirection(0.0f, 0.0f); // straight right
    m_emitter->SetSpeed(100.0f, 100.0f);
    m_emitter->SetGravity({0.0f, -100.0f});
    m_emitter->SetLifetime(2.0f, 2.0f);
    m_emitter->SetSize(10.0f, 0.0f);
    m_emitter->SetColorOverLife(ColorF(1.0f, 0.0f, 0.0f, 1.0f), ColorF(0.0f, 0.0f, 1.0f, 0.0f));
    m_emitter->Emit(1);
    // Velocity changes before position: the first half second gives y speed -50 and y -25, the
    // second gives speed -100 and y -75. At age 1 of 2, size and colour stand halfway.
    m_emitter->Simulate(0.5f);
    m_emitter->Simulate(0.5f);
    const ParticleEmitter::Particle& p = m_emitter->GetParticle(0);
    EXPECT_NEAR(p.position.x, 100.0f, 1e-3f);
    EXPECT_NEAR(p.position.y, -75.0f, 1e-3f); // semi-implicit steps of half a second
    EXPECT_NEAR(m_emitter->SizeOf(p), 5.0f, 1e-4f);
    const ColorF half = m_emitter->ColorOf(p);
    EXPECT_NEAR(half.r, 0.5f, 1e-4f);
    EXPECT_NEAR(half.b, 0.5f, 1e-4f);
    EXPECT_NEAR(half.a, 0.5f, 1e-4f);

    // One dot a particle, none once faded out.
    NullRenderer renderer;
    UIDrawContext context;
    context.renderer = &renderer;
    context.targetHeight = 1920.0f;
    m_emitter->Draw(context);
    EXPECT_EQ(renderer.GetCounts().circles, 1);
    // The renderer's count runs on between draws, so a total still at 1 means the second draw
    // added nothing.
    context.alpha = 0.0f;
    m_emitter->Draw(context);
    EXPECT_EQ(renderer.GetCounts().circles, 1);
}

} // namespace
