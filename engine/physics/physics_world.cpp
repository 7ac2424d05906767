/*
 * Gives each registered collider a slot with a cached world shape, and uses those shapes to find
 * trigger pairs, overlaps and ray hits. Registration, new settings, moves and bodies that come or
 * go only mark slots dirty. ApplyChanges refreshes the marked slots and their boxes in the sweep
 * axis, so it has to run before cached shapes are read: trigger passes reach it through
 * SyncTransforms, queries through SyncForQuery. Both then take candidates from the sweep axis,
 * test the exact shapes and order the outcome by serial, which keeps it independent of slots and
 * sweep order.
 */
#include "engine/physics/physics_world.h"

#include "engine/scene/world.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/services/log.h"

namespace engine {
namespace {

// If an object has several bodies, the first active and enabled one in component order stands for
// it, so its colliders share one pointer in the same-body test of DetectTriggers.
Rigidbody* FirstActiveBody(const SceneObject& p_object) {
    for (Component* c : p_object.components())
        if (auto* body = ComponentCast<Rigidbody>(c); body && body->isActiveAndEnabled()) return body;
    return nullptr;
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
    // Room for a busy level, so that steps and queries do not grow buffers while playing.
    m_dirty.reserve(1024);
    m_contacts.reserve(256);
    m_found.reserve(256);
    m_begins.reserve(64);
    m_hits.reserve(256);
    m_results.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // The world frees its objects before its systems; this only matters for stray colliders.
    for (Entry& e : m_entries)
        if (e.collider) e.collider->m_physics = nullptr;
}

void PhysicsWorld::OnFixedStep(World&) { DetectTriggers(); }

// ---- Registration -----------------------------------------------------------------------

void PhysicsWorld::Register(Collider& p_collider) {
    // A collider that already belongs to a physics world is left as it is, so it cannot hold two
    // slots.
    if (p_collider.m_physics) return;
    std::uint32_t slot;
    // Freed slots are taken first, which keeps the numbers dense for the sweep axis. A new slot
    // grows all three arrays together, because one index serves them all.
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m_entries.size());
        m_entries.emplace_back();
        m_transforms.push_back(nullptr);
        m_versions.push_back(0);
    }
    // Zero means no serial yet. Unregister leaves the serial alone, so a collider that comes back
    // may get another slot but keeps its rank in contacts and query results.
    if (p_collider.m_serial == 0) p_collider.m_serial = m_nextSerial++;
    m_world = &p_collider.world();
    p_collider.m_physics = this;
    p_collider.m_slot = slot;
    Entry& e = m_entries[slot];
    e = Entry{};
    e.collider = &p_collider;
    e.serial = p_collider.m_serial;
    m_transforms[slot] = &p_collider.transform();
    m_versions[slot] = p_collider.transform().changeVersion();
    p_collider.transform().Watch();
    ++m_count;
    // No shape is made here; the sweep axis first hears of the slot when ApplyChanges runs.
    MarkDirty(slot);
}

void PhysicsWorld::Unregister(Collider& p_collider) {
    if (p_collider.m_physics != this) return;
    const std::uint32_t slot = p_collider.m_slot;
    Entry& e = m_entries[slot];
    m_sweep.Remove(slot);
    // Removal swaps the last element in, and the moved slot must learn its new index. With
    // m_bodyColliders {4, 9, 6}, removing slot 9 at index 1 gives {4, 6}, and entry 6 gets
    // bodyListIndex 1. If the removed slot was last, nothing moved and the size test skips the
    // update.
    if (e.bodyListIndex >= 0) {
        const auto at = static_cast<std::size_t>(e.bodyListIndex);
        m_bodyColliders[at] = m_bodyColliders.back();
        m_bodyColliders.pop_back();
        if (at < m_bodyColliders.size()) m_entries[m_bodyColliders[at]].bodyListIndex = static_cast<std::int32_t>(at);
    }
    // Its contacts end now, so that enabling it again while it overlaps is a new begin.
    std::erase_if(m_contacts, [slot](const Contact& c) { return c.slotA == slot || c.slotB == slot; });
    // This clears the dirty flag too, so a number still waiting in m_dirty is passed over unless
    // the slot is reused and marked again.
    e = Entry{};
    if (m_transforms[slot]) m_transforms[slot]->Unwatch();
    m_transforms[slot] = nullptr;
    m_freeSlots.push_back(slot);
    --m_count;
    p_collider.m_physics = nullptr;
}

void PhysicsWorld::MarkChanged(Collider& p_collider) {
    if (p_collider.m_physics == this) MarkDirty(p_collider.m_slot);
}

