/*
 * Answers geometric queries on oriented boxes, spheres and capsules placed in the world: bounds,
 * overlap, closest point and ray hit. The factory functions fill a WorldShape, and the queries
 * rely on what they set up, such as non-negative sizes and a sphere's p0 and p1 both lying at its
 * centre. Sphere and capsule overlaps compare squared distances with squared radii. Box tests
 * against points, segments and rays work in the box's own frame, where it spans -h to h on each
 * axis, while two boxes are compared on separating axes. No state is kept between calls.
 */
#include "engine/physics/world_shape.h"

#include <utility>

#include "engine/math/mathf.h"

namespace engine {
namespace {

// Absorbs rounding in the box tests, where nearly parallel edges give near-zero cross products.
constexpr float kBoxEpsilon = 1e-6f;

float Sq(float v) { return v * v; }

// Closest point of segment [a, b] to p, as the parameter along it (0..1).
float SegmentParam(Vector3 p_a, Vector3 p_b, Vector3 p_point) {
    const Vector3 ab = p_b - p_a;
    const float len2 = ab.sqrMagnitude();
    // A sphere's p0 and p1 coincide, as a capsule's may, so the length can be zero; 0 picks the
    // start and avoids dividing by zero.
    if (len2 <= 0.0f) return 0.0f;
    // For a = (0,0,0), b = (4,0,0) and p = (1,3,0) the dot product is 4 and len2 is 16, giving
    // 0.25. Points beyond an end clamp to that end.
    return Mathf::Clamp01(Vector3::Dot(p_point - p_a, ab) / len2);
}

float SqDistPointSegment(Vector3 p_point, Vector3 p_a, Vector3 p_b) {
    const float t = SegmentParam(p_a, p_b, p_point);
    return (p_a + (p_b - p_a) * t - p_point).sqrMagnitude();
}

// Squared distance between segments [p1, q1] and [p2, q2] (clamped closest points).
float SqDistSegmentSegment(Vector3 p_p1, Vector3 p_q1, Vector3 p_p2, Vector3 p_q2) {
    const Vector3 d1 = p_q1 - p_p1, d2 = p_q2 - p_p2, r = p_p1 - p_p2;
    const float a = d1.sqrMagnitude(), e = d2.sqrMagnitude(), f = Vector3::Dot(d2, r);
    float s = 0.0f, t = 0.0f;
    // Zero-length segments are sorted out first, because the general case divides by both a and e.
    if (a <= 0.0f && e <= 0.0f) return r.sqrMagnitude();
    if (a <= 0.0f) {
        t = Mathf::Clamp01(f / e);
    } else {
        const float c = Vector3::Dot(d1, r);
        if (e <= 0.0f) {
            s = Mathf::Clamp01(-c / a);
        } else {
            const float b = Vector3::Dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments make denom zero, so s starts at 0 and the clamping of t corrects
            // it. For (0,0,0)-(2,0,0) against (1,1,0)-(3,1,0), t comes out as -0.5, is pinned to
            // 0, and s becomes 2 / 4 = 0.5, for a squared distance of 1.
            s = denom > 0.0f ? Mathf::Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                // Pinning t to an end invalidates the s found for the unclamped t, so that end is
                // projected back onto the first segment.
                s = Mathf::Clamp01(-c / a);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = Mathf::Clamp01((b - c) / a);
            }
        }
    }
    return (p_p1 + d1 * s - (p_p2 + d2 * t)).sqrMagnitude();
}

Vector3 ToBoxLocal(const WorldShape& p_box, Vector3 p_world) {
    // Dot products undo the rotation only because the axes are unit length and mutually
    // perpendicular; FromBoxLocal is the inverse under the same condition.
    const Vector3 d = p_world - p_box.center;
    return {Vector3::Dot(d, p_box.axes[0]), Vector3::Dot(d, p_box.axes[1]), Vector3::Dot(d, p_box.axes[2])};
}

Vector3 FromBoxLocal(const WorldShape& p_box, Vector3 p_local) {
    return p_box.center + p_box.axes[0] * p_local.x + p_box.axes[1] * p_local.y + p_box.axes[2] * p_local.z;
}

Vector3 ClampToBox(Vector3 p_local, Vector3 p_half) {
    return {Mathf::Clamp(p_local.x, -p_half.x, p_half.x), Mathf::Clamp(p_local.y, -p_half.y, p_half.y),
            Mathf::Clamp(p_local.z, -p_half.z, p_half.z)};
}

float SqDistPointBox(const WorldShape& p_box, Vector3 p_world) {
    const Vector3 local = ToBoxLocal(p_box, p_world);
    // A point inside is unchanged by the clamp, so its distance is zero.
    return (local - ClampToBox(local, p_box.halfExtents)).sqrMagnitude();
}

// Squared distance between the segment p + t*d (t in 0..1) and the box [-h, h], all in the box's
// frame. The distance is piecewise quadratic in t, with pieces bounded where the segment crosses
// a face plane; each piece is minimised exactly.
float SqDistSegmentBox(Vector3 p_start, Vector3 p_delta, Vector3 p_half) {
    // Room for the two ends plus at most two face crossings on each of three axes.
    float cuts[8];
    int n = 0;
    cuts[n++] = 0.0f;
    cuts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // Without movement on this axis no face plane is crossed, and the division below would be
        // by zero.
        if (p_delta[i] == 0.0f) continue;
        for (const float bound : {-p_half[i], p_half[i]}) {
            const float t = (bound - p_start[i]) / p_delta[i];
            if (t > 0.0f && t < 1.0f) cuts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // insertion sort of at most 8 values
        for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);

    auto distAt = [&](float t) {
        const Vector3 q = p_start + p_delta * t;
        return (q - ClampToBox(q, p_half)).sqrMagnitude();
    };
    float best = distAt(0.0f);
    for (int k = 0; k + 1 < n; ++k) {
        const float lo = cuts[k], hi = cuts[k + 1];
        // Equal cuts, as when the segment crosses two face planes at one point, leave an empty
        // piece.
        if (hi <= lo) continue;
        // No face plane is crossed within a piece, so its midpoint tells which side of each slab
        // the whole piece lies on.
        const float mid = (lo + hi) * 0.5f;
        // On this piece each axis stays below, inside or above the slab: f = A t^2 + B t + C.
        float a = 0.0f, b = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float x = p_start[i] + p_delta[i] * mid;
            float face;
            if (x < -p_half[i])
                face = -p_half[i];
            else if (x > p_half[i])
                face = p_half[i];
            else
                continue;
            a += p_delta[i] * p_delta[i];
            b += 2.0f * p_delta[i] * (p_start[i] - face);
        }
        // With h = (1,1,1), start (-3,2,0) and delta (6,0,0), the first piece is 0 to 1/3 with a =
        // 36 and b = -24, so t = 24 / 72 = 1/3 and the squared distance there is 1. When a is 0
        // the distance is constant over the piece and either end will do.
        const float t = a > 0.0f ? Mathf::Clamp(-b / (2.0f * a), lo, hi) : lo;
        best = Mathf::Min(best, Mathf::Min(distAt(t), distAt(hi)));
    }
    return best;
}

