// The effect spawner: pooled effects placed at a point with a vertical offset, the particle tint
// (active objects only, kept by the pooled instance), and pool set-up errors that show nothing.
#include <gtest/gtest.h>

#include "audio_fx/vfx_displayer.h"
#include "audio_fx_fixture.h"

using engine::Color;
using engine::LogLevel;
using engine::ParticleEffect;
using engine::SceneObject;
using engine::Vector3;

namespace {
Color StartColorOf(const SceneObject& effect, const char* child) {
    const SceneObject& o = child ? effect.transform().Find(child)->sceneObject() : effect;
    return o.GetComponent<ParticleEffect>()->startColor;
}
}  // namespace

using VFXDisplayerTest = AudioFxTest;

TEST_F(VFXDisplayerTest, EffectIsPlacedAtThePointRaisedByTheOffsetOnly) {
    VFXDisplayer::DisplayVFX(kSparkPool, {1, 2, 3});
    VFXDisplayer::DisplayVFX(kSparkPool, {1, 2, 3}, 0.5f);
    std::vector<SceneObject*> effects = Active("Spark");
    ASSERT_EQ(effects.size(), 2u);  // two requests in one frame: two instances
    EXPECT_EQ(effects[0]->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(effects[1]->transform().position(), Vector3(1, 2.5f, 3));
    // Rotation as the template has it.
    EXPECT_NEAR(Vector3::Distance(effects[1]->transform().forward(), spark->transform().forward()), 0.0f, 1e-5f);
}

TEST_F(VFXDisplayerTest, TintReachesParticlesOnActiveObjectsAndStaysWithThePooledInstance) {
    const Color red{1, 0, 0, 1};
    VFXDisplayer::DisplayVFX(kSparkPool, {0, 0, 5}, red, 1.0f);
    std::vector<SceneObject*> effects = Active("Spark");
    ASSERT_EQ(effects.size(), 1u);
    SceneObject* effect = effects[0];
    EXPECT_EQ(effect->transform().position(), Vector3(0, 1, 5));
    EXPECT_EQ(StartColorOf(*effect, nullptr), red);
    EXPECT_EQ(StartColorOf(*effect, "Glow"), red);
    EXPECT_EQ(StartColorOf(*effect, "Smoke"), Color::white());  // inactive: left alone

    Step(static_cast<int>(1.0f / kDt) + 2);  // its returner takes it back after a second
    EXPECT_TRUE(Active("Spark").empty());
    VFXDisplayer::DisplayVFX(kSparkPool, {0, 0, 9});
    ASSERT_EQ(Active("Spark").size(), 1u);
    EXPECT_EQ(Active("Spark")[0], effect);
    EXPECT_EQ(StartColorOf(*effect, nullptr), red);
    EXPECT_EQ(effect->transform().position(), Vector3(0, 0, 9));
}

TEST_F(VFXDisplayerTest, PoolIndexWithoutAPoolerIsAnErrorAndShowsNothing) {
    for (std::int32_t index : {2, -1}) {
        log.Clear();
        VFXDisplayer::DisplayVFX(index, {0, 0, 0});
        VFXDisplayer::DisplayVFX(index, {0, 0, 0}, Color{0, 1, 0, 1});
        EXPECT_EQ(log.Count(LogLevel::Error), 2u) << index;
        EXPECT_TRUE(log.Contains("pool index " + std::to_string(index) + " names no pooler")) << index;
    }
    EXPECT_TRUE(Active("Spark").empty());
}

TEST_F(VFXDisplayerTest, RefusingPoolerIsAnErrorAndShowsNothing) {
    VFXDisplayer::DisplayVFX(kCappedPool, {0, 0, 0});
    ASSERT_EQ(Active("Capped").size(), 1u);
    SceneObject* first = Active("Capped")[0];
    manager->GetObjectPooler(kCappedPool)->ReturnObject(*first);  // one idle: the cap of 1 is reached

    VFXDisplayer::DisplayVFX(kCappedPool, {4, 4, 4});
    EXPECT_TRUE(Active("Capped").empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("pool index 1 handed out no effect"));
}
