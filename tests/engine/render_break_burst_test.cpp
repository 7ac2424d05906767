// Break bursts: pieces fly where a watched object was when it goes inactive, and only then.
#include <gtest/gtest.h>

#include "engine/render/break_burst.h"
#include "engine/render/particle_effect.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

class BreakBurstTest : public ::testing::Test {
protected:
    void Build(bool p_wallActive) {
        world.CreateScene("S");
        wall = &world.CreateObject("Wall");
        wall->transform().SetPosition({1, 0, 22});
        wall->SetActive(p_wallActive);
        SceneObject& o = world.CreateObject("Wall Pieces");
        o.SetActive(false);
        pieces = o.AddComponent<ParticleEffect>();
        pieces->playOnAwake = false;
        pieces->burstCount = 12;
        pieces->emissionRate = 0.0f;
        pieces->squares = true;
        burst = o.AddComponent<BreakBurst>();
        burst->watched = wall;
        burst->effect = pieces;
        burst->offset = {0, 1, 0};
        o.SetActive(true);
    }
    World world;
    SceneObject* wall = nullptr;
    ParticleEffect* pieces = nullptr;
    BreakBurst* burst = nullptr;
};

}  // namespace

TEST_F(BreakBurstTest, PiecesFlyFromWhereTheWallStoodWhenItVanishes) {
    Build(true);
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(pieces->isPlaying());
    wall->transform().SetPosition({0, 0, 22});
    world.Step(1.0f / 60.0f);
    wall->SetActive(false);
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(burst->played());
    EXPECT_TRUE(pieces->isPlaying());
    EXPECT_EQ(pieces->transform().position(), Vector3(0, 1, 22));
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(pieces->aliveCount(), 12);
}

TEST_F(BreakBurstTest, AWallThatWasNeverShownSetsOffNothing) {
    Build(false);
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 60.0f);
    EXPECT_FALSE(burst->played());
    EXPECT_FALSE(pieces->isPlaying());
}
