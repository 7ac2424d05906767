/*
 * Copies the joints' world positions into a line renderer at each fixed step, and looks up a layer
 * number by name on request. The two jobs share no state.
 */
#include "player/hair_renderer.h"

#include "engine/physics/layers.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/transform.h"

ENGINE_DEFINE_COMPONENT(HairRenderer, "HairRenderer")
void HairRenderer::Reflect(engine::TypeBuilder<HairRenderer>& type) {
    type.fields.add("m_lineRenderer", &HairRenderer::m_lineRenderer);
    type.fields.add("LayerName", &HairRenderer::LayerName);
    type.fields.add("LayerInt", &HairRenderer::LayerInt);
    type.fields.add("m_hairJoints", &HairRenderer::m_hairJoints);
    type.methods.add("RefreshLayer", &HairRenderer::RefreshLayer);
}

// LayerInt does not follow LayerName by itself; after a change of name it is stale until this
// runs.
void HairRenderer::RefreshLayer() { LayerInt = engine::Layers::NameToLayer(LayerName); }

void HairRenderer::OnFixedUpdate() {
    engine::LineRenderer* line = m_lineRenderer.get();
    if (!line) return;
    const auto count = static_cast<int>(m_hairJoints.size());
    // Set on every step so that the line follows changes in the list's length. With five joints
    // and the third destroyed, the count stays 5 and index 2 is skipped.
    line->SetPositionCount(count);
    for (int i = 0; i < count; ++i) {
        // A joint destroyed under the hair keeps its last point rather than jumping to the origin.
        if (const engine::Transform* joint = m_hairJoints[static_cast<std::size_t>(i)].get())
            line->SetPosition(i, joint->position());
    }
}
