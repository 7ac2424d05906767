/*
 * Moves a label to the screen point of its target. Place() checks target and camera, then
 * distance, then depth, and each outcome ends in Put(), which records the position and change
 * version it left behind. WorldLabelSystem uses those records to decide on sleep; activation
 * enters the label there and deactivation takes it out.
 */
#include "engine/ui/world_label.h"

#include <cstring>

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
    // Bit for bit: -0 and 0 give other local values.
    if (m_putVersion == self.changeVersion() && std::memcmp(&m_put, &p_world, sizeof(Vector3)) == 0) return;
    self.SetPosition(p_world);
    m_put = p_world;
    // Read after SetPosition, so that the label's own move does not count as a change from
    // outside.
    m_putVersion = self.changeVersion();
}

WorldLabel::Placement WorldLabel::Place(const Camera* p_camera) {
    Transform& self = transform();
    const Transform* point = target.get();
    const float z = self.position().z;
    if (!point || !p_camera) {
        Put({kOffScreen, kOffScreen, z});
        return Placement::OffScreen;
    }
    // Keeps the version from the previous placement: two equal ones tell TrySleep that the target
    // stood still in between.
    m_lastTargetVersion = m_targetVersion;
    m_targetVersion = point->changeVersion();
    m_at = point->position() + offset;
    // The distance first: a label too far needs no projection (most of a long level's are).
    const bool tooFar = maxDistance > 0.0f && (m_at - p_camera->transform().position()).magnitude() > maxDistance;
    if (tooFar) {
        Put({kOffScreen, kOffScreen, z});
        return Placement::TooFar;
    }
    const Vector3 screen = p_camera->WorldToScreenPoint(m_at);
    // Written as a negation so that a NaN depth also ends off the screen.
    if (!(screen.z > p_camera->nearClip)) {
        Put({kOffScreen, kOffScreen, z});
        return Placement::OffScreen;
    }
    Put({screen.x, screen.y, z});
    return Placement::OnScreen;
}

void WorldLabel::OnActivate() { world().GetSystem<WorldLabelSystem>().Add(*this); }

void WorldLabel::OnDeactivate() { world().GetSystem<WorldLabelSystem>().Remove(*this); }

}  // namespace engine
