/*
 * Static front for game code that has no world at hand: each call fetches the current world's
 * PhysicsWorld and forwards its arguments unchanged. No state is held here, so settings and result
 * buffers belong to that PhysicsWorld.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

namespace engine {
namespace {
// Fetched on each call rather than cached, so a change of current world counts from the next
// query.
PhysicsWorld& Current() { return World::Current().GetSystem<PhysicsWorld>(); }
}  // namespace

std::span<Collider* const> Physics::OverlapBox(Vector3 p_center, Vector3 p_halfExtents, Quaternion p_orientation,
                                               LayerMask p_mask, QueryTriggerInteraction p_triggers) {
    return Current().OverlapBox(p_center, p_halfExtents, p_orientation, p_mask, p_triggers);
}

// Fills the caller's own vector, which suits a loop over results that makes further queries: those
// would reuse the buffer behind a span.
std::size_t Physics::OverlapBox(Vector3 p_center, Vector3 p_halfExtents, Quaternion p_orientation,
                                std::vector<Collider*>& r_results, LayerMask p_mask,
                                QueryTriggerInteraction p_triggers) {
    return Current().OverlapBox(p_center, p_halfExtents, p_orientation, r_results, p_mask, p_triggers);
}

std::span<Collider* const> Physics::OverlapSphere(Vector3 p_center, float p_radius, LayerMask p_mask,
                                                  QueryTriggerInteraction p_triggers) {
    return Current().OverlapSphere(p_center, p_radius, p_mask, p_triggers);
}

std::size_t Physics::OverlapSphere(Vector3 p_center, float p_radius, std::vector<Collider*>& r_results,
                                   LayerMask p_mask, QueryTriggerInteraction p_triggers) {
    return Current().OverlapSphere(p_center, p_radius, r_results, p_mask, p_triggers);
}

// A call that leaves out the mask skips layer 2 here, while the overlap queries default to all
// layers.
bool Physics::Raycast(Vector3 p_origin, Vector3 p_direction, RaycastHit& r_hit, float p_maxDistance, LayerMask p_mask,
                      QueryTriggerInteraction p_triggers) {
    return Current().Raycast(p_origin, p_direction, r_hit, p_maxDistance, p_mask, p_triggers);
}

// These switches act on the current world's PhysicsWorld, so make the intended world current
// before setting them.
bool Physics::queriesHitTriggers() { return Current().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool p_hit) { Current().SetQueriesHitTriggers(p_hit); }
bool Physics::autoSyncTransforms() { return Current().autoSyncTransforms(); }
void Physics::SetAutoSyncTransforms(bool p_sync) { Current().SetAutoSyncTransforms(p_sync); }
void Physics::SyncTransforms() { Current().SyncTransforms(); }

}  // namespace engine
