// Particle effects: start colour, emission, capacity, ending and replays.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/break_burst.h"
#include "engine/render/particle_effect.h"
#include "engine/scene/world.h"
#include "engine/services/random.h"

using namespace engine;

class ParticleEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Random::InitState(1);
        world.CreateScene("S");
        SceneObject& o = world.CreateObject("Sparkle");
        o.SetActive(false);
        fx = o.AddComponent<ParticleEffect>();
        fx->playOnAwake = false;
        o.transform().SetPosition({0, 1, 5});
        o.SetActive(true);
    }
    World world;
    ParticleEffect* fx = nullptr;
    static constexpr float kDt = 0.1f;
};

TEST_F(ParticleEffectTest, StartColourAppliesToParticlesEmittedFromThenOn) {
    fx->emissionRate = 10.0f;
    fx->looping = true;
    fx->Play();
    for (int i = 0; i < 3; ++i) world.Step(kDt);
    const int before = fx->aliveCount();
    ASSERT_GT(before, 0);
    fx->SetStartColor(Color::red());
    for (int i = 0; i < 3; ++i) world.Step(kDt);
    int red = 0, white = 0;
    for (const auto& p : fx->particles()) {
        if (p.color == Color::red()) ++red;
        if (p.color == Color::white()) ++white;
    }
    EXPECT_EQ(white, before);  // earlier particles keep their colour
    EXPECT_GT(red, 0);
    EXPECT_EQ(red + white, fx->aliveCount());
}

TEST_F(ParticleEffectTest, ParticlesLeaveTheObjectAtStartSpeed) {
    fx->burstCount = 5;
    fx->emissionRate = 0.0f;
    fx->startSpeed = 3.0f;
    fx->Play();
    ASSERT_EQ(fx->aliveCount(), 5);
    for (const auto& p : fx->particles()) {
        EXPECT_EQ(p.position, Vector3(0, 1, 5));
        EXPECT_NEAR(p.velocity.magnitude(), 3.0f, 1e-4f);
    }
}

TEST_F(ParticleEffectTest, EmissionBeyondCapacityIsDropped) {
    fx->maxParticles = 4;
    fx->burstCount = 10;
    fx->Play();
    EXPECT_EQ(fx->aliveCount(), 4);
}

TEST_F(ParticleEffectTest, ANonLoopingEffectEndsWhenItsLastParticleDies) {
    fx->duration = 0.5f;
    fx->startLifetime = 0.3f;
    fx->emissionRate = 10.0f;
    fx->Play();
    world.Step(kDt);
    EXPECT_TRUE(fx->isEmitting());
    for (int i = 0; i < 5; ++i) world.Step(kDt);  // t = 0.6: the cycle is over
    EXPECT_FALSE(fx->isEmitting());
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_GT(fx->aliveCount(), 0);
    for (int i = 0; i < 4; ++i) world.Step(kDt);
    EXPECT_EQ(fx->aliveCount(), 0);
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(ParticleEffectTest, StopKeepsLivingParticlesAndDeactivationClearsThem) {
    fx->looping = true;
    fx->burstCount = 3;
    fx->Play();
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
    world.Step(kDt);
    EXPECT_EQ(fx->aliveCount(), 3);
    fx->sceneObject().SetActive(false);
    EXPECT_EQ(fx->aliveCount(), 0);
}

TEST_F(ParticleEffectTest, PlayOnAwakePlaysOnEachActivation) {
    fx->playOnAwake = true;
    fx->burstCount = 2;
    fx->sceneObject().SetActive(false);
    fx->sceneObject().SetActive(true);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(fx->aliveCount(), 2);
}

TEST_F(ParticleEffectTest, TheSameSeedReplaysTheSameParticles) {
    const auto run = [&] {
        Random::InitState(42);
        fx->sceneObject().SetActive(false);
        fx->sceneObject().SetActive(true);
        fx->burstCount = 6;
        fx->Play();
        world.Step(kDt);
        return std::vector<ParticleEffect::Particle>(fx->particles().begin(), fx->particles().end());
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].position, second[i].position);
}

// An idle effect rests out of the frame's updates; played by a behaviour that updates before it,
// it is simulated in that same frame at its own place, as if it had never rested.
TEST_F(ParticleEffectTest, AnIdleEffectRestsAndPlayedEarlierInTheFrameIsSimulatedInThatFrame) {
    fx->burstCount = 5;
    fx->emissionRate = 0.0f;
    fx->startLifetime = 10.0f;
    SceneObject& wall = world.CreateObject("Wall");
    auto* burst = world.CreateObject("Wall Pieces").AddComponent<BreakBurst>();
    burst->watched = &wall;
    burst->effect = fx;
    fx->sceneObject().SetActive(false);
    fx->sceneObject().SetActive(true);  // now after the burst in the frame's updates
    world.Step(kDt);
    world.Step(kDt);  // idle all along: resting
    wall.SetActive(false);
    world.Step(kDt);  // the burst plays it, then the walk reaches it
    ASSERT_EQ(fx->aliveCount(), 5);
    EXPECT_FLOAT_EQ(fx->particles()[0].age, kDt);
    for (int i = 0; i < 120; ++i) world.Step(kDt);  // all gone: it rests again
    EXPECT_EQ(fx->aliveCount(), 0);
    fx->Play();  // between frames: simulated from the next one on
    world.Step(kDt);
    EXPECT_FLOAT_EQ(fx->particles()[0].age, kDt);
}
