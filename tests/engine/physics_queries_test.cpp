// Box, sphere and ray queries: what touches, in what order, through which layers, with triggers
// or not, and the whip's box with negative half extents.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "physics_test_scene.h"

using namespace engine;
using physics_test::Placement;

namespace {

class PhysicsQueries : public physics_test::PhysicsScene {
protected:
    ~PhysicsQueries() override { Layers::ResetToDefaults(); }

    static std::vector<std::string> NamesOf(std::span<Collider* const> p_found) {
        std::vector<std::string> names;
        for (Collider* c : p_found) names.push_back(c->sceneObject().name());
        return names;
    }
    static std::vector<std::string> BoxNames(Vector3 p_center, Vector3 p_half, Quaternion p_rotation = {},
                                             LayerMask p_mask = kAllLayers,
                                             QueryTriggerInteraction p_triggers = QueryTriggerInteraction::UseGlobal) {
        return NamesOf(Physics::OverlapBox(p_center, p_half, p_rotation, p_mask, p_triggers));
    }
};

using List = std::vector<std::string>;

}  // namespace

TEST_F(PhysicsQueries, OverlapBoxFindsWhatTouchesTheBox) {
    AddBox("Wall", {0, 0, 0}, {2, 2, 2});  // spans -1..1 on every axis
    struct Case {
        const char* what;
        Vector3 center, half;
        Quaternion rotation;
        bool found;
    } const cases[] = {
        {"inside", {0.2f, 0, 0}, {0.1f, 0.1f, 0.1f}, {}, true},
        {"holding the wall", {0, 0, 0}, {5, 5, 5}, {}, true},
        {"faces meeting", {2, 0, 0}, {1, 1, 1}, {}, true},
        {"edges meeting", {2, 2, 0}, {1, 1, 1}, {}, true},
        {"corners meeting", {-2, 2, -2}, {1, 1, 1}, {}, true},
        {"a hair's breadth away", {2.001f, 0, 0}, {1, 1, 1}, {}, false},
        {"outside", {0, 0, 5}, {1, 1, 1}, {}, false},
        // Turned 45 degrees about y, the box's edge reaches 1.41 towards the wall.
        {"turned, reaching in", {2.3f, 0, 0}, {1, 1, 1}, Quaternion::Euler(0, 45, 0), true},
        {"square, same centre", {2.3f, 0, 0}, {1, 1, 1}, {}, false},
        // Turned 45 degrees about z, the box shows the wall's corner a face, not a corner.
        {"square, near the corner", {1.8f, 1.8f, 0}, {1, 1, 1}, {}, true},
        {"turned, clear of the corner", {1.8f, 1.8f, 0}, {1, 1, 1}, Quaternion::Euler(0, 0, 45), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BoxNames(c.center, c.half, c.rotation), (c.found ? List{"Wall"} : List{}));
    }
}

TEST_F(PhysicsQueries, NegativeHalfExtentsSpanTheirSize) {
    // The whip's box: player p, tip t, width W = 2.
    auto whipHits = [&](Vector3 p, Vector3 t) {
        const Vector3 center{p.x + (t.x - p.x) * 0.5f, (t.y - 0.5f) * 0.5f + 0.5f, p.z + (t.z - p.z) * 0.5f * 2.4f};
        const Vector3 half{2 * 0.5f, (t.y - 0.5f) * 0.5f, (t.z - p.z) * 0.5f * 2.4f};
        return BoxNames(center, half);
    };
    AddBox("Ahead", {0, 0.75f, 13}, {1, 0.1f, 1});
    AddBox("Far ahead", {0, 0.75f, 15.5f}, {1, 0.1f, 1});  // starts just past 14.8
    AddBox("Behind", {0, 0.75f, 6}, {1, 0.1f, 1});
    AddBox("Low", {0, 0.3f, 11}, {1, 0.1f, 1});
    // Tip ahead: z 10..14.8, y 0.5..1.
    EXPECT_EQ(whipHits({0, 1, 10}, {0, 1, 12}), (List{"Ahead"}));
    // Tip behind the player: the box reaches back instead, z 5.2..10.
    EXPECT_EQ(whipHits({0, 1, 10}, {0, 1, 8}), (List{"Behind"}));
    // Tip below 0.5: the box spans the tip's height up to 0.5, y 0.2..0.5.
    EXPECT_EQ(whipHits({0, 1, 10}, {0, 0.2f, 12}), (List{"Low"}));
    // A box is the same with every sign of its half extents.
    for (const Vector3 half : {Vector3{-1, 1, 2}, Vector3{1, -1, -2}, Vector3{-1, -1, -2}})
        EXPECT_EQ(BoxNames({0, 0.75f, 13}, half), BoxNames({0, 0.75f, 13}, {1, 1, 2}));
}

