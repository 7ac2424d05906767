#pragma once
// PrimitiveMeshData: the triangles of the built-in primitive meshes (sizes as in
// engine/render/mesh_renderer.h), made once on the CPU and uploaded by the renderer.
//
// Winding: the world is left-handed, so a triangle faces outward when its vertices turn
// clockwise seen from outside: Cross(b - a, c - a) points inward. Under a view and projection
// that keep handedness this is counter-clockwise on screen, GL's default front face. Plane and
// Quad are one-sided, facing +y and -z (towards a camera looking along +z).
#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/render/mesh_renderer.h"

namespace platform {

struct MeshVertex {
    engine::Vector3 position;
    engine::Vector3 normal;
};

struct PrimitiveMeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // triangles

    // A value outside the enum (read from a file) builds the unit cube, as its bounds do.
    // p_segments: around the round shapes (sphere, capsule, cylinder, cone), at least 4; the
    // sphere and capsule have half as many rings (rounded up to even).
    static PrimitiveMeshData Build(engine::PrimitiveMesh p_mesh, int p_segments = kFullSegments);
    static constexpr int kFullSegments = 32;
};

}  // namespace platform
