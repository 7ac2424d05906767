/*
 * Checks boxes, rectangles, rays and colours against small hand-worked values. The box tests share
 * a fixture, which gtest builds afresh for each test, so the test that expands the box in place
 * can't disturb the others. Table-driven tests use non-fatal EXPECT checks in a loop, so one bad
 * row is reported and the later rows still run. Boxes count a touching face as contact, while
 * rectangles leave out their max edge, and the tests pin down both rules.
 */
#include <gtest/gtest.h>

#include <limits>

#include "math_test_helpers.h"

namespace {

using namespace engine;
using math_test::Near;

class MathBounds : public ::testing::Test {
protected:
    // A 2 x 4 x 6 box around (1, 2, 3): min (0, 0, 0), max (2, 4, 6).
    Bounds box{{1, 2, 3}, {2, 4, 6}};
};

// The constructor takes the full size but extents holds half of it: a size of (2, 4, 6) gives
// extents of (1, 2, 3), and min and max are the center minus and plus those.
TEST_F(MathBounds, SizeMinAndMaxComeFromCenterAndExtents) {
    EXPECT_EQ(box.extents, Vector3(1, 2, 3));
    EXPECT_EQ(box.size(), Vector3(2, 4, 6));
    EXPECT_EQ(box.min(), Vector3(0, 0, 0));
    EXPECT_EQ(box.max(), Vector3(2, 4, 6));
    Bounds other;
    other.SetMinMax(box.min(), box.max());
    EXPECT_EQ(other, box);
}

TEST_F(MathBounds, EncapsulateGrowsOnlyWhereNeeded) {
    struct Case {
        Vector3 point;
        Vector3 min, max;
    };
    // The last row moves different sides on different axes: x and y push max out to 5 and 10, z
    // pulls min down to -1, and the other sides must stay put.
    const Case cases[] = {
        {{1, 1, 1}, {0, 0, 0}, {2, 4, 6}},  // inside: unchanged
        {{-2, 1, 1}, {-2, 0, 0}, {2, 4, 6}},
        {{5, 10, -1}, {0, 0, -1}, {5, 10, 6}},
    };
    for (const Case& c : cases) {
        // Work on a copy, otherwise the growth from one point would carry over into the next row.
        Bounds b = box;
        b.Encapsulate(c.point);
        EXPECT_TRUE(Near(b.min(), c.min)) << c.point;
        EXPECT_TRUE(Near(b.max(), c.max)) << c.point;
        EXPECT_TRUE(b.Contains(c.point));
    }
    Bounds b = box;
    // The added box spans (9, -1, -1) to (11, 1, 1), so the union takes min y, min z and max x
    // from it and keeps the rest.
    b.Encapsulate(Bounds({10, 0, 0}, {2, 2, 2}));
    EXPECT_TRUE(Near(b.min(), {0, -1, -1}));
    EXPECT_TRUE(Near(b.max(), {11, 4, 6}));

    // Starting from a point and encapsulating the rest: the usual way to fit a box to points.
    Bounds fit(Vector3(3, 3, 3), Vector3::Zero());
    // The fit starts at a real point, so the origin isn't pulled in: min z ends at 2, where a
    // start at the origin would leave it at 0.
    for (Vector3 p : {Vector3(-1, 5, 2), Vector3(4, 0, 8)}) fit.Encapsulate(p);
    EXPECT_TRUE(Near(fit.min(), {-1, 0, 2}));
    EXPECT_TRUE(Near(fit.max(), {4, 5, 8}));
}

TEST_F(MathBounds, ClosestPointClampsEachCoordinate) {
    struct Case {
        Vector3 p, expected;
    };
    const Case cases[] = {
        {{1, 1, 1}, {1, 1, 1}},   // inside: itself
        {{-5, 2, 3}, {0, 2, 3}},  // off one face
        {{3, 5, 3}, {2, 4, 3}},   // off an edge
        {{9, -9, 9}, {2, 0, 6}},  // off a corner
        {{2, 4, 6}, {2, 4, 6}},   // on the corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.ClosestPoint(c.p), c.expected) << c.p;
    }
    // The closest point to (-3, 0, 10) is (0, 0, 6), which leaves offsets of 3, 0 and 4.
    EXPECT_FLOAT_EQ(box.SqrDistance({-3, 0, 10}), 9 + 16);
}

TEST_F(MathBounds, ContainsAndIntersectsCountTouchingAsInside) {
    EXPECT_TRUE(box.Contains({0, 0, 0}));
    EXPECT_TRUE(box.Contains({2, 4, 6}));
    EXPECT_FALSE(box.Contains({2.001f, 1, 1}));

    struct Case {
        Bounds other;
        bool expected;
    };
    const Case cases[] = {
        {Bounds({1, 2, 3}, {1, 1, 1}), true},                                                // inside
        {Bounds({3, 2, 3}, {2, 2, 2}), true},                                                // faces touch at x = 2
        {Bounds({3, 5, 7}, {2, 2, 2}), true},                                                // corners touch
        {Bounds({3.01f, 2, 3}, {2, 2, 2}), false},  {Bounds({1, 2, -2}, {2, 2, 2}), false},  // apart in z only
        {Bounds({1, 2, 3}, {100, 100, 100}), true},                                          // swallows the box
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.Intersects(c.other), c.expected) << c.other.center << " " << c.other.extents;
        // Overlap must not depend on which box asks. The swapped call also covers a small box
        // lying wholly inside the other.
        EXPECT_EQ(c.other.Intersects(box), c.expected);
    }
}