TEST_F(PhysicsQueries, ResultsComeInSerialOrderWhateverThePlacement) {
    AddBox("A", {0, 0, 5}, {1, 1, 1});
    AddSphere("B", {0, 0, 1}, 0.5f);
    AddCapsule("C", {0, 0, 3}, 0.3f, 1.0f, 1);
    EXPECT_EQ(BoxNames({0, 0, 3}, {1, 1, 3}), (List{"A", "B", "C"}));
    // Re-enabling keeps a collider's place in the order.
    world.Find("A")->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(BoxNames({0, 0, 3}, {1, 1, 3}), (List{"B", "C"}));
    world.Find("A")->GetComponent<Collider>()->SetEnabled(true);
    EXPECT_EQ(BoxNames({0, 0, 3}, {1, 1, 3}), (List{"A", "B", "C"}));

    std::vector<Collider*> out{nullptr};
    EXPECT_EQ(Physics::OverlapBox({0, 0, 3}, {1, 1, 3}, Quaternion::Identity(), out), 3u);
    EXPECT_EQ(NamesOf(out), (List{"A", "B", "C"}));
}

TEST_F(PhysicsQueries, LayerMaskChoosesWhatIsFound) {
    Layers::SetName(9, "Enemy");
    Layers::SetName(10, "Breakable");
    AddBox("Enemy", {0, 0, 0}, {1, 1, 1}, {.layer = 9});
    AddBox("Scenery", {0, 0, 0}, {1, 1, 1});
    AddBox("Wall", {0, 0, 0}, {1, 1, 1}, {.layer = 10});
    const Vector3 half{1, 1, 1};
    EXPECT_EQ(BoxNames({}, half, {}, Layers::Mask("Enemy", "Breakable")), (List{"Enemy", "Wall"}));
    EXPECT_EQ(BoxNames({}, half, {}, Layers::Mask("Breakable")), (List{"Wall"}));
    EXPECT_EQ(BoxNames({}, half, {}, kNoLayers), (List{}));
    EXPECT_EQ(BoxNames({}, half), (List{"Enemy", "Scenery", "Wall"}));
    // A layer changed after the collider was made is the one that counts.
    world.Find("Scenery")->SetLayer(9);
    EXPECT_EQ(BoxNames({}, half, {}, Layers::Mask("Enemy")), (List{"Enemy", "Scenery"}));
}

TEST_F(PhysicsQueries, TriggersAreFoundUnlessTheQuerySaysNot) {
    AddBox("Solid", {0, 0, 0}, {1, 1, 1});
    AddBox("Trigger", {0, 0, 0}, {1, 1, 1}, {.trigger = true});
    const Vector3 half{1, 1, 1};
    EXPECT_EQ(BoxNames({}, half), (List{"Solid", "Trigger"}));
    EXPECT_EQ(BoxNames({}, half, {}, kAllLayers, QueryTriggerInteraction::Ignore), (List{"Solid"}));
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(BoxNames({}, half), (List{"Solid"}));
    EXPECT_EQ(BoxNames({}, half, {}, kAllLayers, QueryTriggerInteraction::Collide), (List{"Solid", "Trigger"}));
}

TEST_F(PhysicsQueries, QueriesSeeTheSceneAsItIsNow) {
    BoxCollider& enemy = AddBox("Enemy", {0, 0, 0}, {1, 1, 1});
    // Found right after it is made, and at a new place without a step in between.
    EXPECT_EQ(BoxNames({0, 0, 0}, {1, 1, 1}), (List{"Enemy"}));
    enemy.transform().SetPosition({0, 0, 50});
    EXPECT_EQ(BoxNames({0, 0, 0}, {1, 1, 1}), (List{}));
    EXPECT_EQ(BoxNames({0, 0, 50}, {1, 1, 1}), (List{"Enemy"}));
    enemy.SetEnabled(false);
    EXPECT_EQ(BoxNames({0, 0, 50}, {1, 1, 1}), (List{}));
    enemy.SetEnabled(true);
    enemy.sceneObject().SetActive(false);
    EXPECT_EQ(BoxNames({0, 0, 50}, {1, 1, 1}), (List{}));
    // A collider under a moved parent moves with it.
    enemy.sceneObject().SetActive(true);
    SceneObject& group = world.CreateObject("Group");
    enemy.transform().SetParent(&group.transform());
    group.transform().SetPosition({0, 0, -20});
    EXPECT_EQ(BoxNames({0, 0, 30}, {1, 1, 1}), (List{"Enemy"}));
}

