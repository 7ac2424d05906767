// The primitive meshes' triangles: their size matches the engine's bounds, their normals are
// unit length, and every triangle faces outwards (which the renderer's culling relies on).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math.h"
#include "platform/gl/primitive_mesh_data.h"

using engine::PrimitiveMesh;
using engine::Vector3;
using platform::PrimitiveMeshData;

namespace {

// Builds the listed meshes at full, half and a quarter of the segments and checks the returned
// vertices and indices against the engine's bounds and an outward direction worked out per
// triangle. Smaller tests pin triangle counts, the facing of the flat meshes and the fallback for
// an unknown value. The first two tests loop over this table, so a mesh missing from it goes
// unchecked there.
const PrimitiveMesh kAll[] = {PrimitiveMesh::Cube,     PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                              PrimitiveMesh::Cylinder, PrimitiveMesh::Plane,  PrimitiveMesh::Quad,
                              PrimitiveMesh::Saw,      PrimitiveMesh::Cone};

}  // namespace

// The renderer draws round meshes small on screen with half or a quarter of the segments.
const int kSegmentCounts[] = {PrimitiveMeshData::kFullSegments, PrimitiveMeshData::kFullSegments / 2,
                              PrimitiveMeshData::kFullSegments / 4};

// Coarser rings must still reach the full extents, so their vertices have to land on both axes: a
// ring of 6 starting on one axis gets only to sin 60° = 0.87 of the radius on the other.
TEST(PrimitiveMeshData, EveryMeshSpansItsEngineBounds) {
    for (int segments : kSegmentCounts)
        for (PrimitiveMesh mesh : kAll) {
            const PrimitiveMeshData data = PrimitiveMeshData::Build(mesh, segments);
            ASSERT_FALSE(data.indices.empty()) << static_cast<int>(mesh);
            // Starts inside out, so that the first vertex sets both ends.
            Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
            for (const auto& v : data.vertices)
                for (int i = 0; i < 3; ++i)
                    lo[i] = std::fmin(lo[i], v.position[i]), hi[i] = std::fmax(hi[i], v.position[i]);
            const engine::Bounds expected = engine::PrimitiveLocalBounds(mesh);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(lo[i], expected.center[i] - expected.extents[i], 1e-4f)
                    << static_cast<int>(mesh) << " axis " << i;
                EXPECT_NEAR(hi[i], expected.center[i] + expected.extents[i], 1e-4f)
                    << static_cast<int>(mesh) << " axis " << i;
            }
        }
}

TEST(PrimitiveMeshData, TrianglesTurnClockwiseSeenFromOutsideWithNormalsPointingOut) {
    for (int segments : kSegmentCounts)
        for (PrimitiveMesh mesh : kAll) {
            const PrimitiveMeshData data = PrimitiveMeshData::Build(mesh, segments);
            ASSERT_EQ(data.indices.size() % 3, 0u);
            // Outward: away from the centre of the round shapes and the cube, the fixed side of flat ones.
            const bool flat = mesh == PrimitiveMesh::Plane || mesh == PrimitiveMesh::Quad;
            const Vector3 flatOut = mesh == PrimitiveMesh::Plane ? Vector3(0, 1, 0) : Vector3(0, 0, -1);
            int wrongWinding = 0, wrongNormal = 0;
            for (std::size_t t = 0; t < data.indices.size(); t += 3) {
                const auto& a = data.vertices[data.indices[t]];
                const auto& b = data.vertices[data.indices[t + 1]];
                const auto& c = data.vertices[data.indices[t + 2]];
                // The triangle's centre, taken as a vector from the origin, gives the outward
                // direction, which suits meshes built around the origin.
                const Vector3 out = flat ? flatOut : (a.position + b.position + c.position) * (1.0f / 3.0f);
                // A Plane triangle (0,0,0), (1,0,0), (0,0,1) gives (0,-1,0), whose dot product
                // with up is -1, so it passes; swapping the last two corners gives +1 and is
                // counted. A triangle without area gives 0 and is counted as well.
                const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
                // Left-handed: a face turning clockwise seen from outside has its cross product inward.
                if (!(Vector3::Dot(face, out) < 0.0f)) ++wrongWinding;
                // A vertex normal may lean away from the triangle's outward direction, as on a
                // smooth surface, but by less than 90 degrees.
                for (const auto* v : {&a, &b, &c}) {
                    EXPECT_NEAR(v->normal.magnitude(), 1.0f, 1e-4f);
                    if (!(Vector3::Dot(v->normal, out) > 0.0f)) ++wrongNormal;
                }
            }
            EXPECT_EQ(wrongWinding, 0) << "mesh " << static_cast<int>(mesh);
            EXPECT_EQ(wrongNormal, 0) << "mesh " << static_cast<int>(mesh);
        }
}

TEST(PrimitiveMeshData, FewerSegmentsMakeFewerTriangles) {
    for (PrimitiveMesh mesh :
         {PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder, PrimitiveMesh::Cone}) {
        const std::size_t full = PrimitiveMeshData::Build(mesh).indices.size();
        const std::size_t half = PrimitiveMeshData::Build(mesh, PrimitiveMeshData::kFullSegments / 2).indices.size();
        // In whole numbers this lets half * 2 equal full, as when triangles grow in step with
        // segments: 50 against 100 passes, 51 fails.
        EXPECT_LT(half * 2, full + 1) << static_cast<int>(mesh);
    }
    // Of the 8 bands, the two at the poles have 16 triangles each and the other six 32: 32 + 192 =
    // 224.
    EXPECT_EQ(PrimitiveMeshData::Build(PrimitiveMesh::Sphere, 16).indices.size(), 224u * 3);  // 16 x 8
}

TEST(PrimitiveMeshData, FlatMeshesFaceUpAndTowardsACameraLookingAlongZ) {
    EXPECT_EQ(PrimitiveMeshData::Build(PrimitiveMesh::Plane).vertices[0].normal, Vector3(0, 1, 0));
    EXPECT_EQ(PrimitiveMeshData::Build(PrimitiveMesh::Quad).vertices[0].normal, Vector3(0, 0, -1));
}

TEST(PrimitiveMeshData, AValueOutsideTheEnumBuildsTheCube) {
    const PrimitiveMeshData odd = PrimitiveMeshData::Build(static_cast<PrimitiveMesh>(42));
    EXPECT_EQ(odd.indices.size(), PrimitiveMeshData::Build(PrimitiveMesh::Cube).indices.size());
    // Six faces of two triangles with three indices each; the comparison above alone would also
    // hold for two empty meshes.
    EXPECT_EQ(odd.indices.size(), 36u);
}
