#pragma once
// Physics: queries on the current world's colliders (World::Current()).
//
//   - Results hold the colliders that touch the query shape (surfaces that just meet count),
//     in ascending Collider::serial(), so the same scene answers in the same order every run.
//   - Only registered colliders are found (active and enabled). A query first brings every
//     collider's shape up to date with its transform, so moves made since the last fixed step
//     are seen; that costs a read of every collider (a few ns each). With
//     SetAutoSyncTransforms(false) queries skip it and see the scene as of the last fixed step
//     or SyncTransforms() (new colliders and changed settings still count at once).
//   - Triggers are found too unless `triggers` or SetQueriesHitTriggers says otherwise.
//   - The span overloads return a buffer the world reuses: valid until the next query on the
//     same world. Hold Ref<Collider> for anything kept past that, or if the loop over the
//     result may destroy colliders. The vector overloads fill (after clearing) the caller's
//     vector and return the count. Neither allocates once the buffers have grown.
//   - OverlapBox half extents count by their size: a negative half extent spans the same
//     stretch as its absolute value, around the same centre. The whip's box, computed from a
//     tip below the box's base height or behind the player, thus still covers the region
//     between the player and the tip (mirrored), rather than nothing.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider;

class Physics {
public:
    Physics() = delete;

    static std::span<Collider* const> OverlapBox(
        Vector3 p_center, Vector3 p_halfExtents, Quaternion p_orientation = Quaternion::Identity(),
        LayerMask p_mask = kAllLayers, QueryTriggerInteraction p_triggers = QueryTriggerInteraction::UseGlobal);
    static std::size_t OverlapBox(Vector3 p_center, Vector3 p_halfExtents, Quaternion p_orientation,
                                  std::vector<Collider*>& r_results, LayerMask p_mask = kAllLayers,
                                  QueryTriggerInteraction p_triggers = QueryTriggerInteraction::UseGlobal);
    // A negative radius counts by its size.
    static std::span<Collider* const> OverlapSphere(
        Vector3 p_center, float p_radius, LayerMask p_mask = kAllLayers,
        QueryTriggerInteraction p_triggers = QueryTriggerInteraction::UseGlobal);
    static std::size_t OverlapSphere(Vector3 p_center, float p_radius, std::vector<Collider*>& r_results,
                                     LayerMask p_mask = kAllLayers,
                                     QueryTriggerInteraction p_triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest collider the ray enters within maxDistance (ties: the lower serial). A ray
    // that starts inside a collider does not hit that one. By default every layer but
    // "Ignore Raycast". False (r_hit untouched) for no hit or a zero direction.
    static bool Raycast(Vector3 p_origin, Vector3 p_direction, RaycastHit& r_hit, float p_maxDistance = Mathf::Infinity,
                        LayerMask p_mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction p_triggers = QueryTriggerInteraction::UseGlobal);

    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool p_hit);
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool p_sync);
    static void SyncTransforms();
};

}  // namespace engine
