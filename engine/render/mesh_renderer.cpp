/*
 * Chooses which material a mesh renderer draws with and works out its world box. The shared
 * material is used until material() makes a private copy; from then on the copy wins, until a new
 * shared material is set. While active, the component is listed in the world's RenderSystem.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/math/matrix4x4.h"
#include "engine/render/render_system.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(MeshRenderer, "engine.MeshRenderer")
void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& type) {
    type.fields.add("mesh", &MeshRenderer::mesh);
    type.fields.add("sharedMaterial", &MeshRenderer::m_sharedMaterial);
    type.fields.add("castShadows", &MeshRenderer::castShadows);
}

Bounds PrimitiveLocalBounds(PrimitiveMesh p_mesh) {
    switch (p_mesh) {
        case PrimitiveMesh::Cube: return Bounds({}, {1, 1, 1});
        case PrimitiveMesh::Sphere: return Bounds({}, {1, 1, 1});
        case PrimitiveMesh::Capsule: return Bounds({}, {1, 2, 1});
        case PrimitiveMesh::Cylinder: return Bounds({}, {1, 2, 1});
        case PrimitiveMesh::Plane: return Bounds({}, {10, 0, 10});
        case PrimitiveMesh::Quad: return Bounds({}, {1, 1, 0});
        case PrimitiveMesh::Saw: return Bounds({}, {1, 1, 0.1f});
        case PrimitiveMesh::Cone: return Bounds({}, {1, 1, 1});
    }
    return Bounds({}, {1, 1, 1});  // a value read from a file outside the enum: a unit cube
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> p_material) {
    m_sharedMaterial = std::move(p_material);
    // Without this the old copy would still win in drawnMaterial() and the new shared material
    // would not show.
    m_instance.reset();
}

const std::shared_ptr<Material>& MeshRenderer::material() {
    if (!m_instance) {
        // Copied once; later changes to the shared material do not reach the instance.
        m_instance = m_sharedMaterial ? std::make_shared<Material>(*m_sharedMaterial) : std::make_shared<Material>();
        if (m_sharedMaterial) m_instance->SetName(m_sharedMaterial->name() + " (Instance)");
        m_instance->SetAssetPath({});  // a copy in memory, not the file it came from
        // A default material has no "_BaseColor" entry and would read as clear, so white is set
        // explicitly.
        if (!m_sharedMaterial) m_instance->SetColor(Color::white());
    }
    return m_instance;
}

const Material* MeshRenderer::drawnMaterial() const { return m_instance ? m_instance.get() : m_sharedMaterial.get(); }

Bounds MeshRenderer::bounds() const {
    const Bounds local = PrimitiveLocalBounds(mesh);
    const Matrix4x4 m = transform().localToWorldMatrix();
    // Each world half-extent is the sum of the local ones weighted by |matrix entry|: the same
    // box as transforming the eight corners.
    const Vector3 c = m.MultiplyPoint3x4(local.center);
    // For example, a unit cube turned 45 degrees about y has half-extents of 0.5 and matrix
    // entries of about 0.707 in x and z, giving 0.707 * 0.5 + 0.707 * 0.5 = 0.707 along x, a box
    // about 1.41 wide.
    Vector3 e;
    for (int row = 0; row < 3; ++row)
        e[row] = Mathf::Abs(m(row, 0)) * local.extents.x + Mathf::Abs(m(row, 1)) * local.extents.y +
                 Mathf::Abs(m(row, 2)) * local.extents.z;
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

void MeshRenderer::OnActivate() { world().GetSystem<RenderSystem>().Add(*this); }
void MeshRenderer::OnDeactivate() { world().GetSystem<RenderSystem>().Remove(*this); }

}  // namespace engine
