#pragma once
// PhysicsWorld: the colliders of one world, their trigger contacts and the queries on them.
// Obtained with world.GetSystem<PhysicsWorld>(); game code usually goes through Physics.
//
// Trigger contacts, at every fixed step (after OnFixedUpdate):
//   - Two colliders touch when their world shapes overlap; surfaces that just meet count.
//   - A pair counts when at least one is a trigger and at least one carries a body
//     (Collider::attachedRigidbody); two colliders under the same body never count.
//   - A pair that touches now and did not at the previous step begins: every active and enabled
//     behaviour on each collider's scene object gets OnTriggerEnter(the other collider); the
//     body's object, when it is another one, is not told. Layers play no part in contacts.
//   - Disabled and inactive colliders take part in nothing and lose their contacts, so one
//     enabled again while it overlaps begins anew. No exit events are sent.
//   - Order: the touching pairs are kept as one list sorted by (lower serial, higher serial) of
//     the two colliders, compared with the previous step's list; begins are delivered in that
//     order, and for each pair the lower serial's object first. Serials are given at a
//     collider's first registration, so the order repeats run after run.
//   - Events are collected first and delivered after; before each call both colliders are
//     checked to be alive and registered, so a callback may disable, destroy or move colliders.
//
// Cost: every step reads each collider's Transform::changeVersion() and reshapes only those that
// changed; pairs are found from the colliders that carry a body (every counted pair has one),
// each looking up the stretch of runway its box covers (see SweepAxis). No allocation in the
// steady state: buffers are reserved and reused.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/sweep_axis.h"
#include "engine/physics/world_shape.h"
#include "engine/scene/ref.h"
#include "engine/scene/world_system.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

class PhysicsWorld final : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnFixedStep(World& p_world) override;

    // ---- Trigger contacts ---------------------------------------------------------------
    // One pass of trigger detection and delivery, as a fixed step runs it. Refused (with a
    // logged error) from inside an OnTriggerEnter.
    void DetectTriggers();
    // Pairs touching at the last pass.
    std::size_t contactCount() const { return m_contacts.size(); }

    // ---- Queries (see Physics for the contract) -----------------------------------------
    std::span<Collider* const> OverlapBox(Vector3 p_center, Vector3 p_halfExtents, Quaternion p_orientation,
                                          LayerMask p_mask = kAllLayers,
                                          QueryTriggerInteraction p_triggers = QueryTriggerInteraction::UseGlobal);
    std::size_t OverlapBox(Vector3 p_center, Vector3 p_halfExtents, Quaternion p_orientation,
                           std::vector<Collider*>& r_results, LayerMask p_mask = kAllLayers,
                           QueryTriggerInteraction p_triggers = QueryTriggerInteraction::UseGlobal);
    std::span<Collider* const> OverlapSphere(Vector3 p_center, float p_radius, LayerMask p_mask = kAllLayers,
                                             QueryTriggerInteraction p_triggers = QueryTriggerInteraction::UseGlobal);
    std::size_t OverlapSphere(Vector3 p_center, float p_radius, std::vector<Collider*>& r_results,
                              LayerMask p_mask = kAllLayers,
                              QueryTriggerInteraction p_triggers = QueryTriggerInteraction::UseGlobal);
    bool Raycast(Vector3 p_origin, Vector3 p_direction, RaycastHit& r_hit, float p_maxDistance,
                 LayerMask p_mask = kDefaultRaycastLayers,
                 QueryTriggerInteraction p_triggers = QueryTriggerInteraction::UseGlobal);

    bool queriesHitTriggers() const { return m_queriesHitTriggers; }
    void SetQueriesHitTriggers(bool p_hit) { m_queriesHitTriggers = p_hit; }

    // Brings cached shapes up to date with the transforms: one read of every collider's
    // Transform::changeVersion(), then a reshape of those that changed. Trigger passes do it.
    void SyncTransforms();
    // Whether queries sync first (the default), and so see moves made since the last step.
    // Off, a query sees colliders where they stood at the last pass or SyncTransforms(), plus
    // those registered or given new settings since, and costs only the stretch it looks at.
    bool autoSyncTransforms() const { return m_autoSyncTransforms; }
    void SetAutoSyncTransforms(bool p_sync) { m_autoSyncTransforms = p_sync; }
    std::size_t colliderCount() const { return m_count; }

    // The nearest active and enabled Rigidbody on the object of `t` or an ancestor.
    static Rigidbody* FindBody(const Transform& p_transform);

private:
    friend class Collider;
    friend class Rigidbody;

    struct Entry {
        Collider* collider = nullptr;     // null for a free slot
        const Rigidbody* body = nullptr;  // compared only, refreshed whenever a body changes
        WorldShape shape;
        Aabb box;
        std::uint32_t serial = 0;
        std::int32_t bodyListIndex = -1;
        bool trigger = false;
        bool dirty = false;
    };
    struct Contact {
        std::uint64_t key;  // lower serial << 32 | higher serial
        std::uint32_t slotA, slotB;
    };

    void Register(Collider& p_collider);
    void Unregister(Collider& p_collider);
    void MarkChanged(Collider& p_collider);
    void RegisterBody(Rigidbody& p_body);
    void UnregisterBody(Rigidbody& p_body);
    void MarkSubtreeChanged(const Transform& p_root);
    void MarkDirty(std::uint32_t p_slot);
    void Refresh(std::uint32_t p_slot);
    void ApplyChanges();
    void SyncForQuery();
    const Rigidbody* BodyOf(const Transform& p_transform) const;
    void Overlap(const WorldShape& p_shape, LayerMask p_mask, QueryTriggerInteraction p_triggers,
                 std::vector<Collider*>& r_results);
    bool HitsTriggers(QueryTriggerInteraction p_triggers) const;
    void Deliver(const Ref<Collider>& p_self, const Ref<Collider>& p_other);

    std::vector<Entry> m_entries;           // by slot
    std::vector<Transform*> m_transforms;   // by slot, each watched for moves; null when free
    std::vector<std::uint32_t> m_versions;  // by slot: the changeVersion the shape was made at
    std::vector<std::uint32_t> m_freeSlots;
    std::vector<std::uint32_t> m_dirty;
    std::vector<std::uint32_t> m_bodyColliders;      // slots whose collider carries a body
    std::vector<const Transform*> m_bodyTransforms;  // sorted, one per registered body
    SweepAxis m_sweep;
    std::size_t m_count = 0;
    World* m_world = nullptr;  // the world whose colliders registered
    std::uint32_t m_nextSerial = 1;

    std::vector<Contact> m_contacts;  // touching at the last pass, sorted by key
    std::vector<Contact> m_found;     // being found in this pass
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> m_begins;
    bool m_delivering = false;

    bool m_queriesHitTriggers = true;
    bool m_autoSyncTransforms = true;
    std::vector<std::pair<std::uint32_t, Collider*>> m_hits;  // query hits before sorting by serial
    std::vector<Collider*> m_results;                         // the last query's result
};

}  // namespace engine
