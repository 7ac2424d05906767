/*
 * Turns a shape and a segment count into vertex and index lists in local units. Build makes an
 * empty mesh and a Builder that refers to it, and one shape function or a single quad then fills
 * it through that Builder. Vertices go in before the triangles that use them, because the winding
 * is settled by reading their positions and normals back by index. Corners may therefore be listed
 * in either turn, but the normals must point outward.
 */
#include "platform/gl/primitive_mesh_data.h"

#include <cmath>

namespace platform {

namespace {

using engine::Vector3;

constexpr float kPi = 3.14159265358979f;

// Keeps a reference to the mesh, which must outlive it. With 10 segments, 10 / 2 = 5 is odd, so
// the remainder adds 1 and gives 6 rings; 32 segments give 16.
class Builder {
public:
    // Round shapes get p_segments around the y axis and half as many rings pole to pole (even:
    // the capsule splits at the equator).
    Builder(PrimitiveMeshData& p_out, int p_segments)
        : m_out(p_out), segments(p_segments), rings(p_segments / 2 + p_segments / 2 % 2) {}

    // Indices are 16 bits wide, so a mesh must stay within 65536 vertices. The full sphere, 17
    // rows of 33, uses 561.
    std::uint16_t Vertex(Vector3 p_position, Vector3 p_normal) {
        m_out.vertices.push_back({p_position, p_normal});
        return static_cast<std::uint16_t>(m_out.vertices.size() - 1);
    }

    // Turned to face the way its vertex normals point; slivers of no area are dropped (poles).
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const auto& v = m_out.vertices;
        const Vector3 face = Vector3::Cross(v[b].position - v[a].position, v[c].position - v[a].position);
        // The cross product is twice the triangle's area in length. At the bottom pole the float
        // sine is not quite zero, so the test needs a small threshold. Only the indices are left
        // out; the vertices stay.
        if (face.sqrMagnitude() < 1e-12f) return;
        // Only the sign of the dot product counts, so the sum needs no normalising. On the cube's
        // +x face the cross product also points to +x, so b and c swap; the -x face keeps its
        // listed order.
        const Vector3 outward = v[a].normal + v[b].normal + v[c].normal;
        if (Vector3::Dot(face, outward) > 0.0f) std::swap(b, c);  // outward faces turn clockwise
        m_out.indices.insert(m_out.indices.end(), {a, b, c});
    }

    // Corners in order around the quad.
    void Quad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 normal) {
        // Four vertices of its own for each quad keep the normal flat, with hard edges against its
        // neighbours.
        const std::uint16_t a = Vertex(p0, normal), b = Vertex(p1, normal), c = Vertex(p2, normal),
                            d = Vertex(p3, normal);
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Rows of segments + 1 vertices (the seam repeated), joined row to row.
    void JoinRows(std::uint16_t p_first, int p_rows) {
        // The extra column closes the seam, so s + 1 needs no wrapping.
        const int stride = segments + 1;
        for (int r = 0; r + 1 < p_rows; ++r)
            for (int s = 0; s < segments; ++s) {
                const auto at = [&](int row, int seg) {
                    return static_cast<std::uint16_t>(p_first + row * stride + seg);
                };
                // In the cells touching a pole, one of the two triangles collapses and is dropped:
                // the full sphere's 16 * 32 * 2 = 1024 become 960.
                Triangle(at(r, s), at(r, s + 1), at(r + 1, s + 1));
                Triangle(at(r, s), at(r + 1, s + 1), at(r + 1, s));
            }
    }

    // One ring of the round shapes: latitude theta from the top pole, lifted by p_lift.
    void Ring(float p_theta, float p_lift) {
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * kPi * static_cast<float>(s) / segments;
            const Vector3 n(std::sin(p_theta) * std::cos(phi), std::cos(p_theta), std::sin(p_theta) * std::sin(phi));
            // The lift moves the position alone; the normal stays that of an unlifted sphere.
            Vertex(n * 0.5f + Vector3(0.0f, p_lift, 0.0f), n);
        }
    }

