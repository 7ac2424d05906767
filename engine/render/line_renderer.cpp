/*
 * Holds the points of a line and keeps the component listed in the world's RenderSystem while it
 * is active. Access to a single point by index goes through one range check, which logs and lets
 * the caller fall back to doing nothing or to the origin.
 */
#include "engine/render/line_renderer.h"

#include <string>

#include "engine/render/render_system.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(LineRenderer, "engine.LineRenderer")
void LineRenderer::Reflect(TypeBuilder<LineRenderer>& type) {
    type.fields.add("width", &LineRenderer::width);
    type.fields.add("color", &LineRenderer::color);
    type.fields.add("useWorldSpace", &LineRenderer::useWorldSpace);
    type.fields.add("positions", &LineRenderer::m_positions);
}

void LineRenderer::SetPositionCount(int p_count) {
    if (p_count < 0) {
        Log::Error("LineRenderer.SetPositionCount(" + std::to_string(p_count) +
                       "): a count cannot be negative; using 0",
                   name());
        p_count = 0;
    }
    // Shrinking drops the points at the end; growing keeps the existing ones.
    m_positions.resize(static_cast<std::size_t>(p_count));
}

// p_call is the name of the calling method, put into the log text so the message shows which call
// was wrong.
bool LineRenderer::CheckIndex(int p_index, const char* p_call) const {
    if (p_index >= 0 && p_index < positionCount()) return true;
    Log::Error(std::string("LineRenderer.") + p_call + "(" + std::to_string(p_index) +
                   "): index out of range, the line has " + std::to_string(positionCount()) + " points",
               name());
    return false;
}

void LineRenderer::SetPosition(int p_index, Vector3 p_position) {
    if (!CheckIndex(p_index, "SetPosition")) return;
    m_positions[static_cast<std::size_t>(p_index)] = p_position;
}

Vector3 LineRenderer::GetPosition(int p_index) const {
    if (!CheckIndex(p_index, "GetPosition")) return {};
    return m_positions[static_cast<std::size_t>(p_index)];
}

Vector3 LineRenderer::GetWorldPosition(int p_index) const {
    const Vector3 p = GetPosition(p_index);
    // A bad index yields the origin from GetPosition, so in local space the result is then the
    // object's own position.
    return useWorldSpace ? p : transform().TransformPoint(p);
}

void LineRenderer::OnActivate() { world().GetSystem<RenderSystem>().Add(*this); }
void LineRenderer::OnDeactivate() { world().GetSystem<RenderSystem>().Remove(*this); }

}  // namespace engine
