/*
 * Turns local position, rotation and scale into world placement, and searches and orders the tree
 * of transforms. Local setters end in Touch, which drops the cached world values of the whole
 * subtree and tells whoever watches. World setters convert through the parent and then call the
 * local ones, so they notify by the same path. Readers refill the caches on demand, so a local
 * value or parent changed without a Touch would leave them stale.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

namespace engine {

// The walk down must not stop at a transform whose own caches are empty: a child's position comes
// from the parent's TransformPoint, which fills no cache in the parent, so the child may still
// hold an old value. m_queuedMove keeps a watched transform from being listed again while it is
// queued.
void Transform::Touch() {
    ++m_version;
    m_hasPosition = m_hasRotation = m_hasScale = false;
    if (m_watchers > 0 && !m_queuedMove) {
        m_queuedMove = true;
        sceneObject().world().NoteMoved(*this);
    }
    if (m_sleepers > 0) sceneObject().world().NoteSleeperMoved(*this);
    if (m_farSleepers > 0) sceneObject().world().NoteFarMove();
    if (m_rouser != Ref<Behaviour>()) RouseWatcher();  // set, live or not: no lookup on every move
    for (Transform* child : m_children) child->Touch();
}

// A watcher that no longer exists reads as null and gives up its place; setting the same one again
// succeeds.
bool Transform::SetRouser(Behaviour& p_sleeper) {
    if (const Behaviour* other = m_rouser.get(); other && other != &p_sleeper) return false;
    m_rouser = &p_sleeper;
    return true;
}

void Transform::ClearRouser(const Behaviour& p_sleeper) {
    if (m_rouser.get() == &p_sleeper) m_rouser.Reset();
}

void Transform::RouseWatcher() {
    Behaviour* sleeper = m_rouser.get();
    // Emptied before Rouse, so that a watch set anew during that call is not wiped.
    m_rouser.Reset();
    if (sleeper) sceneObject().world().Rouse(*sleeper);
}

void Transform::SetLocalPosition(Vector3 p) {
    m_localPosition = p;
    Touch();
}
void Transform::SetLocalRotation(Quaternion r) {
    m_localRotation = r;
    Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    m_localScale = s;
    Touch();
}

Matrix4x4 Transform::localToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    return m_parent ? m_parent->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

// The cached values are computed exactly as an uncached read would, so caching changes no bit.
Vector3 Transform::position() const {
    if (!m_hasPosition) {
        m_position = m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
        m_hasPosition = true;
    }
    return m_position;
}

Quaternion Transform::rotation() const {
    if (!m_hasRotation) {
        m_rotation = m_parent ? m_parent->rotation() * m_localRotation : m_localRotation;
        m_hasRotation = true;
    }
    return m_rotation;
}

// Multiplies axis by axis and ignores rotation: a parent's (2, 1, 1) with a local (1, 3, 1) gives
// (2, 3, 1), even when the child is turned.
Vector3 Transform::lossyScale() const {
    if (!m_hasScale) {
        m_lossyScale = m_parent ? Vector3::Scale(m_parent->lossyScale(), m_localScale) : m_localScale;
        m_hasScale = true;
    }
    return m_lossyScale;
}

// Applies scale, rotation and offset, then the parent. Unrotated at (5, 0, 0) with scale 2, the
// local point (1, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 p = m_localPosition + m_localRotation * Vector3::Scale(m_localScale, local);
    return m_parent ? m_parent->TransformPoint(p) : p;
}

// Undoes TransformPoint from the outermost parent inwards, with offset, rotation and scale in
// reverse order: x = 7 less 5 is 2, and over scale 2 is 1. An axis scaled to zero cannot be undone
// and yields 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 inParent = m_parent ? m_parent->InverseTransformPoint(world) : world;
    const Vector3 unrotated = Quaternion::Inverse(m_localRotation) * (inParent - m_localPosition);
    auto safeDiv = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    return {safeDiv(unrotated.x, m_localScale.x), safeDiv(unrotated.y, m_localScale.y),
            safeDiv(unrotated.z, m_localScale.z)};
}

Vector3 Transform::InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quaternion world) {
    SetLocalRotation(m_parent ? Quaternion::Inverse(m_parent->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(Vector3 world, Quaternion rot) {
    SetPosition(world);
    SetRotation(rot);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 dir = worldPoint - position();
    if (dir.sqrMagnitude() <= 0.0f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

// A root's place comes from its scene's list; 0 also stands for an object with no scene or one not
// found among the roots.
int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (m_parent) {
        list = &m_parent->m_children;
    } else if (Scene* scene = sceneObject().scene()) {
        const auto& roots = scene->roots();
        auto it = std::find(roots.begin(), roots.end(), &sceneObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return static_cast<int>(it - list->begin());
}

namespace {
// The index counts places after the item is taken out: in A, B, C, moving A to 1 gives B, A, C. It
// is clamped to the list, which is how SetAsLastSibling reaches the end.
template <class T>
void MoveInList(std::vector<T*>& list, T* item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    const auto at = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + at, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    if (m_parent) {
        MoveInList(m_parent->m_children, this, index);
    } else if (Scene* scene = sceneObject().scene()) {
        MoveInList(scene->m_roots, &sceneObject(), index);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &ancestor) return true;
    return false;
}

// Takes the first child that bears each name and does not go back to try a namesake. Empty parts
// are skipped, so "Arm//Hand" equals "Arm/Hand"; a path without names never leaves this transform
// and gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* child : current->m_children)
            if (child->sceneObject().name() == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    sceneObject().world().Attach(sceneObject(), parent, worldPositionStays);
}

}  // namespace engine
