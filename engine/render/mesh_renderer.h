#pragma once
// MeshRenderer: draws one of the built-in primitive meshes with a material. The unit primitives,
// centred on the object's origin: cube 1 x 1 x 1, sphere of diameter 1, capsule and cylinder
// 1 x 2 x 1 (along y), plane 10 x 0 x 10 (in xz), quad 1 x 1 x 0 (in xy), saw (a toothed disc
// of diameter 1 in xy, 0.1 thick, its axis along z), cone (base of diameter 1 at y = -0.5, tip at
// y = +0.5).
//
// sharedMaterial is the material as set (shared with every renderer that names it); material()
// is this renderer's own copy, made from the shared one on first use and kept, after which the
// renderer draws with it. A renderer without a material draws with a default white one.
#include <cstdint>
#include <memory>

#include "engine/math/bounds.h"
#include "engine/render/material.h"
#include "engine/scene/behaviour.h"

namespace engine {

enum class PrimitiveMesh : int {
    Cube = 0,
    Sphere = 1,
    Capsule = 2,
    Cylinder = 3,
    Plane = 4,
    Quad = 5,
    Saw = 6,
    Cone = 7
};

// Local box of a unit primitive.
Bounds PrimitiveLocalBounds(PrimitiveMesh p_mesh);

class MeshRenderer : public Behaviour {
    ENGINE_COMPONENT(MeshRenderer, Behaviour)

public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    bool castShadows = true;

    const std::shared_ptr<Material>& sharedMaterial() const { return m_sharedMaterial; }
    // Also drops this renderer's own instance: it draws the new material from now on.
    void SetSharedMaterial(std::shared_ptr<Material> p_material);
    // This renderer's own instance (never null). Hold it as a shared_ptr to keep it.
    const std::shared_ptr<Material>& material();
    bool hasMaterialInstance() const { return m_instance != nullptr; }
    // What the backend draws with: the instance if made, else the shared material (may be null).
    const Material* drawnMaterial() const;

    // World axis-aligned box of the primitive under the transform's full matrix.
    Bounds bounds() const;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    std::shared_ptr<Material> m_sharedMaterial;
    std::shared_ptr<Material> m_instance;
    friend class RenderSystem;
    std::int32_t m_renderSlot = -1;  // its place in the render system's list, -1 when not listed
};

}  // namespace engine
