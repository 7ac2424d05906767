/*
 * Checks 4x4 transforms by reaching each result along a second route: a TRS against the product of
 * its parts, a matrix against its inverse, a view against the camera placement it should undo.
 * Vectors are columns, so in a product the rightmost matrix acts first. Projections are judged by
 * where they send known points, with +z ahead of the eye and depth running from -1 at the near
 * plane to +1 at the far plane.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_helpers.h"

namespace {

using namespace engine;
using math_test::Near;

// The angles are in degrees. Each scale component may be negative but not zero, because the
// inverse test expects every case to be invertible.
struct TrsCase {
    Vector3 pos;
    Vector3 euler;
    Vector3 scale;
};

// The 0.01 scale has a determinant of only 1e-6, so these cases also make sure that a small but
// valid matrix isn't rejected as singular.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-4, 0.5f, 10}, {30, -45, 60}, {2, 0.5f, 3}},
    {{100, -50, 25}, {-80, 170, 5}, {-1, 1, 1}},  // mirrored
    {{0, 0, 0}, {10, 20, 30}, {0.01f, 0.01f, 0.01f}},
};

TEST(MathMatrix4x4, TrsScalesThenRotatesThenMoves) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {-2, 3, 0.5f}};
    for (const TrsCase& c : kTrsCases) {
        const Quaternion rot = Quaternion::Euler(c.euler);
        const Matrix4x4 m = Matrix4x4::TRS(c.pos, rot, c.scale);
        EXPECT_TRUE(Near(m, Matrix4x4::Translate(c.pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(c.scale)));
        EXPECT_EQ(m.GetPosition(), c.pos);
        for (Vector3 p : points) {
            const Vector3 expected = rot * Vector3::Scale(c.scale, p) + c.pos;
            EXPECT_TRUE(Near(m.MultiplyPoint(p), expected, 1e-4f)) << p;
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected, 1e-4f)) << p;
            // Directions ignore translation, so c.pos is left out of the expected value.
            EXPECT_TRUE(Near(m.MultiplyVector(p), rot * Vector3::Scale(c.scale, p), 1e-4f)) << p;
        }
        // Rotation has determinant 1 and translation adds nothing, which leaves the product of the
        // scales: 2 * 0.5 * 3 = 3 for the third case and -1 for the mirrored one.
        EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-4f);
    }
}

TEST(MathMatrix4x4, InverseOfTrsRoundTripsPoints) {
    const Vector3 points[] = {{0, 0, 0}, {5, -3, 2}, {-0.25f, 40, 7}};
    for (const TrsCase& c : kTrsCases) {
        const Matrix4x4 m = Matrix4x4::TRS(c.pos, Quaternion::Euler(c.euler), c.scale);
        const Matrix4x4 inv = m.inverse();
        // Both orders are checked because rounding errors build up differently in each.
        EXPECT_TRUE(Near(m * inv, Matrix4x4::Identity(), 1e-4f)) << c.pos;
        EXPECT_TRUE(Near(inv * m, Matrix4x4::Identity(), 1e-4f)) << c.pos;
        for (Vector3 p : points) {
            EXPECT_TRUE(Near(inv.MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f)) << p;
        }
    }
}

TEST(MathMatrix4x4, InverseHandlesProjectionsAndRefusesSingularMatrices) {
    // The view acts first, then the projection. The bottom row of the product isn't (0, 0, 0, 1),
    // so a shortcut inverse meant for TRS matrices would fail here.
    const Matrix4x4 viewProj =
        Matrix4x4::Perspective(60, 1.5f, 0.3f, 100) * Matrix4x4::LookAt({3, 4, -10}, {0, 1, 0}, Vector3::Up());
    EXPECT_TRUE(Near(viewProj * viewProj.inverse(), Matrix4x4::Identity(), 1e-4f));
    // Unproject: NDC back to the world point.
    const Vector3 world(1, 2, 3);
    // MultiplyPoint divides by the resulting w, without which a point couldn't come back through a
    // projection.
    EXPECT_TRUE(Near(viewProj.inverse().MultiplyPoint(viewProj.MultiplyPoint(world)), world, 1e-3f));

    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    // Start from a non-zero matrix, so a TryInverse that fails without writing zeros to its output
    // is caught.
    Matrix4x4 out = Matrix4x4::Identity();
    EXPECT_FALSE(flat.TryInverse(out));
    EXPECT_EQ(out, Matrix4x4::Zero());
    EXPECT_EQ(flat.inverse(), Matrix4x4::Zero());
    EXPECT_EQ(Matrix4x4::Zero().determinant(), 0);
}

TEST(MathMatrix4x4, StorageIsColumnMajor) {
    // Element (row, column) is stored at column * 4 + row, so the translation at (0, 3), (1, 3)
    // and (2, 3) lands at 12, 13 and 14.
    const Matrix4x4 m = Matrix4x4::Translate({7, 8, 9});
    EXPECT_EQ(m.data()[12], 7);
    EXPECT_EQ(m.data()[13], 8);
    EXPECT_EQ(m.data()[14], 9);
    EXPECT_EQ(m(0, 3), 7);
    EXPECT_EQ(m.GetColumn(3), Vector4(7, 8, 9, 1));
    EXPECT_EQ(m.GetRow(0), Vector4(1, 0, 0, 7));
    Matrix4x4 t = m.transpose();
    EXPECT_EQ(t(3, 0), 7);
    EXPECT_EQ(t.transpose(), m);
    t.SetColumn(1, {1, 2, 3, 4});
    EXPECT_EQ(t(2, 1), 3);
    EXPECT_EQ(Matrix4x4(), Matrix4x4::Zero());
}

TEST(MathMatrix4x4, PerspectiveMapsNearToMinusOneAndFarToPlusOne) {
    struct Case {
        float fov, aspect, zNear, zFar;
    };
    const Case cases[] = {{60, 16.0f / 9.0f, 0.3f, 1000}, {90, 1, 1, 10}, {30, 0.5f, 0.01f, 50}};
    for (const Case& c : cases) {
        const Matrix4x4 p = Matrix4x4::Perspective(c.fov, c.aspect, c.zNear, c.zFar);
        EXPECT_NEAR(p.MultiplyPoint({0, 0, c.zNear}).z, -1, 1e-4f);
        EXPECT_NEAR(p.MultiplyPoint({0, 0, c.zFar}).z, 1, 1e-3f);
        // Depth isn't linear in z, so the midpoint is only required to lie between the planes. For
        // near 1 and far 10, z = 5.5 maps to about 0.82, not 0.
        const float mid = p.MultiplyPoint({0, 0, (c.zNear + c.zFar) * 0.5f}).z;
        EXPECT_GT(mid, -1);
        EXPECT_LT(mid, 1);
        // A point on the top-right edge of the frustum lands on the corner of the screen.
        const float d = (c.zNear + c.zFar) * 0.5f;
        // Half the vertical field of view gives half the height at distance d, and aspect turns
        // that into half the width. At 90 degrees, aspect 1 and d = 5.5, both are 5.5.
        const float halfH = std::tan(c.fov * 0.5f * Mathf::Deg2Rad) * d;
        const Vector3 corner = p.MultiplyPoint({halfH * c.aspect, halfH, d});
        EXPECT_NEAR(corner.x, 1, 1e-4f);
        EXPECT_NEAR(corner.y, 1, 1e-4f);
        // Behind the camera, clip w is negative: the renderer clips it.
        EXPECT_LT((p * Vector4(0, 0, -1, 1)).w, 0);
    }
    // A zero aspect or equal planes would divide by zero, so identity is returned instead.
    EXPECT_EQ(Matrix4x4::Perspective(60, 0, 1, 10), Matrix4x4::Identity());
    EXPECT_EQ(Matrix4x4::Perspective(60, 1, 5, 5), Matrix4x4::Identity());
}

TEST(MathMatrix4x4, OrthoMapsTheBoxOntoTheUnitCube) {
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 20);
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, 0.5f}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 2, 20}), {1, 1, 1}));
    // Unlike perspective, depth here is linear: 10.25 lies halfway between 0.5 and 20 and maps to
    // 0.
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, 10.25f}), {0, 0, 0}));
}

TEST(MathMatrix4x4, LookAtPutsTheEyeAtTheOriginLookingAlongPlusZ) {
    struct Case {
        Vector3 eye, target, up;
    };
    const Case cases[] = {
        {{0, 0, -10}, {0, 0, 0}, Vector3::Up()},
        {{3, 4, 5}, {-1, 0, 2}, Vector3::Up()},
        {{0, 10, 0}, {0, 0, 0}, Vector3::Up()},  // straight down: up is parallel
        {{1, 1, 1}, {1, 1, 1}, Vector3::Up()},   // target on the eye
    };
    for (const Case& c : cases) {
        const Matrix4x4 view = Matrix4x4::LookAt(c.eye, c.target, c.up);
        EXPECT_TRUE(Near(view.MultiplyPoint(c.eye), Vector3::Zero(), 1e-4f));
        const float dist = Vector3::Distance(c.eye, c.target);
        EXPECT_TRUE(Near(view.MultiplyPoint(c.target), {0, 0, dist}, 1e-4f)) << c.eye;
        // The view is the inverse of a camera object placed with LookRotation.
        const Matrix4x4 camera =
            Matrix4x4::TRS(c.eye, Quaternion::LookRotation(c.target - c.eye, c.up), Vector3::One());
        // This covers the degenerate rows too, so LookAt and LookRotation must fall back to the
        // same axes when up is parallel or the target is on the eye. Changing the fallback in one
        // means changing it in the other.
        EXPECT_TRUE(Near(view * camera, Matrix4x4::Identity(), 1e-4f)) << c.eye;
    }
    // Up stays up on screen.
    const Matrix4x4 view = Matrix4x4::LookAt({0, 0, -10}, {0, 0, 0}, Vector3::Up());
    // The checks on eye and target can't see a view that is rolled or mirrored about its forward
    // axis; these two can.
    EXPECT_GT(view.MultiplyPoint({0, 1, 0}).y, 0);
    EXPECT_GT(view.MultiplyPoint({1, 0, 0}).x, 0);
}

}  // namespace
