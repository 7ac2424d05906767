// Rope strands: rest shape, following the anchor, fixed-step driving.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/rope_strand.h"
#include "engine/scene/world.h"

using namespace engine;

class RopeStrandTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.CreateScene("S");
        head = &world.CreateObject("Head");
        head->transform().SetPosition({0, 2, 0});
        SceneObject& o = world.CreateObject("Strand");
        o.SetActive(false);
        rope = o.AddComponent<RopeStrand>();
        rope->segmentCount = 5;
        rope->segmentLength = 0.2f;
        rope->anchor = &head->transform();
        o.SetActive(true);
    }
    // Whole fixed steps, so that every frame steps the rope once.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50.0f); ++i) world.Step(World::kFixedDeltaTime);
    }
    World world;
    SceneObject* head = nullptr;
    RopeStrand* rope = nullptr;
};

TEST_F(RopeStrandTest, HangsStraightDownFromItsAnchorAtRest) {
    ASSERT_EQ(rope->points().size(), 6u);
    Run(1.0f);
    EXPECT_EQ(rope->points()[0], Vector3(0, 2, 0));
    EXPECT_NEAR(rope->points()[5].x, 0.0f, 1e-4f);
    EXPECT_NEAR(rope->points()[5].y, 1.0f, 0.02f);  // a little stretch under its own weight
}

TEST_F(RopeStrandTest, FollowsItsAnchorAndKeepsItsSegmentLengths) {
    Run(0.5f);
    head->transform().SetPosition({3, 2, 4});
    world.Step(World::kFixedDeltaTime);
    EXPECT_EQ(rope->points()[0], Vector3(3, 2, 4));
    // One step later the tip still trails far behind; it swings in and comes to rest under the anchor.
    EXPECT_GT((rope->points()[5] - Vector3(3, 1, 4)).magnitude(), 1.0f);
    Run(6.0f);
    const auto pts = rope->points();
    EXPECT_NEAR(pts[5].x, 3.0f, 0.05f);
    EXPECT_NEAR(pts[5].z, 4.0f, 0.05f);
    for (std::size_t i = 1; i < pts.size(); ++i) EXPECT_NEAR((pts[i] - pts[i - 1]).magnitude(), 0.2f, 0.01f);
}

TEST_F(RopeStrandTest, WithoutAnAnchorItHangsFromItsOwnObject) {
    rope->anchor = nullptr;
    rope->transform().SetPosition({-1, 0, 0});
    world.Step(World::kFixedDeltaTime);  // the first frame starts it
    world.Step(World::kFixedDeltaTime);
    EXPECT_EQ(rope->points()[0], Vector3(-1, 0, 0));
}

TEST_F(RopeStrandTest, StepsOnlyAtFixedSteps) {
    Run(1.0f);
    head->transform().SetPosition({1, 2, 0});
    world.Step(0.01f);  // half a fixed step: nothing moves yet
    EXPECT_EQ(rope->points()[0], Vector3(0, 2, 0));
    world.Step(0.01f);
    EXPECT_EQ(rope->points()[0], Vector3(1, 2, 0));
}

TEST_F(RopeStrandTest, LeansTowardsItsPullPointAndSwingsWhenItMoves) {
    SceneObject& lean = world.CreateObject("Lean");
    lean.transform().SetPosition({0, 2, -10});  // straight behind the head
    rope->pull = &lean.transform();
    Run(2.0f);
    EXPECT_LT(rope->points()[5].z, -0.9f);  // nearly level behind, a little sag under gravity
    EXPECT_GT(rope->points()[5].y, 1.6f);
    // Swung over to the front: the tip passes overhead and comes to lie ahead.
    lean.transform().SetPosition({0, 2, 10});
    float highest = 0.0f;
    for (int i = 0; i < 50; ++i) {
        world.Step(World::kFixedDeltaTime);
        highest = std::max(highest, rope->points()[5].y);
    }
    EXPECT_GT(rope->points()[5].z, 0.9f);
    EXPECT_GT(highest, 2.0f);
    for (std::size_t i = 1; i < rope->points().size(); ++i)
        EXPECT_NEAR((rope->points()[i] - rope->points()[i - 1]).magnitude(), 0.2f, 0.02f);
}

TEST_F(RopeStrandTest, NeverSinksBelowItsFloor) {
    rope->segmentLength = 1.0f;  // 5 units from a head 2 units up: the rest lies on the floor
    Run(2.0f);
    for (Vector3 p : rope->points()) EXPECT_GE(p.y, rope->floorHeight - 1e-5f);
    head->transform().SetPosition({0, 2, 6});  // dragged along the floor, it still stays on it
    Run(0.5f);
    for (Vector3 p : rope->points()) EXPECT_GE(p.y, rope->floorHeight - 1e-5f);
}
