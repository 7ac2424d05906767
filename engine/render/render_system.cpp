#include "engine/render/render_system.h"

#include "engine/render/render_backend.h"

namespace engine {

void RenderSystem::OnRender(World& p_world) {
    if (m_backend) m_backend->RenderFrame(p_world, *this);
}

}  // namespace engine