void PhysicsWorld::MarkDirty(std::uint32_t p_slot) {
    Entry& e = m_entries[p_slot];
    // The flag lets many changes between two syncs cost one refresh.
    if (e.dirty) return;
    e.dirty = true;
    m_dirty.push_back(p_slot);
}

void PhysicsWorld::RegisterBody(Rigidbody& p_body) {
    const Transform* t = &p_body.transform();
    // Sorted by address for the binary search in BodyOf. A second body on the same object adds an
    // equal pointer, and UnregisterBody erases just one of them, so the object stays listed while
    // the other body remains.
    m_bodyTransforms.insert(std::upper_bound(m_bodyTransforms.begin(), m_bodyTransforms.end(), t), t);
    MarkSubtreeChanged(*t);
}

void PhysicsWorld::UnregisterBody(Rigidbody& p_body) {
    const Transform* t = &p_body.transform();
    const auto it = std::lower_bound(m_bodyTransforms.begin(), m_bodyTransforms.end(), t);
    if (it == m_bodyTransforms.end() || *it != t) return;
    m_bodyTransforms.erase(it);
    MarkSubtreeChanged(*t);
}

void PhysicsWorld::MarkSubtreeChanged(const Transform& p_root) {
    // The colliders below a body that appeared or went away must look up their body again.
    for (Component* c : p_root.sceneObject().components())
        if (auto* collider = ComponentCast<Collider>(c)) MarkChanged(*collider);
    // Goes on below nested bodies as well. Their colliders may find the same body as before, which
    // costs a refresh but changes no result.
    for (Transform* child : p_root.children()) MarkSubtreeChanged(*child);
}

// ---- Shapes and bodies ------------------------------------------------------------------

Rigidbody* PhysicsWorld::FindBody(const Transform& p_transform) {
    // Being static, this has no registry to consult and looks through the components of each
    // object on the way up; the nearest body wins, the starting object included.
    for (const Transform* t = &p_transform; t; t = t->parent())
        if (Rigidbody* body = FirstActiveBody(t->sceneObject())) return body;
    return nullptr;
}

const Rigidbody* PhysicsWorld::BodyOf(const Transform& p_transform) const {
    // The registry holds exactly the objects with an active and enabled body, so most
    // ancestors are ruled out without looking at their components.
    if (m_bodyTransforms.empty()) return nullptr;
    // A listed object still has its components checked, and the climb goes on if none of its
    // bodies is active and enabled.
    for (const Transform* t = &p_transform; t; t = t->parent())
        if (std::binary_search(m_bodyTransforms.begin(), m_bodyTransforms.end(), t))
            if (const Rigidbody* body = FirstActiveBody(t->sceneObject())) return body;
    return nullptr;
}

// Needs an occupied slot, as the collider is used without a null test. The box is derived from the
// new shape, so the shape has to be set first.
void PhysicsWorld::Refresh(std::uint32_t p_slot) {
    Entry& e = m_entries[p_slot];
    const Collider& c = *e.collider;
    e.shape = c.worldShape();
    e.box = BoundsOf(e.shape);
    e.trigger = c.isTrigger();
    e.body = BodyOf(c.transform());
    m_versions[p_slot] = m_transforms[p_slot]->changeVersion();
    const bool listed = e.bodyListIndex >= 0;
    // Keeps m_bodyColliders equal to the slots with a body. Only gaining or losing a body touches
    // the list; changing from one body to another leaves the slot where it is.
    if (e.body && !listed) {
        e.bodyListIndex = static_cast<std::int32_t>(m_bodyColliders.size());
        m_bodyColliders.push_back(p_slot);
    } else if (!e.body && listed) {
        const auto at = static_cast<std::size_t>(e.bodyListIndex);
        m_bodyColliders[at] = m_bodyColliders.back();
        m_bodyColliders.pop_back();
        if (at < m_bodyColliders.size()) m_entries[m_bodyColliders[at]].bodyListIndex = static_cast<std::int32_t>(at);
        e.bodyListIndex = -1;
    }
    m_sweep.Update(p_slot, e.box);
}

// m_world is null until the first collider registers, and then there are no moves to collect. One
// transform may serve several colliders, so each of them is marked.
void PhysicsWorld::SyncTransforms() {
    // Only transforms that moved are looked at: every collider watches its own transform.
    if (World* world = m_world) {
        world->DrainMovedTransforms([this](Transform& t) {
            for (Component* c : t.sceneObject().components())
                if (auto* collider = ComponentCast<Collider>(c); collider && collider->m_physics == this)
                    MarkDirty(collider->m_slot);
        });
    }
    ApplyChanges();
}

void PhysicsWorld::SyncForQuery() {
    // The switch decides only whether moves are collected. Slots that are already dirty are
    // refreshed either way.
    if (m_autoSyncTransforms)
        SyncTransforms();
    else
        ApplyChanges();
}

