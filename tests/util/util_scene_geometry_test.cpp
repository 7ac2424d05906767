// Geometry that reads scene objects: box colliders under rotation and scale, renderer bounds and
// the camera angle that frames two points.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "engine/services/random.h"
#include "util/util.h"

using engine::Bounds;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class UtilSceneGeometryTest : public ::testing::Test {
protected:
    UtilSceneGeometryTest() { world.CreateScene("S"); }

    // A gate at (10, 0, 0) turned a quarter about y and stretched 2x along its own x. Its box,
    // local x -0.5..0.5, y -1..1, z -1.5..2.5, covers world x 8.5..12.5, y -1..1, z -1..1.
    engine::BoxCollider& Gate(Vector3 size = Vector3(1, 2, 4)) {
        SceneObject& holder = world.CreateObject("Holder");
        holder.transform().SetPosition(Vector3(10, 0, 0));
        SceneObject& gate = world.CreateObject("Gate", &holder.transform());
        gate.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
        gate.transform().SetLocalScale(Vector3(2, 1, 1));
        auto* box = gate.AddComponent<engine::BoxCollider>();
        box->SetCenter(Vector3(0, 0, 0.5f));
        box->SetSize(size);
        return *box;
    }

    engine::MeshRenderer& Cube(const char* name, Vector3 localPosition, SceneObject* parent) {
        SceneObject& o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
        o.transform().SetLocalPosition(localPosition);
        return *o.AddComponent<engine::MeshRenderer>();
    }

    engine::World world;
};

}  // namespace

TEST_F(UtilSceneGeometryTest, ClosestPositionToABoxColliderClampsInTheCollidersOwnSpace) {
    struct Case {
        Vector3 query, expected;
        const char* what;
    };
    const Case cases[] = {
        {{20, 0, 0}, {12.5f, 0, 0}, "past the far face along local z"},
        {{0, 0, 0}, {8.5f, 0, 0}, "past the near face"},
        {{10, 5, 7}, {10, 1, 1}, "above and beside: local y and the stretched local x clamp"},
        {{11, 0.5f, -0.5f}, {11, 0.5f, -0.5f}, "inside stays put"},
        {{30, -9, -9}, {12.5f, -1, -1}, "corner"},
    };
    const engine::BoxCollider& gate = Gate();
    const engine::BoxCollider& flipped = Gate(Vector3(-1, 2, -4));  // negative edges count by length
    for (const Case& c : cases) {
        ExpectNear(Util::GetClosestPositionToBoxCollider(gate, c.query), c.expected, c.what);
        ExpectNear(Util::GetClosestPositionToBoxCollider(flipped, c.query), c.expected, c.what);
    }
}

TEST_F(UtilSceneGeometryTest, RandomPositionWithinABoxColliderMapsThreeDrawsThroughTheTransform) {
    const engine::BoxCollider& gate = Gate();
    const engine::Transform& t = gate.transform();
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        const float r1 = engine::Random::value();
        const float r2 = engine::Random::value();
        const float r3 = engine::Random::value();
        const engine::RandomState after = engine::Random::GetState();

        engine::Random::InitState(seed);
        const Vector3 point = Util::GetRandomPositionWithinBoxCollider(gate);
        EXPECT_EQ(engine::Random::GetState(), after) << "three draws";
        // Local x, y, z from the draws in that order, then into the world.
        const Vector3 local(-0.5f + r1, -1.0f + 2.0f * r2, -1.5f + 4.0f * r3);
        ExpectNear(point, t.TransformPoint(local), "draw order");
        EXPECT_GE(point.x, 8.5f - 1e-4f);
        EXPECT_LE(point.x, 12.5f + 1e-4f);
        EXPECT_LE(std::fabs(point.z), 1.0f + 1e-4f);
    }
}

