// Narrow phase and world shapes: overlap tests between every pair of shape kinds (checked both
// ways round), and how colliders take their world shape from the transform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/configurable_joint.h"
#include "engine/services/log.h"
#include "physics_test_scene.h"

using namespace engine;
using physics_test::Placement;

namespace {

void ExpectNear(Vector3 p_got, Vector3 p_want) {
    EXPECT_NEAR(p_got.x, p_want.x, 1e-4f);
    EXPECT_NEAR(p_got.y, p_want.y, 1e-4f);
    EXPECT_NEAR(p_got.z, p_want.z, 1e-4f);
}

const float kRoot2 = Mathf::Sqrt(2.0f);

class PhysicsShapes : public physics_test::PhysicsScene {};

}  // namespace

TEST(PhysicsNarrowPhase, EveryPairOfKindsAgreesBothWaysRound) {
    const WorldShape cube = WorldShape::Box({0, 0, 0}, {1, 1, 1}, Quaternion::Identity());
    // Two boxes whose edges cross at right angles: only the axis across both edges (world y)
    // separates them, so a test of face axes alone would call them touching.
    const WorldShape ridge = WorldShape::Box({0, 0, 0}, {1, 1, 1}, Quaternion::Euler(0, 0, 45));
    auto crossing = [](float gap) {
        return WorldShape::Box({0, 2 * kRoot2 + gap, 0}, {1, 1, 1}, Quaternion::Euler(45, 0, 0));
    };
    struct Case {
        const char* what;
        WorldShape a, b;
        bool overlap;
    } const cases[] = {
        {"box faces meeting", cube, WorldShape::Box({2, 0, 0}, {1, 1, 1}, {}), true},
        {"boxes apart", cube, WorldShape::Box({2.01f, 0, 0}, {1, 1, 1}, {}), false},
        {"box edges crossing, apart", ridge, crossing(0.05f), false},
        {"box edges crossing, into each other", ridge, crossing(-0.05f), true},
        {"sphere at the box corner", cube, WorldShape::Sphere({1.5f, 1.5f, 1.5f}, 0.87f), true},
        {"sphere short of the box corner", cube, WorldShape::Sphere({1.5f, 1.5f, 1.5f}, 0.86f), false},
        {"capsule along the box face", cube, WorldShape::Capsule({2, -3, 0}, {2, 3, 0}, 1.0f), true},
        {"capsule short of the box face", cube, WorldShape::Capsule({2, -3, 0}, {2, 3, 0}, 0.99f), false},
        // The core passes the box's edge at 1.768 from it, nearest in mid-segment.
        {"capsule past the box edge", cube, WorldShape::Capsule({1.5f, 3, 0}, {3, 1.5f, 0}, 1.77f), true},
        {"capsule clear of the box edge", cube, WorldShape::Capsule({1.5f, 3, 0}, {3, 1.5f, 0}, 1.76f), false},
        {"capsule end inside the box", cube, WorldShape::Capsule({0.5f, 0, 0}, {5, 0, 0}, 0.1f), true},
        {"capsules crossing", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
         WorldShape::Capsule({0, -2, 1}, {0, 2, 1}, 0.5f), true},
        {"capsules crossing apart", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.49f),
         WorldShape::Capsule({0, -2, 1}, {0, 2, 1}, 0.5f), false},
        {"capsules side by side", WorldShape::Capsule({0, 0, 0}, {0, 0, 4}, 0.5f),
         WorldShape::Capsule({1, 0, 2}, {1, 0, 6}, 0.5f), true},
        {"sphere at the capsule end", WorldShape::Capsule({0, 0, 0}, {0, 0, 2}, 0.5f),
         WorldShape::Sphere({0, 0, 3}, 0.5f), true},
        {"sphere past the capsule end", WorldShape::Capsule({0, 0, 0}, {0, 0, 2}, 0.5f),
         WorldShape::Sphere({0, 0, 3.01f}, 0.5f), false},
        {"spheres meeting", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({0, 3, 0}, 2), true},
        {"spheres apart", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({0, 3.01f, 0}, 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap);
        // Bounds always hold an overlap.
        if (c.overlap) {
            EXPECT_TRUE(BoundsOf(c.a).Intersects(BoundsOf(c.b)));
        }
    }
}