bool BoxBox(const WorldShape& p_a, const WorldShape& p_b) {
    // Separating axes: the 3 + 3 face normals and the 9 edge cross products.
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vector3::Dot(p_a.axes[i], p_b.axes[j]);
            // The margin enlarges the projected radii slightly, so boxes a hair apart can count as
            // overlapping.
            absR[i][j] = Mathf::Abs(r[i][j]) + kBoxEpsilon;
        }
    const Vector3 d = p_b.center - p_a.center;
    const float t[3] = {Vector3::Dot(d, p_a.axes[0]), Vector3::Dot(d, p_a.axes[1]), Vector3::Dot(d, p_a.axes[2])};
    const Vector3& ha = p_a.halfExtents;
    const Vector3& hb = p_b.halfExtents;

    // Boxes are apart on an axis when their centre distance exceeds the sum of their projected
    // half sizes. Two aligned boxes of half size 1 with centres 2.5 apart on x give 2.5 against
    // about 2, so one separating axis settles it. The strict comparison lets touching boxes
    // overlap.
    for (int i = 0; i < 3; ++i) {
        const float ra = ha[i];
        const float rb = hb.x * absR[i][0] + hb.y * absR[i][1] + hb.z * absR[i][2];
        if (Mathf::Abs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha.x * absR[0][j] + ha.y * absR[1][j] + ha.z * absR[2][j];
        const float rb = hb[j];
        if (Mathf::Abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The tested axis is a's axis i crossed with b's axis j. It is perpendicular to both,
            // so those two extents contribute nothing and only the other two of each box count. It
            // is not normalised, which is harmless because both sides of the comparison scale
            // alike.
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (Mathf::Abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool BoxCapsule(const WorldShape& p_box, const WorldShape& p_capsule) {
    const Vector3 s = ToBoxLocal(p_box, p_capsule.p0);
    const Vector3 e = ToBoxLocal(p_box, p_capsule.p1);
    // The capsule meets the box exactly when its inner segment comes within the radius of it.
    return SqDistSegmentBox(s, e - s, p_box.halfExtents) <= Sq(p_capsule.radius);
}

// Ray against a sphere; false when the origin is inside.
bool RaySphere(Vector3 p_origin, Vector3 p_dir, Vector3 p_center, float p_radius, float& r_t) {
    const Vector3 m = p_origin - p_center;
    const float c = m.sqrMagnitude() - p_radius * p_radius;
    // An origin on the surface is refused as well as one inside.
    if (c <= 0.0f) return false;
    const float b = Vector3::Dot(m, p_dir);
    // The origin is outside here, so a ray heading away from the centre cannot reach the sphere.
    if (b > 0.0f) return false;
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    // The nearer root is the entry point, and the formula holds only for a unit direction. From
    // (0,0,-5) along +z at a unit sphere on the origin, c = 24, b = -5 and disc = 1, so t = 4.
    r_t = -b - Mathf::Sqrt(disc);
    return true;
}

}  // namespace

WorldShape WorldShape::Box(Vector3 p_center, Vector3 p_halfExtents, Quaternion p_rotation) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = p_center;
    // The axes come out as unit vectors only if the rotation is a unit quaternion.
    s.axes[0] = p_rotation * Vector3::Right();
    s.axes[1] = p_rotation * Vector3::Up();
    s.axes[2] = p_rotation * Vector3::Forward();
    // Clamping to -h..h needs non-negative extents, so the signs are dropped.
    s.halfExtents = {Mathf::Abs(p_halfExtents.x), Mathf::Abs(p_halfExtents.y), Mathf::Abs(p_halfExtents.z)};
    return s;
}

WorldShape WorldShape::Sphere(Vector3 p_center, float p_radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = p_center;
    s.radius = Mathf::Abs(p_radius);
    // BoundsOf and ClosestPointOnShape read p0 and p1 for spheres too, so both must be set.
    s.p0 = s.p1 = p_center;
    return s;
}

WorldShape WorldShape::Capsule(Vector3 p_end0, Vector3 p_end1, float p_radius) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.center = (p_end0 + p_end1) * 0.5f;
    s.p0 = p_end0;
    s.p1 = p_end1;
    s.radius = Mathf::Abs(p_radius);
    return s;
}

Aabb BoundsOf(const WorldShape& p_shape) {
    switch (p_shape.kind) {
        case ShapeKind::Box: {
            Vector3 e;
            // Each world extent sums what the three box axes contribute to it. Half extents
            // (2,1,1) turned a quarter turn about y give (1,1,2).
            for (int k = 0; k < 3; ++k)
                e[k] = Mathf::Abs(p_shape.axes[0][k]) * p_shape.halfExtents.x +
                       Mathf::Abs(p_shape.axes[1][k]) * p_shape.halfExtents.y +
                       Mathf::Abs(p_shape.axes[2][k]) * p_shape.halfExtents.z;
            return {p_shape.center - e, p_shape.center + e};
        }
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: {
            const Vector3 r(p_shape.radius, p_shape.radius, p_shape.radius);
            return {Vector3::Min(p_shape.p0, p_shape.p1) - r, Vector3::Max(p_shape.p0, p_shape.p1) + r};
        }
    }
    return {};
}

bool ShapesOverlap(const WorldShape& p_a, const WorldShape& p_b) {
    // Canonical order (box, sphere, capsule) so each pair of kinds has one test.
    const WorldShape* a = &p_a;
    const WorldShape* b = &p_b;
    // This relies on ShapeKind's declaration order. Only the pointers are swapped, not the shapes.
    if (a->kind > b->kind) std::swap(a, b);
    switch (a->kind) {
        case ShapeKind::Box:
            switch (b->kind) {
                case ShapeKind::Box: return BoxBox(*a, *b);
                case ShapeKind::Sphere: return SqDistPointBox(*a, b->center) <= Sq(b->radius);
                case ShapeKind::Capsule: return BoxCapsule(*a, *b);
            }
            break;
        case ShapeKind::Sphere:
        case ShapeKind::Capsule:
            // A sphere is a capsule whose segment is a point.
            if (a->kind == ShapeKind::Sphere && b->kind == ShapeKind::Sphere)
                return (a->center - b->center).sqrMagnitude() <= Sq(a->radius + b->radius);
            if (a->kind == ShapeKind::Sphere)
                return SqDistPointSegment(a->center, b->p0, b->p1) <= Sq(a->radius + b->radius);
            // Both shapes are capsules here, so they touch when their inner segments are no
            // further apart than the two radii together.
            return SqDistSegmentSegment(a->p0, a->p1, b->p0, b->p1) <= Sq(a->radius + b->radius);
    }
    return false;
}

Vector3 ClosestPointOnShape(const WorldShape& p_shape, Vector3 p_point) {
    if (p_shape.kind == ShapeKind::Box)
        return FromBoxLocal(p_shape, ClampToBox(ToBoxLocal(p_shape, p_point), p_shape.halfExtents));
    // A sphere takes this path as well, with its centre as the core point.
    const float t = SegmentParam(p_shape.p0, p_shape.p1, p_point);
    const Vector3 core = p_shape.p0 + (p_shape.p1 - p_shape.p0) * t;
    const Vector3 away = p_point - core;
    const float dist2 = away.sqrMagnitude();
    if (dist2 <= Sq(p_shape.radius)) return p_point;
    // The point is outside here, so dist2 is above zero and the division is defined.
    return core + away * (p_shape.radius / Mathf::Sqrt(dist2));
}

bool RaycastShape(const WorldShape& p_shape, Vector3 p_origin, Vector3 p_direction, float p_maxDistance,
                  float& r_distance, Vector3& r_normal) {
    float t = 0.0f;
    switch (p_shape.kind) {
        case ShapeKind::Box: {
            const Vector3 o = ToBoxLocal(p_shape, p_origin);
            // A direction has no position, so it is rotated into the box's frame without
            // subtracting the centre.
            const Vector3 d{Vector3::Dot(p_direction, p_shape.axes[0]), Vector3::Dot(p_direction, p_shape.axes[1]),
                            Vector3::Dot(p_direction, p_shape.axes[2])};
            const Vector3& h = p_shape.halfExtents;
            if (Mathf::Abs(o.x) <= h.x && Mathf::Abs(o.y) <= h.y && Mathf::Abs(o.z) <= h.z) return false;
            float tMin = 0.0f, tMax = Mathf::Infinity;
            int enterAxis = -1;
            float enterSign = 0.0f;
            for (int i = 0; i < 3; ++i) {
                // A ray parallel to this pair of faces either misses outright or is not limited by
                // them.
                if (d[i] == 0.0f) {
                    if (o[i] < -h[i] || o[i] > h[i]) return false;
                    continue;
                }
                float t0 = (-h[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
                float sign = -1.0f;  // entering through the -h face
                if (t0 > t1) {
                    std::swap(t0, t1);
                    sign = 1.0f;
                }
                // The box is entered at the last of the three slab entries, and that axis gives
                // the normal. From (-3,0,0) along +x at a box of half size 1, x gives t0 = 2 and
                // t1 = 4, so the hit is at 2 with the normal along -x.
                if (t0 > tMin) {
                    tMin = t0;
                    enterAxis = i;
                    enterSign = sign;
                }
                tMax = Mathf::Min(tMax, t1);
                // Leaving one slab before entering another means the ray passes the box by.
                if (tMin > tMax) return false;
            }
            if (enterAxis < 0) return false;
            t = tMin;
            r_normal = p_shape.axes[enterAxis] * enterSign;
            break;
        }
        case ShapeKind::Sphere: {
            if (!RaySphere(p_origin, p_direction, p_shape.center, p_shape.radius, t)) return false;
            r_normal = (p_origin + p_direction * t - p_shape.center).normalized();
            break;
        }
        case ShapeKind::Capsule: {
            // This covers the whole capsule, since an origin within the side but outside both end
            // spheres would pass the RaySphere checks.
            if (SqDistPointSegment(p_origin, p_shape.p0, p_shape.p1) <= Sq(p_shape.radius)) return false;
            bool hit = false;
            float best = Mathf::Infinity;
            float te;
            if (RaySphere(p_origin, p_direction, p_shape.p0, p_shape.radius, te) && te < best) best = te, hit = true;
            if (RaySphere(p_origin, p_direction, p_shape.p1, p_shape.radius, te) && te < best) best = te, hit = true;
            // The side: an infinite cylinder about the segment, kept between the end caps.
            const Vector3 axis = p_shape.p1 - p_shape.p0;
            const float len2 = axis.sqrMagnitude();
            if (len2 > 0.0f) {
                const Vector3 m = p_origin - p_shape.p0;
                const float md = Vector3::Dot(m, axis), nd = Vector3::Dot(p_direction, axis);
                // The cylinder equation is multiplied through by len2 to avoid normalising the
                // axis, and assumes a unit direction. A ray parallel to the axis gives a = 0 and
                // can only hit an end sphere.
                const float a = len2 - nd * nd;
                const float b = len2 * Vector3::Dot(m, p_direction) - md * nd;
                const float c = len2 * (m.sqrMagnitude() - Sq(p_shape.radius)) - md * md;
                const float disc = b * b - a * c;
                if (a > 0.0f && disc >= 0.0f) {
                    const float tc = (-b - Mathf::Sqrt(disc)) / a;
                    // The position along the axis is also scaled by len2, so 0..len2 spans the
                    // segment. With p0 = (0,0,0), p1 = (0,2,0), radius 1 and a ray from (-3,1,0)
                    // along +x: a = 4, b = -12, c = 32, tc = 2 and along = 2, which is within
                    // 0..4.
                    const float along = md + tc * nd;
                    if (tc >= 0.0f && along >= 0.0f && along <= len2 && tc < best) best = tc, hit = true;
                }
            }
            if (!hit) return false;
            t = best;
            const Vector3 point = p_origin + p_direction * t;
            // The normal points away from the nearest core point, which serves both the side and
            // the round ends.
            const float s = SegmentParam(p_shape.p0, p_shape.p1, point);
            r_normal = (point - (p_shape.p0 + axis * s)).normalized();
            break;
        }
    }
    // The normal has already been written by now, so callers should read the outputs only after a
    // true result.
    if (t > p_maxDistance) return false;
    r_distance = t;
    return true;
}

}  // namespace engine