void PhysicsWorld::ApplyChanges() {
    for (const std::uint32_t slot : m_dirty) {
        Entry& e = m_entries[slot];
        // A slot freed (and maybe reused) after it was marked is skipped or refreshed once.
        if (!e.dirty) continue;
        e.dirty = false;
        if (e.collider) Refresh(slot);
    }
    m_dirty.clear();
    // Commit comes once after the whole batch, so a merge in the sweep axis is paid for at most
    // once per sync.
    m_sweep.Commit();
}

// ---- Trigger contacts -------------------------------------------------------------------

void PhysicsWorld::DetectTriggers() {
    // A nested pass would clear and refill m_begins while the outer pass is still iterating over
    // it.
    if (m_delivering) {
        Log::Error("Trigger detection cannot run from inside OnTriggerEnter; the call is ignored");
        return;
    }
    // Moves are collected here even when autoSyncTransforms is off, as that setting concerns
    // queries alone.
    SyncTransforms();

    // Every counted pair has a side with a body, so pairs are looked for from those colliders.
    m_found.clear();
    for (const std::uint32_t a : m_bodyColliders) {
        const Entry& ea = m_entries[a];
        // The collider's own box is in the sweep axis too, hence the first test. The exact shape
        // test comes last, after the cheap comparisons have dropped what they can.
        m_sweep.Query(ea.box, [&](std::uint32_t b) {
            if (b == a) return;
            const Entry& eb = m_entries[b];
            if (!ea.trigger && !eb.trigger) return;
            if (eb.body == ea.body) return;                // one body's own colliders
            // If both sides carry bodies, the outer loop meets the pair twice. For serials 3 and 7
            // it is kept when a is 3 and dropped when a is 7. If b has no body, a is the only side
            // that can report it, whatever the serials.
            if (eb.body && eb.serial < ea.serial) return;  // found from b's side instead
            if (!ShapesOverlap(ea.shape, eb.shape)) return;
            const bool aFirst = ea.serial < eb.serial;
            // Serials 3 and 7 give the key (3 << 32) | 7 whichever side found the pair, so the
            // same pair matches across steps. The slots are put in the same order as the serials.
            const std::uint32_t lo = aFirst ? ea.serial : eb.serial, hi = aFirst ? eb.serial : ea.serial;
            m_found.push_back({(std::uint64_t{lo} << 32) | hi, aFirst ? a : b, aFirst ? b : a});
        });
    }
    std::sort(m_found.begin(), m_found.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });

    // Begins: in this pass's list and not in the last one (both sorted by key).
    m_begins.clear();
    // A merge walk in which old never steps back. With last keys {5, 9} and new keys {5, 7, 9}, 5
    // and 9 match and only 7 begins.
    std::size_t old = 0;
    for (const Contact& c : m_found) {
        while (old < m_contacts.size() && m_contacts[old].key < c.key) ++old;
        if (old < m_contacts.size() && m_contacts[old].key == c.key) continue;
        m_begins.emplace_back(m_entries[c.slotA].collider, m_entries[c.slotB].collider);
    }
    // The new list has to be in place before delivery: a callback that disables a collider reaches
    // Unregister, which must erase that collider's contacts from this list and not from the
    // outdated one.
    m_contacts.swap(m_found);

    m_delivering = true;
    for (const auto& [a, b] : m_begins) {
        Deliver(a, b);
        Deliver(b, a);
    }
    m_delivering = false;
    m_begins.clear();
}

void PhysicsWorld::Deliver(const Ref<Collider>& p_self, const Ref<Collider>& p_other) {
    Collider* self = p_self.get();
    if (!self) return;
    // Held as a Ref of its own, so each round can tell whether the object still exists before
    // asking for its components.
    const Ref<SceneObject> object(&self->sceneObject());
    for (std::size_t i = 0;; ++i) {
        // Re-checked before every call: the last one may have changed anything.
        SceneObject* o = object.get();
        Collider* s = p_self.get();
        Collider* other = p_other.get();
        if (!o || !s || !other || s->m_physics != this || other->m_physics != this) return;
        // Fetched anew each round, since the callback just made may have added or removed
        // components; the index is then checked against the current size.
        const auto components = o->components();
        if (i >= components.size()) return;
        if (auto* b = ComponentCast<Behaviour>(components[i]); b && b->isActiveAndEnabled()) b->OnTriggerEnter(*other);
    }
}

// ---- Queries ----------------------------------------------------------------------------

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction p_triggers) const {
    switch (p_triggers) {
        case QueryTriggerInteraction::Ignore: return false;
        case QueryTriggerInteraction::Collide: return true;
        case QueryTriggerInteraction::UseGlobal: break;
    }
    return m_queriesHitTriggers;
}