TEST_F(PhysicsShapes, CollidersTakeTheirShapeFromTheTransform) {
    // A box turned a quarter about y and stretched along its own x: 4 x 2 x 2 becomes 2 x 2 x 4.
    BoxCollider& box = AddBox("Crate", {10, 0, 0}, {2, 2, 2});
    box.SetCenter({0, 1, 0});
    box.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    box.transform().SetLocalScale({2, 1, 1});
    ExpectNear(box.bounds().center, {10, 1, 0});
    ExpectNear(box.bounds().extents, {1, 1, 2});

    // A sphere's radius follows the largest scale, sign aside.
    SphereCollider& ball = AddSphere("Ball", {0, 5, 0}, 0.5f);
    ball.transform().SetLocalScale({1, 3, -4});
    EXPECT_NEAR(ball.worldShape().radius, 2.0f, 1e-6f);

    // A capsule along x under a parent stretched along x: height 4 becomes 8, radius stays.
    SceneObject& parent = world.CreateObject("Parent");
    parent.transform().SetLocalScale({2, 1, 1});
    CapsuleCollider& rod = AddCapsule("Rod", {1, 0, 0}, 0.5f, 4.0f, 0, {.parent = &parent.transform()});
    const WorldShape rodShape = rod.worldShape();
    ExpectNear(rodShape.p0, {2 - 3.5f, 0, 0});
    ExpectNear(rodShape.p1, {2 + 3.5f, 0, 0});
    EXPECT_NEAR(rodShape.radius, 0.5f, 1e-6f);

    // Shorter than its width, a capsule is a sphere.
    CapsuleCollider& pill = AddCapsule("Pill", {0, 0, 0}, 1.0f, 1.0f, 1);
    EXPECT_EQ(pill.worldShape().p0, pill.worldShape().p1);

    LogCapture log;
    pill.SetDirection(3);
    EXPECT_EQ(pill.direction(), 1);
    EXPECT_TRUE(log.Contains("direction 3"));
}

TEST_F(PhysicsShapes, ClosestPointLiesOnTheShapeOrIsThePointItself) {
    BoxCollider& box = AddBox("Crate", {0, 0, 0}, {2, 2, 2});
    box.transform().SetRotation(Quaternion::Euler(0, 45, 0));
    ExpectNear(box.ClosestPoint({5, 0, 0}), {kRoot2, 0, 0});
    ExpectNear(box.ClosestPoint({0.2f, 0.3f, 0}), {0.2f, 0.3f, 0});
    SphereCollider& ball = AddSphere("Ball", {0, 10, 0}, 1.0f);
    ExpectNear(ball.ClosestPoint({0, 10, 5}), {0, 10, 1});
    CapsuleCollider& rod = AddCapsule("Rod", {0, 20, 0}, 0.5f, 4.0f, 2);
    ExpectNear(rod.ClosestPoint({3, 20, 1}), {0.5f, 20, 1});
    ExpectNear(rod.ClosestPoint({0, 20, 9}), {0, 20, 2});
}

TEST_F(PhysicsShapes, InstantiateCopiesSettingsAndJoinsTheCopiedBodies) {
    // A two-node hair template: each node a body with a sphere trigger, the lower one jointed to
    // the upper one.
    SceneObject& top = world.CreateTemplate("Top");
    SceneObject& tip = world.CreateTemplate("Tip", &top.transform());
    tip.transform().SetLocalPosition({0, 0, 1});
    auto* topBody = top.AddComponent<Rigidbody>();
    auto* tipBody = tip.AddComponent<Rigidbody>();
    tipBody->mass = 0.25f;
    auto* sphere = tip.AddComponent<SphereCollider>();
    sphere->SetRadius(0.3f);
    sphere->SetIsTrigger(true);
    auto* joint = tip.AddComponent<ConfigurableJoint>();
    joint->connectedBody = topBody;
    joint->xMotion = ConfigurableJointMotion::Locked;
    EXPECT_EQ(physics().colliderCount(), 0u);  // templates take no part

    SceneObject& copy = world.Instantiate(top, {0, 0, 5}, Quaternion::Identity());
    ASSERT_EQ(copy.transform().childCount(), 1);
    SceneObject& copyTip = copy.transform().GetChild(0)->sceneObject();
    auto* copySphere = copyTip.GetComponent<SphereCollider>();
    ASSERT_NE(copySphere, nullptr);
    EXPECT_FLOAT_EQ(copySphere->radius(), 0.3f);
    EXPECT_TRUE(copySphere->isTrigger());
    EXPECT_TRUE(copySphere->isRegistered());
    EXPECT_EQ(copySphere->attachedRigidbody(), copyTip.GetComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(copyTip.GetComponent<Rigidbody>()->mass, 0.25f);
    auto* copyJoint = copyTip.GetComponent<ConfigurableJoint>();
    EXPECT_EQ(copyJoint->connectedBody.get(), copy.GetComponent<Rigidbody>());
    EXPECT_EQ(copyJoint->xMotion, ConfigurableJointMotion::Locked);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 6}, 0.1f).size(), 1u);
}