TEST_F(PhysicsQueries, WithoutAutoSyncQueriesSeeTheLastStep) {
    BoxCollider& enemy = AddBox("Enemy", {0, 0, 0}, {1, 1, 1});
    Physics::SetAutoSyncTransforms(false);
    // New colliders and new settings count at once; moves wait for the next step.
    EXPECT_EQ(BoxNames({0, 0, 0}, {1, 1, 1}), (List{"Enemy"}));
    enemy.transform().SetPosition({0, 0, 50});
    EXPECT_EQ(BoxNames({0, 0, 0}, {1, 1, 1}), (List{"Enemy"}));
    enemy.SetSize({2, 2, 2});  // reshaped, so taken where it stands now
    EXPECT_EQ(BoxNames({0, 0, 50}, {1, 1, 1}), (List{"Enemy"}));
    enemy.transform().SetPosition({0, 0, 0});
    EXPECT_EQ(BoxNames({0, 0, 0}, {1, 1, 1}), (List{}));
    FixedSteps();
    EXPECT_EQ(BoxNames({0, 0, 0}, {1, 1, 1}), (List{"Enemy"}));
    enemy.transform().SetPosition({0, 0, 50});
    Physics::SyncTransforms();
    EXPECT_EQ(BoxNames({0, 0, 50}, {1, 1, 1}), (List{"Enemy"}));
}

TEST_F(PhysicsQueries, SpheresAndCapsulesMeetByTheirRoundShape) {
    // A capsule lying along z, 4 long with radius 0.5: its core runs z -1.5..1.5.
    AddCapsule("Log", {0, 0, 0}, 0.5f, 4.0f, 2);
    struct Case {
        const char* what;
        Vector3 center;
        float radius;
        bool found;
    } const cases[] = {
        {"touching the side", {1.5f, 0, 0}, 1.0f, true},
        {"clear of the side", {1.51f, 0, 0}, 1.0f, false},
        {"touching the end cap", {0, 0, 3}, 1.0f, true},
        {"off the cap's rim", {0.9f, 0, 2.4f}, 0.5f, false},  // inside the capsule's box, not the capsule
        {"inside", {0, 0, 1}, 0.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NamesOf(Physics::OverlapSphere(c.center, c.radius)), (c.found ? List{"Log"} : List{}));
    }
    // Turned upright by its transform, the same capsule no longer reaches z 3.
    world.Find("Log")->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, 1.0f).empty());
    EXPECT_EQ(NamesOf(Physics::OverlapSphere({0, 2.9f, 0}, 1.0f)), (List{"Log"}));
}

TEST_F(PhysicsQueries, RaycastFindsTheNearestCollider) {
    AddBox("Far", {0, 0, 10}, {2, 2, 2});
    AddSphere("Near", {0, 0, 5}, 1.0f);
    AddBox("Ignored", {0, 0, 2}, {2, 2, 2}, {.layer = 2});  // "Ignore Raycast"
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Near");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, kAllLayers));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Ignored");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 3.9f));
    // Starting inside the sphere, the ray leaves it and meets the box behind.
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Far");
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-5f);
    // A capsule met on its side, from above.
    AddCapsule("Pole", {5, 0, 0}, 0.5f, 4.0f, 2);
    ASSERT_TRUE(Physics::Raycast({5, 10, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Pole");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
}

TEST_F(PhysicsQueries, QueriesAgreeWithCheckingEveryCollider) {
    // A crowd along the runway, with long pieces, moving between queries; every answer is
    // checked against testing each collider's shape by hand.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-3, 3), z(0, 200), unit(0, 1);
    std::vector<Collider*> all;
    for (int i = 0; i < 400; ++i) {
        const Vector3 at{x(rng), 0, z(rng)};
        const std::string name = "C" + std::to_string(i);
        if (i % 40 == 0)
            all.push_back(&AddBox(name, at, {1, 1, 20 + unit(rng) * 30}));
        else if (i % 2 == 0)
            all.push_back(&AddBox(name, at, {unit(rng) + 0.1f, 1, unit(rng) * 4 + 0.1f}));
        else
            all.push_back(&AddSphere(name, at, unit(rng) + 0.1f));
    }
    for (int round = 0; round < 100; ++round) {
        for (Collider* c : all) {
            if (unit(rng) < 0.3f) c->transform().Translate({0, 0, (unit(rng) - 0.5f) * 6});
            if (unit(rng) < 0.02f) c->SetEnabled(!c->enabled());
        }
        if (round % 10 == 0) FixedSteps();
        const Vector3 center{x(rng), 0, z(rng)}, half{1, 0.5f, 2.5f};
        const Quaternion turn = Quaternion::Euler(0, unit(rng) * 90, 0);
        const WorldShape query = WorldShape::Box(center, half, turn);
        std::vector<Collider*> expected;
        for (Collider* c : all)
            if (c->isRegistered() && ShapesOverlap(query, c->worldShape())) expected.push_back(c);
        const auto found = Physics::OverlapBox(center, half, turn);
        ASSERT_EQ(std::vector<Collider*>(found.begin(), found.end()), expected) << "round " << round;
    }
}