    PrimitiveMeshData& m_out;
    const int segments;
    const int rings;
};

void BuildCube(Builder& b) {
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            Vector3 n, u, v;
            n[axis] = sign;
            // The other two axes span the face: for axis 0, u runs along y and v along z.
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            const Vector3 c = n * 0.5f;
            b.Quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
}

void BuildSphere(Builder& b, PrimitiveMeshData& out) {
    const int rings = b.rings;
    // Read before any ring is added, so that it is the index of the first row.
    const auto first = static_cast<std::uint16_t>(out.vertices.size());
    for (int r = 0; r <= rings; ++r) b.Ring(kPi * static_cast<float>(r) / rings, 0.0f);
    b.JoinRows(first, rings + 1);
}

void BuildCapsule(Builder& b, PrimitiveMeshData& out) {
    // Two half spheres 1 apart; the rows joining them at the equator make the straight side.
    const int rings = b.rings;
    const auto first = static_cast<std::uint16_t>(out.vertices.size());
    for (int r = 0; r <= rings / 2; ++r) b.Ring(kPi * static_cast<float>(r) / rings, 0.5f);
    // The equator ring is made again, lower down. With 16 rings, rows 0 to 8 and 8 to 16 make 18,
    // hence rings + 2 below. An odd ring count would end the upper half short of the equator.
    for (int r = rings / 2; r <= rings; ++r) b.Ring(kPi * static_cast<float>(r) / rings, -0.5f);
    b.JoinRows(first, rings + 2);
}

void BuildCylinder(Builder& b, PrimitiveMeshData& out) {
    const int segments = b.segments;
    const auto side = static_cast<std::uint16_t>(out.vertices.size());
    for (float y : {1.0f, -1.0f})
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * kPi * static_cast<float>(s) / segments;
            const Vector3 n(std::cos(phi), 0.0f, std::sin(phi));
            b.Vertex(n * 0.5f + Vector3(0.0f, y, 0.0f), n);
        }
    b.JoinRows(side, 2);
    for (float y : {1.0f, -1.0f}) {
        const Vector3 n(0.0f, y, 0.0f);
        // The cap's centre (0, y, 0) equals its normal, so n serves as both. The caps need rim
        // vertices of their own, since the side's normals point outward from the axis.
        const std::uint16_t centre = b.Vertex(n, n);
        const auto rim = static_cast<std::uint16_t>(out.vertices.size());
        for (int s = 0; s < segments; ++s) {
            const float phi = 2.0f * kPi * static_cast<float>(s) / segments;
            b.Vertex({0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n);
        }
        for (int s = 0; s < segments; ++s)
            b.Triangle(centre, static_cast<std::uint16_t>(rim + s),
                       static_cast<std::uint16_t>(rim + (s + 1) % segments));
    }
}

