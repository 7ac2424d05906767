/*
 * Keeps one list per kind of render component and passes the world to the backend when the render
 * phase reaches this system. Components enter and leave through the Add and Remove overloads, and
 * the backend walks the lists through the system it is handed.
 */
#include "engine/render/render_system.h"

#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_backend.h"
#include "engine/render/rope_strand.h"
#include "engine/ui/canvas.h"

namespace engine {

// Each list is told which member of its component stores that component's slot, so a removal can
// find the place without a search.
RenderSystem::RenderSystem()
    : m_meshes(&MeshRenderer::m_renderSlot),
      m_lines(&LineRenderer::m_renderSlot),
      m_particles(&ParticleEffect::m_renderSlot),
      m_ropes(&RopeStrand::m_renderSlot),
      m_shadows(&BlobShadow::m_renderSlot),
      m_cameras(&Camera::m_renderSlot),
      m_canvases(&Canvas::m_renderSlot) {}

void RenderSystem::Add(MeshRenderer& p_c) { m_meshes.list.Add(p_c); }
// Removal goes through RemoveFrom rather than straight to the list, so that no list is closed up
// while it is being walked.
void RenderSystem::Remove(MeshRenderer& p_c) { RemoveFrom(m_meshes, p_c); }
void RenderSystem::Add(LineRenderer& p_c) { m_lines.list.Add(p_c); }
void RenderSystem::Remove(LineRenderer& p_c) { RemoveFrom(m_lines, p_c); }
void RenderSystem::Add(ParticleEffect& p_c) { m_particles.list.Add(p_c); }
void RenderSystem::Remove(ParticleEffect& p_c) { RemoveFrom(m_particles, p_c); }
void RenderSystem::Add(RopeStrand& p_c) { m_ropes.list.Add(p_c); }
void RenderSystem::Remove(RopeStrand& p_c) { RemoveFrom(m_ropes, p_c); }
void RenderSystem::Add(BlobShadow& p_c) { m_shadows.list.Add(p_c); }
void RenderSystem::Remove(BlobShadow& p_c) { RemoveFrom(m_shadows, p_c); }
void RenderSystem::Add(Camera& p_c) { m_cameras.list.Add(p_c); }
void RenderSystem::Remove(Camera& p_c) { RemoveFrom(m_cameras, p_c); }
void RenderSystem::Add(Canvas& p_c) { m_canvases.list.Add(p_c); }
void RenderSystem::Remove(Canvas& p_c) { RemoveFrom(m_canvases, p_c); }

void RenderSystem::OnRender(World& p_world) {
    if (m_backend) m_backend->RenderFrame(p_world, *this);
}

}  // namespace engine
