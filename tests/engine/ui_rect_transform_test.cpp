// Rect layout: anchors, pivot and anchored position, keeping the Transform in step, and bounds
// of one rect in another transform's space.
#include <gtest/gtest.h>

#include "tests/engine/ui_screen_fixture.h"

using namespace engine;
using ui_test::RectSpec;
using ui_test::WorldRect;

namespace {

class RectTransformTest : public ui_test::ScreenFixture {};

// Compares the four edges and not position and size, so a failure names the edge that is off. The
// tolerance is a thousandth of a unit, which leaves room for float rounding in the layout.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.xMin(), expected.xMin(), 1e-3f);
    EXPECT_NEAR(actual.yMin(), expected.yMin(), 1e-3f);
    EXPECT_NEAR(actual.xMax(), expected.xMax(), 1e-3f);
    EXPECT_NEAR(actual.yMax(), expected.yMax(), 1e-3f);
}

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

}  // namespace

// Lays out one rect per case straight under the canvas, then checks three views of it: the world
// corners, the anchored position read back, and the local position of the Transform.
TEST_F(RectTransformTest, AnchorsPivotAndAnchoredPositionPlaceTheRectOnTheScreen) {
    struct Case {
        const char* name;
        RectSpec spec;
        Rect expected;  // screen pixels
    };
    // The size is the anchor span plus sizeDelta, and the pivot sits at anchoredPosition from the
    // pivot's share of that span. For "stretch with insets" the width is 1080 - 40 = 1040 around x
    // 540, so 20 to 1060. For "upper-right corner" the pivot lands at (1080 - 10, 1920 - 20) and
    // the rect reaches 100 left and 50 down from there.
    const Case cases[] = {
        {"lower-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, Rect::MinMaxRect(10, 20, 110, 70)},
        {"upper-right corner",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}},
         Rect::MinMaxRect(970, 1850, 1070, 1900)},
        {"upper-left corner, centred pivot",
         {{0, 1}, {0, 1}, {0.5f, 0.5f}, {100, -80}, {60, 60}},
         Rect::MinMaxRect(70, 1810, 130, 1870)},
        {"centre",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         Rect::MinMaxRect(440, 910, 640, 1010)},
        {"full stretch", ui_test::FullScreen(), Rect::MinMaxRect(0, 0, 1080, 1920)},
        {"stretch with insets",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}},
         Rect::MinMaxRect(20, 50, 1060, 1870)},
        {"stretch, pivot at the corner",
         {{0, 0}, {1, 1}, {0, 0}, {5, 5}, {-10, -10}},
         Rect::MinMaxRect(5, 5, 1075, 1915)},
        {"bottom bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-20, 200}}, Rect::MinMaxRect(10, 30, 1070, 230)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& rt = *AddRect(c.name, c.spec).GetComponent<RectTransform>();
        ExpectRect(WorldRect(rt), c.expected);
        EXPECT_EQ(rt.anchoredPosition(), c.spec.anchoredPosition);
        // The Transform carries the pivot, relative to the canvas's centred pivot.
        const Vector2 pivotOnScreen = c.expected.min() + Vector2::Scale(c.expected.size(), c.spec.pivot);
        // In the "upper-left corner, centred pivot" case the pivot is at (100, 1840) on the
        // screen, so the local position has to be (-440, 880).
        ExpectNear(rt.transform().localPosition(), {pivotOnScreen.x - 540, pivotOnScreen.y - 960, 0});
    }
}

// The panel starts 400 x 200 around (540, 960), so its upper-right corner is (740, 1060). The
// badge hangs from that corner, while the fill stretches over the whole panel.
TEST_F(RectTransformTest, ResizingAParentMovesAnchoredChildrenAtOnce) {
    SceneObject& panel = AddRect("Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    SceneObject& badge = AddRect("Badge", {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 20}}, &panel);
    SceneObject& fill = AddRect("Fill", ui_test::FullScreen(), &panel);
    ExpectNear(badge.transform().position(), {740 - 5, 1060 - 5, 0});

    // Growing around a centred pivot moves the upper-right corner to (840, 1160). No frame is
    // stepped before the checks, so the setter must have passed the change down by itself.
    panel.GetComponent<RectTransform>()->SetSizeDelta({600, 400});
    // Read through the plain Transform: the setter has already moved the children.
    ExpectNear(badge.transform().position(), {840 - 5, 1160 - 5, 0});
    // The anchored position is an offset from the anchor, so it stays the same while the anchor
    // moves with the parent.
    EXPECT_EQ(badge.GetComponent<RectTransform>()->anchoredPosition(), Vector2(-5, -5));
    // With a sizeDelta of zero the fill takes exactly the panel's new rect: 540 ± 300 by 960 ±
    // 200.
    ExpectRect(WorldRect(*fill.GetComponent<RectTransform>()), Rect::MinMaxRect(240, 760, 840, 1160));
}

TEST_F(RectTransformTest, WritingTheTransformMovesTheAnchoredPosition) {
    SceneObject& coin = AddRect("Coin", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {40, 40}});
    auto& rt = *coin.GetComponent<RectTransform>();
    // The starting local position is (100 - 540, 100 - 960, 0) = (-440, -860, 0), because it is
    // measured from the canvas centre while the anchors are at the lower-left corner.
    const Vector3 local = coin.transform().localPosition();
    // The step of (30, -10) must show up unchanged in the anchored position: (100, 100) becomes
    // (130, 90).
    coin.transform().SetLocalPosition(local + Vector3(30, -10, 2));
    EXPECT_EQ(rt.anchoredPosition(), Vector2(130, 90));
    EXPECT_FLOAT_EQ(coin.transform().localPosition().z, 2.0f);  // z stays the Transform's
    // And the other way round.
    rt.SetAnchoredPosition({540, 960});
    // The anchors are at the screen's lower-left corner, so the anchored position equals the pixel
    // position here. The z of 2 written earlier must survive the anchored write.
    ExpectNear(coin.transform().position(), {540, 960, 2});
}