// A disc of 16 sawtooth teeth in xy, 0.1 thick: both faces fan out from the centre (the outline
// is star-shaped around it), the rim joins them.
void BuildSaw(Builder& b) {
    constexpr int kTeeth = 16;
    constexpr int kCorners = kTeeth * 2;
    Vector3 outline[kCorners];
    for (int t = 0; t < kTeeth; ++t) {
        const float step = 2.0f * kPi / kTeeth;
        const float a0 = step * static_cast<float>(t);
        outline[t * 2] = {0.5f * std::cos(a0), 0.5f * std::sin(a0), 0.0f};  // the tip
        // Each tooth spans 22.5 degrees and its root lies 16.875 past the tip, leaving a long
        // slope and a short, steep one.
        const float root = a0 + step * 0.75f;
        outline[t * 2 + 1] = {0.38f * std::cos(root), 0.38f * std::sin(root), 0.0f};
    }
    for (float z : {-0.05f, 0.05f}) {
        const Vector3 n(0.0f, 0.0f, z < 0.0f ? -1.0f : 1.0f);
        const std::uint16_t centre = b.Vertex({0.0f, 0.0f, z}, n);
        std::uint16_t first = 0;
        for (int i = 0; i < kCorners; ++i) {
            const std::uint16_t v = b.Vertex(outline[i] + Vector3(0.0f, 0.0f, z), n);
            if (i == 0) first = v;
        }
        for (int i = 0; i < kCorners; ++i)
            b.Triangle(centre, static_cast<std::uint16_t>(first + i),
                       static_cast<std::uint16_t>(first + (i + 1) % kCorners));
    }
    for (int i = 0; i < kCorners; ++i) {
        const Vector3 p = outline[i], q = outline[(i + 1) % kCorners];
        const Vector3 edge = q - p;
        Vector3 n(edge.y, -edge.x, 0.0f);  // in the plane, at right angles to the edge
        // p + q points from the axis towards the edge's middle, so a negative dot product means
        // the normal points inward.
        if (Vector3::Dot(n, p + q) < 0.0f) n = n * -1.0f;
        n = n.normalized();
        b.Quad(p + Vector3(0, 0, -0.05f), q + Vector3(0, 0, -0.05f), q + Vector3(0, 0, 0.05f), p + Vector3(0, 0, 0.05f),
               n);
    }
}

void BuildCone(Builder& b) {
    const int segments = b.segments;
    const Vector3 tip(0.0f, 0.5f, 0.0f);
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2.0f * kPi * static_cast<float>(s) / segments;
        const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / segments;
        // The side drops 1 while its radius grows by 0.5; (1, 0.5) is at right angles to that
        // slope.
        const auto normal = [](float a) { return Vector3(std::cos(a), 0.5f, std::sin(a)).normalized(); };
        // The tip has no single normal, so each segment gets its own tip vertex, with the normal
        // halfway round its slice.
        const std::uint16_t t = b.Vertex(tip, normal((a0 + a1) * 0.5f));
        const std::uint16_t p = b.Vertex({0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0)}, normal(a0));
        const std::uint16_t q = b.Vertex({0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1)}, normal(a1));
        b.Triangle(t, p, q);
    }
    const Vector3 down(0.0f, -1.0f, 0.0f);
    const std::uint16_t centre = b.Vertex({0.0f, -0.5f, 0.0f}, down);
    // Holds only while the rim vertices are added straight after the centre.
    const auto rim = static_cast<std::uint16_t>(centre + 1);
    for (int s = 0; s < segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / segments;
        b.Vertex({0.5f * std::cos(a), -0.5f, 0.5f * std::sin(a)}, down);
    }
    for (int s = 0; s < segments; ++s)
        b.Triangle(centre, static_cast<std::uint16_t>(rim + s), static_cast<std::uint16_t>(rim + (s + 1) % segments));
}

}  // namespace

PrimitiveMeshData PrimitiveMeshData::Build(engine::PrimitiveMesh p_mesh, int p_segments) {
    PrimitiveMeshData out;
    // Fewer than 4 segments, zero and negative counts included, become 4. Cube, plane, quad and
    // saw ignore the count.
    Builder b(out, p_segments < 4 ? 4 : p_segments);
    switch (p_mesh) {
        case engine::PrimitiveMesh::Sphere: BuildSphere(b, out); break;
        case engine::PrimitiveMesh::Capsule: BuildCapsule(b, out); break;
        case engine::PrimitiveMesh::Cylinder: BuildCylinder(b, out); break;
        case engine::PrimitiveMesh::Plane: b.Quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0}); break;
        case engine::PrimitiveMesh::Quad:
            b.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
            break;
        case engine::PrimitiveMesh::Saw: BuildSaw(b); break;
        case engine::PrimitiveMesh::Cone: BuildCone(b); break;
        case engine::PrimitiveMesh::Cube:
        default: BuildCube(b); break;
    }
    return out;
}

}  // namespace platform
