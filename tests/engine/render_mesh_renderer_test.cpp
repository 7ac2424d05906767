// Mesh renderer bounds under the transform's full matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Checks the world-space box that a MeshRenderer reports for its mesh. One test goes through the
// primitive meshes on an object that is only moved; the other compares a stretched, turned cube
// under a scaled parent with a hand calculation and with a box built from its corners. Vectors are
// compared one component at a time within 1e-4, because the rotation brings rounding.
void ExpectVecNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

}  // namespace

TEST(MeshRendererBounds, UnitPrimitivesHaveTheirSizes) {
    World world;
    world.CreateScene("S");
    SceneObject& o = world.CreateObject("O");
    o.transform().SetPosition({1, 2, 3});
    auto* r = o.AddComponent<MeshRenderer>();
    struct Case {
        PrimitiveMesh mesh;
        Vector3 size;
    };
    for (Case c : {Case{PrimitiveMesh::Cube, {1, 1, 1}}, Case{PrimitiveMesh::Sphere, {1, 1, 1}},
                   Case{PrimitiveMesh::Capsule, {1, 2, 1}}, Case{PrimitiveMesh::Cylinder, {1, 2, 1}},
                   Case{PrimitiveMesh::Plane, {10, 0, 10}}, Case{PrimitiveMesh::Quad, {1, 1, 0}}}) {
        SCOPED_TRACE(static_cast<int>(c.mesh));
        // One renderer serves all the cases, so its bounds must follow the mesh field with no
        // further call.
        r->mesh = c.mesh;
        ExpectVecNear(r->bounds().center, {1, 2, 3});
        ExpectVecNear(r->bounds().size(), c.size);
    }
}

TEST(MeshRendererBounds, ScaledRotatedCubeUnderAParentEnclosesItsCorners) {
    World world;
    world.CreateScene("S");
    SceneObject& parent = world.CreateObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    SceneObject& o = world.CreateObject("Cube", &parent.transform());
    o.transform().SetLocalPosition({0, 1, 0});
    o.transform().SetLocalScale({2, 1, 1});
    o.transform().SetLocalRotation(Quaternion::Euler(0, 0, 45));
    auto* r = o.AddComponent<MeshRenderer>();

    const Bounds b = r->bounds();
    // Centre: parent position + parent scale * local position.
    ExpectVecNear(b.center, {10, 2, 0});
    // The 2 x 1 face turned 45 degrees spans (2 + 1) / sqrt(2) each way, then doubled by the parent.
    const float span = 3.0f / std::sqrt(2.0f) * 2.0f;
    // The span is 3 / 1.4142 * 2, about 4.243. A turn about z leaves the depth alone, so that is 1
    // * 2.
    ExpectVecNear(b.size(), {span, span, 2});

    // The same box as enclosing the eight transformed corners.
    Bounds corners(o.transform().TransformPoint({-0.5f, -0.5f, -0.5f}), {});
    // The box starts with no size at one corner, so the origin cannot widen it; meeting that
    // corner again changes nothing.
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) corners.Encapsulate(o.transform().TransformPoint({x, y, z}));
    ExpectVecNear(b.min(), corners.min());
    ExpectVecNear(b.max(), corners.max());
}