TEST_F(UtilSceneGeometryTest, SceneObjectBoundsEncloseActiveRenderersInHierarchyOrder) {
    SceneObject& ship = world.CreateObject("Ship");
    ship.transform().SetPosition(Vector3(0, 10, 0));
    Cube("Hull", Vector3(0, 0, 0), &ship);
    SceneObject& mast = Cube("Mast", Vector3(3, 0, 0), &ship).sceneObject();
    Cube("Flag", Vector3(0, 2, 0), &mast);
    SceneObject& wreck = Cube("Wreck", Vector3(-50, 0, 0), &ship).sceneObject();
    wreck.SetActive(false);
    Cube("Debris", Vector3(0, 0, 90), &wreck);  // under an inactive object: left out too

    // The first renderer replaces the box passed in rather than growing it.
    Bounds bounds(Vector3(100, 100, 100), Vector3(1, 1, 1));
    Util::CalculateSceneObjectBounds(ship, bounds, false);
    ExpectNear(bounds.min(), Vector3(-0.5f, 9.5f, -0.5f), "min");
    ExpectNear(bounds.max(), Vector3(3.5f, 12.5f, 0.5f), "max");

    // The object's own position is enclosed on request.
    SceneObject& buoy = world.CreateObject("Buoy");
    Cube("Light", Vector3(0, 5, 0), &buoy);
    bounds = Bounds();
    Util::CalculateSceneObjectBounds(buoy, bounds, false);
    ExpectNear(bounds.min(), Vector3(-0.5f, 4.5f, -0.5f), "without the position");
    Util::CalculateSceneObjectBounds(buoy, bounds, true);
    ExpectNear(bounds.min(), Vector3(-0.5f, 0.0f, -0.5f), "with the position");
    ExpectNear(bounds.max(), Vector3(0.5f, 5.5f, 0.5f), "with the position");
}

TEST_F(UtilSceneGeometryTest, SceneObjectBoundsWithoutRenderersKeepTheBoxPassedIn) {
    SceneObject& empty = world.CreateObject("Empty");
    empty.transform().SetPosition(Vector3(5, 0, 0));
    SceneObject& off = world.CreateObject("Off");
    off.transform().SetPosition(Vector3(-5, 0, 0));
    Cube("Body", Vector3(0, 0, 0), &off);
    off.SetActive(false);  // an inactive object has no renderers to give

    for (SceneObject* o : {&empty, &off}) {
        const Bounds given(Vector3(0, 0, 0), Vector3(2, 2, 2));
        Bounds bounds = given;
        Util::CalculateSceneObjectBounds(*o, bounds, false);
        EXPECT_EQ(bounds, given) << o->name();

        Util::CalculateSceneObjectBounds(*o, bounds, true);
        Bounds grown = given;
        grown.Encapsulate(o->transform().position());
        EXPECT_EQ(bounds, grown) << o->name();
    }
}

TEST_F(UtilSceneGeometryTest, FovEncompassingTwoPositionsIsEightyFivePercentOfTheSubtendedAngle) {
    auto* camera = world.CreateObject("Camera").AddComponent<engine::Camera>();
    camera->rect = engine::Rect{0.0f, 0.0f, 1.0f, 0.28125f};  // 1080 x 540 of the portrait screen
    ASSERT_FLOAT_EQ(camera->aspect(), 2.0f);

    struct Case {
        Vector3 p1, p2;
        bool horizontal;
        float expected;
        const char* what;
    };
    const Case cases[] = {
        // Half the separation equals the distance: 45 degrees, 1.7 of it.
        {{-5, 0, 5}, {5, 0, 5}, false, 76.5f, "45 degrees each side"},
        // Horizontal doubles the distance through the aspect ratio.
        {{-5, 0, 5}, {5, 0, 5}, true, std::atan(0.5f) * 97.40283f, "horizontal"},
        {{0, 2, 10}, {0, -2, 10}, false, std::atan(0.2f) * 97.40283f, "vertical pair"},
        {{1, 1, 1}, {1, 1, 1}, false, 0.0f, "one point"},
        // The camera on the midpoint: the formula's limit, not a non-number.
        {{-1, 0, 0}, {1, 0, 0}, false, 0.85f * 180.0f, "camera on the midpoint"},
        {{0, 0, 0}, {0, 0, 0}, true, 0.0f, "both points on the camera"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Util::CalculateFOVEncompassingTwoPositions(*camera, c.p1, c.p2, c.horizontal), c.expected, 1e-3f)
            << c.what;
    }
}
