/*
 * Lists the shadow with its world's RenderSystem on activation and takes it off on deactivation,
 * and registers radius, opacity and lift as reflected fields under the names given here.
 */
#include "engine/render/blob_shadow.h"

#include "engine/render/render_system.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(BlobShadow, "engine.BlobShadow")
void BlobShadow::Reflect(TypeBuilder<BlobShadow>& type) {
    type.fields.add("radius", &BlobShadow::radius);
    type.fields.add("opacity", &BlobShadow::opacity);
    type.fields.add("lift", &BlobShadow::lift);
}

void BlobShadow::OnActivate() { world().GetSystem<RenderSystem>().Add(*this); }

void BlobShadow::OnDeactivate() { world().GetSystem<RenderSystem>().Remove(*this); }

}  // namespace engine
