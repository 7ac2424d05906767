// The camera: main camera lookup, pixel rect, projection between world, viewport and screen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

using namespace engine;

namespace {

// Checks the camera's arithmetic against points worked out by hand from its position, axes and
// field of view. The results depend on the screen size and insets, which are static and shared by
// all tests in the program, so a test that changes them has to put them back. The same points go
// through several routes, such as world to viewport and back, the matrices and the screen ray, and
// the routes must agree. The helper takes a tolerance because pixel values and round trips lose
// more precision than plain viewport values.
void ExpectVecNear(Vector3 got, Vector3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed 9:16 screen keeps the pixel numbers in the tests valid whatever the default size
        // is.
        Screen::SetSize(1080, 1920);
        world.CreateScene("S");
        SceneObject& o = world.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        cam = o.AddComponent<Camera>();
    }
    // Puts the shared size back, since a later test expects the defaults.
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
    World world;
    Camera* cam = nullptr;
};

}  // namespace

TEST_F(CameraTest, MainIsTheFirstActiveEnabledTaggedCamera) {
    auto* other = world.CreateObject("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);  // the untagged one does not count
    other->sceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), other);
    // Enabling cam again does not give it back its earlier place: it now comes after other.
    cam->SetEnabled(true);
    EXPECT_EQ(Camera::main(), other);  // it woke first this time
}

TEST_F(CameraTest, PixelRectIsTheViewportRectTimesTheScreenClippedToIt) {
    EXPECT_EQ(cam->pixelRect(), Rect(0, 0, 1080, 1920));
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
    cam->rect = Rect(0.5f, 0.25f, 1.0f, 0.5f);
    // x runs from 540 to 1620 and is cut at the screen's 1080, leaving 540 wide. y starts at 0.25
    // * 1920 = 480 and is 960 high, which fits.
    EXPECT_EQ(cam->pixelRect(), Rect(540, 480, 540, 960));
    EXPECT_EQ(cam->pixelWidth(), 540);
    EXPECT_EQ(cam->pixelHeight(), 960);
}

TEST_F(CameraTest, CentreOfViewAndEdgesProjectToTheViewport) {
    cam->transform().SetPosition({1, 2, 3});
    cam->transform().SetRotation(Quaternion::Euler(20, 30, 0));
    const Transform& t = cam->transform();
    const float d = 10.0f;
    // Half the view's height at distance d is d times the tangent of half the angle: 10 * 0.577 =
    // 5.77. The aspect of 0.5625 then makes half the width 3.25.
    const float halfH = d * std::tan(30.0f * Mathf::Deg2Rad);  // 60 degrees vertical
    const float halfW = halfH * cam->aspect();
    const Vector3 ahead = t.position() + t.forward() * d;
    struct Case {
        Vector3 world;
        Vector3 viewport;
    };
    // The centre, the top edge, the left edge and the bottom right corner, each built from the
    // camera's own axes so that the rotation is tested too.
    for (Case c : {Case{ahead, {0.5f, 0.5f, d}}, Case{ahead + t.up() * halfH, {0.5f, 1.0f, d}},
                   Case{ahead - t.right() * halfW, {0.0f, 0.5f, d}},
                   Case{ahead + t.right() * halfW - t.up() * halfH, {1.0f, 0.0f, d}}}) {
        ExpectVecNear(cam->WorldToViewportPoint(c.world), c.viewport);
        ExpectVecNear(cam->ViewportToWorldPoint(c.viewport), c.world, 1e-3f);
    }
    // Half of 1080 and half of 1920; the depth passes through without scaling.
    ExpectVecNear(cam->WorldToScreenPoint(ahead), {540, 960, d}, 1e-2f);
}

TEST_F(CameraTest, ScreenToViewportUsesTheOffsetPixelRect) {
    cam->rect = Rect(0.25f, 0.5f, 0.5f, 0.5f);  // pixels (270, 960) to (810, 1920)
    ExpectVecNear(cam->ScreenToViewportPoint({270, 960, 7}), {0, 0, 7});
    ExpectVecNear(cam->ScreenToViewportPoint({540, 1440, 0}), {0.5f, 0.5f, 0});
    // Points outside the rect are not clamped: (0 - 270) / 540 = -0.5 and (0 - 960) / 960 = -1.
    ExpectVecNear(cam->ScreenToViewportPoint({0, 0, 0}), {-0.5f, -1.0f, 0});
    ExpectVecNear(cam->ViewportToScreenPoint({1, 1, 2}), {810, 1920, 2});
}