// Both coins start in a pool whose lower-left corner is (1070, 1910), so each is at world (1120,
// 1970) before the moves. One then moves with its local values kept, the other with its world
// placement kept.
TEST_F(RectTransformTest, ReparentingKeepsTheLayoutOrTheWorldPlacementAsAsked) {
    SceneObject& display = AddRect("Display", {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {500, 500}});
    SceneObject& pool = AddRect("Pool", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10}});
    SceneObject& coin = AddRect("Coin", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 60}, {40, 40}}, &pool);
    SceneObject& other = AddRect("Other", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 60}, {40, 40}}, &pool);
    // Read before the move, since afterwards it is the reference for the kept world placement.
    const Vector3 otherWorld = other.transform().position();

    // Keeping local values keeps the anchored values: the coin lays out in its new parent.
    coin.transform().SetParent(&display.transform(), false);
    EXPECT_EQ(coin.GetComponent<RectTransform>()->anchoredPosition(), Vector2(50, 60));
    ExpectNear(coin.transform().position(), {150, 260, 0});

    // With the world placement kept, the anchored position has to absorb the change of parent.
    other.transform().SetParent(&display.transform(), true);
    ExpectNear(other.transform().position(), otherWorld);
    // The display's lower-left corner, the new anchor point, is at (100, 200), so the result is
    // (1020, 1770).
    EXPECT_EQ(other.GetComponent<RectTransform>()->anchoredPosition(), Vector2(otherWorld.x - 100, otherWorld.y - 200));
}

// The rects are set up on templates, which have no canvas above them. The expected pixels can
// therefore come only from laying out the copies under the canvas.
TEST_F(RectTransformTest, InstantiatedTemplatesLayOutFromTheirFields) {
    SceneObject& tmpl = world.CreateTemplate("Popup");
    auto* rt = tmpl.AddComponent<RectTransform>();
    // Anchored along the top edge, the popup is 1080 - 100 = 980 wide and 300 high. Its top-centre
    // pivot is at (540, 1920 - 50), which gives x 50 to 1030 and y 1570 to 1870.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({-100, 300});
    rt->SetAnchoredPosition({0, -50});
    SceneObject& label = world.CreateTemplate("Label", &tmpl.transform());
    label.AddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    label.GetComponent<RectTransform>()->SetSizeDelta({0, 0});

    SceneObject& copy = world.Instantiate(tmpl, &canvasObject->transform());
    ExpectRect(WorldRect(*copy.GetComponent<RectTransform>()), Rect::MinMaxRect(50, 1570, 1030, 1870));
    // The label is the template's one child, so its copy is child 0. It stretches with no insets
    // and must match the popup's rect.
    SceneObject& labelCopy = copy.transform().GetChild(0)->sceneObject();
    ExpectRect(WorldRect(*labelCopy.GetComponent<RectTransform>()), Rect::MinMaxRect(50, 1570, 1030, 1870));
}

TEST_F(RectTransformTest, RelativeBoundsGiveTheChildRectInTheRootSpace) {
    // Both axes have the same ratio, so the scale is one half whichever axis the scaler goes by.
    scaler->referenceResolution = {2160, 3840};  // half-scale canvas: bounds stay in canvas units
    SceneObject& display = AddRect("Display", ui_test::FullScreen());
    SceneObject& icon = AddRect("CoinIcon", {{0, 1}, {0, 1}, {0.5f, 0.5f}, {100, -80}, {60, 40}}, &display);

    Bounds b = CalculateRelativeRectTransformBounds(display.transform(), icon.transform());
    // The display's origin is its centred pivot, so its upper-left corner is (-1080, 1920) in
    // canvas units. Bounds in pixels would start from (-540, 960) instead.
    ExpectNear(b.center, {-1080 + 100, 1920 - 80, 0});
    ExpectNear(b.extents, {30, 20, 0});

    // Scale and a quarter turn of an in-between rect show in the bounds.
    SceneObject& holder = AddRect("Holder", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 0}, {10, 10}}, &display);
    holder.transform().SetLocalScale({2, 2, 1});
    holder.transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    SceneObject& badge = AddRect("Badge", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 40}}, &holder);
    b = CalculateRelativeRectTransformBounds(display.transform(), badge.transform());
    ExpectNear(b.center, {200, 0, 0});
    // Twice 60 x 40 is 120 x 80. The quarter turn swaps the sides to 80 x 120, and the extents are
    // half of that.
    ExpectNear(b.extents, {40, 60, 0});

    // Not a rect: an empty box where the object is.
    SceneObject& marker = world.CreateObject("Marker", &icon.transform());
    // The offset counts from the icon's centred pivot at (-980, 1840), which puts the marker at
    // (-975, 1845).
    marker.transform().SetLocalPosition({5, 5, 0});
    b = CalculateRelativeRectTransformBounds(display.transform(), marker.transform());
    ExpectNear(b.center, {-1080 + 105, 1920 - 75, 0});
    ExpectNear(b.extents, {0, 0, 0});
}
