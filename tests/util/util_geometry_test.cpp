/*
 * Checks the geometric helpers against results worked out by hand: random points in a box, nearest
 * points on lines and segments, and rays between two points. The random case seeds the global
 * generator twice, first to record the draws and then to replay them through the helper.
 * Degenerate input, such as a zero direction or a segment without length, must give a finite
 * answer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/services/random.h"
#include "util/util.h"

using engine::Bounds;
using engine::Vector3;

namespace {

// Compares axis by axis with a small tolerance, since normalizing and interpolating can round the
// last digits.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

}  // namespace

TEST(UtilRandomPosition, LerpsEachAxisWithThreeUnitDrawsInOrder) {
    // Bounds takes a centre and a full size, so half of (2, 4, 6) is subtracted from and added to
    // (1, 2, 3).
    const Bounds box(Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 4.0f, 6.0f));  // min (0, 0, 0), max (2, 4, 6)
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        engine::Random::InitState(seed);
        const float r1 = engine::Random::value();
        const float r2 = engine::Random::value();
        const float r3 = engine::Random::value();
        const engine::RandomState after = engine::Random::GetState();

        // Rewinds the generator, so the helper sees the same three values. With the minimum at
        // zero, interpolation reduces to maximum times draw.
        engine::Random::InitState(seed);
        const Vector3 point = Util::GetRandomPositionWithinBounds(box);
        ExpectNear(point, Vector3(2.0f * r1, 4.0f * r2, 6.0f * r3), "draw order x, y, z");
        EXPECT_EQ(engine::Random::GetState(), after) << "exactly three draws, seed " << seed;
        EXPECT_TRUE(box.Contains(point));
    }
}

TEST(UtilNearestPoint, InfiniteLineProjectsOntoTheLineWhateverTheDirectionLength) {
    struct Case {
        Vector3 linePnt, lineDir, pnt, expected;
        const char* what;
    };
    // For the long direction the unit vector is (0, 0, 1) and the projection is 2. Skipping the
    // normalization would give 10 times (0, 0, 5), or z = 50.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 5}, {3, 4, 2}, {0, 0, 2}, "long direction"},
        {{1, 1, 0}, {-2, 0, 0}, {-7, 3, 0}, {-7, 1, 0}, "beyond the point, reversed direction"},
        {{1, 2, 3}, {0, 0, 0}, {9, 9, 9}, {1, 2, 3}, "zero direction keeps the line point"},
    };
    for (const Case& c : cases) {
        ExpectNear(Util::NearestPointOnLine(c.linePnt, c.lineDir, c.pnt), c.expected, c.what);
    }
}

TEST(UtilNearestPoint, FiniteLineClampsToTheSegmentAndReportsTheFractionAlongIt) {
    struct Case {
        Vector3 start, end, pnt, nearest;
        float along;
        const char* what;
    };
    // In the offset row the point lies 1 along a segment of length 4, so the fraction is 0.25 and
    // z is 2 + 0.25 * 4 = 3.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {5, 3, 0}, {5, 0, 0}, 0.5f, "inside"},
        {{0, 0, 0}, {10, 0, 0}, {15, 1, 0}, {10, 0, 0}, 1.0f, "beyond end"},
        {{0, 0, 0}, {10, 0, 0}, {-3, 2, 0}, {0, 0, 0}, 0.0f, "before start"},
        {{2, 2, 2}, {2, 2, 6}, {0, 0, 3}, {2, 2, 3}, 0.25f, "offset segment"},
        // A zero-length segment is the point itself, not a non-number.
        {{4, 5, 6}, {4, 5, 6}, {0, 0, 0}, {4, 5, 6}, 0.0f, "zero-length segment"},
    };
    for (const Case& c : cases) {
        ExpectNear(Util::NearestPointOnFiniteLine(c.start, c.end, c.pnt), c.nearest, c.what);
        EXPECT_NEAR(Util::GetDistanceAlongLine(c.start, c.end, c.pnt), c.along, 1e-6f) << c.what;
    }
}

TEST(UtilCreateRay, StartsAtThePositionWithAUnitDirection) {
    // The second argument is a point to aim at, not a direction: (1, 1, 4) minus (1, 1, 1) is (0,
    // 0, 3), which normalizes to (0, 0, 1).
    const engine::Ray ray = Util::CreateRay(Vector3(1, 1, 1), Vector3(1, 1, 4));
    EXPECT_EQ(ray.origin, Vector3(1, 1, 1));
    ExpectNear(ray.direction, Vector3(0, 0, 1), "direction");

    const engine::Ray diagonal = Util::CreateRay(Vector3(0, 0, 0), Vector3(3, 4, 0));
    ExpectNear(diagonal.direction, Vector3(0.6f, 0.8f, 0.0f), "diagonal");

    // Both points coincide, so there is no direction to normalize and the result stays zero.
    const engine::Ray degenerate = Util::CreateRay(Vector3(2, 2, 2), Vector3(2, 2, 2));
    EXPECT_EQ(degenerate.direction, Vector3(0, 0, 0));
}