TEST_F(CameraTest, ProjectionMatrixMatchesTheViewportMapping) {
    cam->transform().SetPosition({0, 5, -10});
    cam->transform().LookAt({0, 0, 0});
    const Vector3 p(1.5f, 0.5f, 2.0f);
    // MultiplyPoint has to divide by w for the perspective, giving -1 to 1 across the view. The
    // checks below map that to the viewport's 0 to 1.
    const Vector3 ndc = (cam->projectionMatrix() * cam->worldToCameraMatrix()).MultiplyPoint(p);
    const Vector3 vp = cam->WorldToViewportPoint(p);
    EXPECT_NEAR((ndc.x + 1) * 0.5f, vp.x, 1e-5f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f, vp.y, 1e-5f);
    // Depth in camera space is positive ahead of the camera, so it equals the viewport z with no
    // change of sign.
    EXPECT_NEAR(vp.z, cam->worldToCameraMatrix().MultiplyPoint3x4(p).z, 1e-5f);
    ExpectVecNear(cam->cameraToWorldMatrix().MultiplyPoint3x4(cam->worldToCameraMatrix().MultiplyPoint3x4(p)), p);
}

TEST_F(CameraTest, ScreenPointRayStartsOnTheNearPlaneAndPassesThroughThePoint) {
    cam->transform().SetPosition({0, 3, -5});
    cam->transform().SetRotation(Quaternion::Euler(15, 0, 0));
    const Vector3 target(1, 0.5f, 4);
    const Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(target));
    // In camera space the ray's start lies at z = nearClip, not at the camera's position.
    EXPECT_NEAR(cam->worldToCameraMatrix().MultiplyPoint3x4(ray.origin).z, cam->nearClip, 1e-4f);
    const Vector3 toTarget = (target - ray.origin).normalized();
    ExpectVecNear(ray.direction, toTarget, 1e-4f);
}

TEST(Screen, RefusesASizeBelowOnePixel) {
    LogCapture log;
    Screen::SetSize(0, 100);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // A bad width refuses the pair as a whole: the height of 100 is not taken either.
    EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
    EXPECT_EQ(Screen::height(), Screen::kDefaultHeight);
}

// A screen of another shape than 9:16 shows the 9:16 view whole, at the same size, inside its
// play area, and more around it: what lay at the 9:16 view's edges lies at the play area's.
TEST_F(CameraTest, OtherScreenShapesShowTheNineBySixteenViewWholeInTheirPlayArea) {
    cam->fieldOfView = 60.0f;
    // Points on the edges of the 9:16 view, 10 units ahead.
    const float halfHeight = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
    // Uses the fixed 9:16 shape rather than cam->aspect(), because the screen changes in the loop
    // while these points must stay the same.
    const float halfWidth = halfHeight * 1080.0f / 1920.0f;
    const Vector3 top{0.0f, halfHeight, 10.0f}, right{halfWidth, 0.0f, 10.0f};
    struct Case {
        int width, height;
    };
    // The 9:16 screen itself, a taller one, a wider one, and 9:16 at half the size.
    for (const Case c : {Case{1080, 1920}, Case{1080, 2337}, Case{3413, 1920}, Case{540, 960}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        const Rect play = Screen::playArea();
        EXPECT_NEAR(play.width / play.height, 1080.0f / 1920.0f, 1e-3f);
        EXPECT_NEAR(play.center().x, c.width * 0.5f, 1e-3f);
        EXPECT_NEAR(play.center().y, c.height * 0.5f, 1e-3f);
        EXPECT_NEAR(cam->WorldToScreenPoint(top).y, play.yMax(), 0.05f);
        EXPECT_NEAR(cam->WorldToScreenPoint(right).x, play.xMax(), 0.05f);
    }
    Screen::SetSize(1080, 1920);
    // Compared exactly, so at 9:16 the angle has to come through with no rounding at all.
    EXPECT_EQ(cam->screenFieldOfView(), 60.0f);  // 9:16 is the authored view, to the bit
}

TEST_F(CameraTest, TheSafeAreaIsTheScreenLessItsInsetsAndInsetsThatLeaveNothingAreIgnored) {
    Screen::SetSize(1080, 2337);
    Screen::SetSafeInsets(0, 141, 0, 102);
    // The insets go left, top, right, bottom: the last one lifts the rect to y = 102, and both
    // vertical ones shorten it to 2094.
    EXPECT_EQ(Screen::safeArea(), Rect(0, 102, 1080, 2337 - 141 - 102));
    Screen::SetSafeInsets(-5, 0, 0, 0);  // negative: none
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 2337));
    // 600 from each side is 1200, more than the 1080 there is, so the full screen stays.
    Screen::SetSafeInsets(600, 0, 600, 0);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 2337));
    // TearDown restores the size but not the insets, so they are cleared here.
    Screen::SetSafeInsets(0, 0, 0, 0);
}