TEST_F(MathBounds, ExpandGrowsTheSizeByTheAmount) {
    // The amount is added to the full size, so each face moves by half of it: x goes from 0..2 to
    // -1..3.
    box.Expand(2);
    EXPECT_EQ(box.size(), Vector3(4, 6, 8));
    EXPECT_EQ(box.center, Vector3(1, 2, 3));
}

TEST(MathRect, ContainsIncludesTheMinEdgeAndExcludesTheMaxEdge) {
    // The arguments are x, y, width and height, so xMax is 10 + 30 and the center is (10 + 15, 20
    // + 20).
    const Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.xMax(), 40);
    EXPECT_EQ(r.yMax(), 60);
    EXPECT_EQ(r.center(), Vector2(25, 40));
    EXPECT_EQ(r.size(), Vector2(30, 40));
    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true},  {{39.99f, 59.99f}, true}, {{40, 30}, false},
        {{20, 60}, false}, {{9.99f, 30}, false},     {{25, 40}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;
    }
    // Two rects sharing an edge never both claim a point on it.
    const Rect left(0, 0, 10, 10), right(10, 0, 10, 10);
    EXPECT_FALSE(left.Contains({10, 5}) && right.Contains({10, 5}));
    // Overlaps needs shared area, unlike Bounds::Intersects, which accepts touching faces.
    EXPECT_FALSE(left.Overlaps(right));
}

TEST(MathRay, DirectionIsNormalisedAndPointsAreMeasuredAlongIt) {
    // The length of 10 is dropped, so GetPoint(2.5) moves 2.5 units rather than 25 and z goes from
    // 3 to 5.5.
    const Ray ray({1, 2, 3}, {0, 0, 10});
    EXPECT_EQ(ray.direction, Vector3::Forward());
    EXPECT_TRUE(Near(ray.GetPoint(2.5f), {1, 2, 5.5f}));
    EXPECT_EQ(Ray().direction, Vector3::Forward());
}

TEST(MathColor, ToColor32ClampsAndRounds) {
    struct Case {
        float in;
        std::uint8_t out;
    };
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5 and becomes 128, 0.0019 gives about
    // 0.48 and becomes 0, 0.002 gives 0.51 and becomes 1. Converting NaN or an out-of-range float
    // to an integer is undefined in C++, so such input has to be dealt with before the cast.
    const Case cases[] = {
        {0, 0},
        {1, 255},
        {0.5f, 128},
        {0.1f, 26},
        {0.498f, 127},
        {0.0019f, 0},
        {0.002f, 1},
        {1.5f, 255},
        {-0.2f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 255},
    };
    for (const Case& c : cases) {
        const Color32 c32 = ToColor32(Color(c.in, c.in, c.in, c.in));
        EXPECT_EQ(c32, Color32(c.out, c.out, c.out, c.out)) << "channel " << c.in;
    }
    // Every byte survives the trip through float and back.
    for (int i = 0; i < 256; ++i) {
        const auto b = static_cast<std::uint8_t>(i);
        // Green runs opposite to red and blue, so a mix-up between green and either of them shows.
        const Color32 c32(b, static_cast<std::uint8_t>(255 - i), b, 255);
        EXPECT_EQ(ToColor32(ToColor(c32)), c32) << i;
    }
}

TEST(MathColor, LerpClampsAndOperatorsWorkPerChannel) {
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::red() * Color::gray(), Color(0.5f, 0, 0, 1));
    // Operators act on alpha too: halved white has alpha 0.5, while the Lerp above keeps alpha 1
    // because both of its ends have it.
    EXPECT_EQ(Color::white() * 0.5f - Color::clear(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color::clear().a, 0);
    EXPECT_EQ(Color::yellow().a, 1);
    EXPECT_EQ(ToColor(Color32(255, 0, 51, 255)), Color(1, 0, 0.2f, 1));
}

}  // namespace
