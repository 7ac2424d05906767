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

template <class T>
void RenderSystem::AddTo(Listed<T>& p_list, T* p_item) {
    if (p_item->m_renderSlot >= 0) return;
    p_item->m_renderSlot = static_cast<std::int32_t>(p_list.items.size());
    p_list.items.push_back(p_item);
}
template <class T>
void RenderSystem::RemoveFrom(Listed<T>& p_list, T* p_item) {
    if (p_item->m_renderSlot < 0) return;
    p_list.items[static_cast<std::size_t>(p_item->m_renderSlot)] = nullptr;
    p_item->m_renderSlot = -1;
    ++p_list.holes;
    Compact(p_list);
}
template <class T>
void RenderSystem::Compact(Listed<T>& p_list) {
    if (p_list.visiting > 0 || p_list.holes * 4 <= p_list.items.size()) return;
    std::size_t kept = 0;
    for (T* item : p_list.items) {
        if (!item) continue;
        item->m_renderSlot = static_cast<std::int32_t>(kept);
        p_list.items[kept++] = item;
    }
    p_list.items.resize(kept);
    p_list.holes = 0;
}

void RenderSystem::Add(MeshRenderer& p_c) { AddTo(m_meshes, &p_c); }
void RenderSystem::Remove(MeshRenderer& p_c) { RemoveFrom(m_meshes, &p_c); }
void RenderSystem::Add(LineRenderer& p_c) { AddTo(m_lines, &p_c); }
void RenderSystem::Remove(LineRenderer& p_c) { RemoveFrom(m_lines, &p_c); }
void RenderSystem::Add(ParticleEffect& p_c) { AddTo(m_particles, &p_c); }
void RenderSystem::Remove(ParticleEffect& p_c) { RemoveFrom(m_particles, &p_c); }
void RenderSystem::Add(RopeStrand& p_c) { AddTo(m_ropes, &p_c); }
void RenderSystem::Remove(RopeStrand& p_c) { RemoveFrom(m_ropes, &p_c); }
void RenderSystem::Add(BlobShadow& p_c) { AddTo(m_shadows, &p_c); }
void RenderSystem::Remove(BlobShadow& p_c) { RemoveFrom(m_shadows, &p_c); }
void RenderSystem::Add(Camera& p_c) { AddTo(m_cameras, &p_c); }
void RenderSystem::Remove(Camera& p_c) { RemoveFrom(m_cameras, &p_c); }
void RenderSystem::Add(Canvas& p_c) { AddTo(m_canvases, &p_c); }
void RenderSystem::Remove(Canvas& p_c) { RemoveFrom(m_canvases, &p_c); }

void RenderSystem::OnRender(World& p_world) {
    if (m_backend) m_backend->RenderFrame(p_world, *this);
}

}  // namespace engine
