#include "engine/ui/world_label.h"

#include <bit>
#include <cstdint>

#include "engine/render/camera.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/world_label_system.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(WorldLabel, "engine.WorldLabel")
void WorldLabel::Reflect(TypeBuilder<WorldLabel>& type) {
    type.fields.add("target", &WorldLabel::target);
    type.fields.add("offset", &WorldLabel::offset);
    type.fields.add("maxDistance", &WorldLabel::maxDistance);
}

void WorldLabel::Put(Vector3 p_world) {
    Transform& self = transform();
    auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
    if (m_putVersion == self.changeVersion() && same(m_put.x, p_world.x) && same(m_put.y, p_world.y) &&
        same(m_put.z, p_world.z))
        return;
    self.SetPosition(p_world);
    m_put = p_world;
    m_putVersion = self.changeVersion();
}

void WorldLabel::Place() {
    Transform& self = transform();
    const Transform* point = target.get();
    const Camera* camera = Camera::main(world());
    const float z = self.position().z;
    if (!point || !camera) {
        Put({kOffScreen, kOffScreen, z});
        return;
    }
    const Vector3 at = point->position() + offset;
    // The distance first: a label too far needs no projection (most of a long level's are).
    const bool tooFar = maxDistance > 0.0f && (at - camera->transform().position()).magnitude() > maxDistance;
    if (tooFar) {
        Put({kOffScreen, kOffScreen, z});
        return;
    }
    const Vector3 screen = camera->WorldToScreenPoint(at);
    if (!(screen.z > camera->nearClip)) {
        Put({kOffScreen, kOffScreen, z});
        return;
    }
    Put({screen.x, screen.y, z});
}

void WorldLabel::OnActivate() { world().GetSystem<WorldLabelSystem>().Add(*this); }

void WorldLabel::OnDeactivate() { world().GetSystem<WorldLabelSystem>().Remove(*this); }

}  // namespace engine