// The hits go through m_hits with their serials because the sweep axis visits boxes in no set
// order. Each collider has one box there, so it appears at most once in the result. r_results is
// emptied even when nothing is found.
void PhysicsWorld::Overlap(const WorldShape& p_shape, LayerMask p_mask, QueryTriggerInteraction p_triggers,
                           std::vector<Collider*>& r_results) {
    SyncForQuery();
    const bool triggers = HitsTriggers(p_triggers);
    m_hits.clear();
    m_sweep.Query(BoundsOf(p_shape), [&](std::uint32_t slot) {
        const Entry& e = m_entries[slot];
        if (e.trigger && !triggers) return;
        if (!Layers::InMask(e.collider->sceneObject().layer(), p_mask)) return;
        if (!ShapesOverlap(p_shape, e.shape)) return;
        m_hits.emplace_back(e.serial, e.collider);
    });
    std::sort(m_hits.begin(), m_hits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    r_results.clear();
    for (const auto& hit : m_hits) r_results.push_back(hit.second);
}

std::span<Collider* const> PhysicsWorld::OverlapBox(Vector3 p_center, Vector3 p_halfExtents, Quaternion p_orientation,
                                                    LayerMask p_mask, QueryTriggerInteraction p_triggers) {
    // The returned span views m_results, which the next span-returning overlap query overwrites.
    // The overloads that take a vector fill the caller's buffer and leave earlier spans intact.
    Overlap(WorldShape::Box(p_center, p_halfExtents, p_orientation), p_mask, p_triggers, m_results);
    return m_results;
}

std::size_t PhysicsWorld::OverlapBox(Vector3 p_center, Vector3 p_halfExtents, Quaternion p_orientation,
                                     std::vector<Collider*>& r_results, LayerMask p_mask,
                                     QueryTriggerInteraction p_triggers) {
    Overlap(WorldShape::Box(p_center, p_halfExtents, p_orientation), p_mask, p_triggers, r_results);
    return r_results.size();
}

std::span<Collider* const> PhysicsWorld::OverlapSphere(Vector3 p_center, float p_radius, LayerMask p_mask,
                                                       QueryTriggerInteraction p_triggers) {
    Overlap(WorldShape::Sphere(p_center, p_radius), p_mask, p_triggers, m_results);
    return m_results;
}

std::size_t PhysicsWorld::OverlapSphere(Vector3 p_center, float p_radius, std::vector<Collider*>& r_results,
                                        LayerMask p_mask, QueryTriggerInteraction p_triggers) {
    Overlap(WorldShape::Sphere(p_center, p_radius), p_mask, p_triggers, r_results);
    return r_results.size();
}

bool PhysicsWorld::Raycast(Vector3 p_origin, Vector3 p_direction, RaycastHit& r_hit, float p_maxDistance,
                           LayerMask p_mask, QueryTriggerInteraction p_triggers) {
    const Vector3 dir = p_direction.normalized();
    // The negated comparison turns away NaN as well as negative distances, while zero and infinity
    // pass.
    if (dir == Vector3::Zero() || !(p_maxDistance >= 0.0f)) return false;
    SyncForQuery();
    const bool triggers = HitsTriggers(p_triggers);
    // The box around the whole ray selects the candidates. From (0, 1, 0) along +z for 10 units it
    // spans z 0 to 10 and stays flat in x and y.
    Aabb reach{p_origin, p_origin};
    for (int i = 0; i < 3; ++i) {
        if (dir[i] == 0.0f) continue;  // keeps 0 * infinity out of the box
        const float end = p_origin[i] + dir[i] * p_maxDistance;
        reach.min[i] = Mathf::Min(reach.min[i], end);
        reach.max[i] = Mathf::Max(reach.max[i], end);
    }
    bool found = false;
    std::uint32_t bestSerial = 0;
    m_sweep.Query(reach, [&](std::uint32_t slot) {
        const Entry& e = m_entries[slot];
        if (e.trigger && !triggers) return;
        if (!Layers::InMask(e.collider->sceneObject().layer(), p_mask)) return;
        // Kept local until the candidate has won, so r_hit is untouched by losing hits and keeps
        // its old contents when the ray finds nothing.
        float distance;
        Vector3 normal;
        if (!RaycastShape(e.shape, p_origin, dir, p_maxDistance, distance, normal)) return;
        // Nearest wins; an exact tie goes to the lower serial so the answer does not depend on
        // the broad phase's order.
        if (found && (distance > r_hit.distance || (distance == r_hit.distance && e.serial > bestSerial))) return;
        found = true;
        bestSerial = e.serial;
        r_hit = {e.collider, p_origin + dir * distance, normal, distance};
    });
    return found;
}

}  // namespace engine
