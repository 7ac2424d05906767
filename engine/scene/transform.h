#pragma once
// Transform: placement of a scene object (local position, rotation, scale relative to its
// parent), its parent and ordered children. Every scene object has exactly one, created with it.
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class Behaviour;

class Transform final : public Component {
    ENGINE_COMPONENT(Transform, Component)

public:
    Vector3 localPosition() const { return m_localPosition; }
    Quaternion localRotation() const { return m_localRotation; }
    Vector3 localScale() const { return m_localScale; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion r);
    void SetLocalScale(Vector3 s);

    // World placement, kept until this transform or an ancestor changes (see Touch), so that
    // reading what stands still costs no walk up the parents.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(Vector3 world);
    void SetRotation(Quaternion world);
    void SetPositionAndRotation(Vector3 world, Quaternion rotation);

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    // Turns so that forward points at the world point, with `worldUp` as up.
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::Up());
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const;

    // Hierarchy. Re-parenting keeps the world placement when `worldPositionStays`, else the
    // local values. A null parent makes the object a root of its scene.
    Transform* parent() const { return m_parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    std::span<Transform* const> children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    // A direct child by name, or a path of names separated by '/'; null when none.
    Transform* Find(std::string_view path) const;

    // Grows whenever this transform's world placement may have changed (its own values or an
    // ancestor's); caches of world shapes compare it.
    std::uint32_t changeVersion() const { return m_version; }

    // A watched transform joins the world's list of moved transforms the first time it moves
    // after the list was drained, so that a system caching world shapes (physics) refreshes
    // only what moved. Watches are counted; every Watch needs its Unwatch.
    void Watch() { ++m_watchers; }
    void Unwatch() { --m_watchers; }
    bool watched() const { return m_watchers > 0; }

    // A sleeper (an animator resting far from the camera) is told when its transform moves, so
    // that it measures its distance again: the world lists the transform for the sleepers' system.
    void AddSleeper() { ++m_sleepers; }
    void RemoveSleeper() { --m_sleepers; }

    // A far sleeper (a piece resting far from the camera) watches this transform without a list:
    // a move of it, or its object's activation changing, counts in World::farMoves(), so that
    // the sleepers' systems look at their sleepers again only when something they watch changed.
    void AddFarSleeper() { ++m_farSleepers; }
    void RemoveFarSleeper() { --m_farSleepers; }
    bool farWatched() const { return m_farSleepers > 0; }

    // A behaviour resting until this transform changes (see World::Rest) is roused at once when
    // it moves (or an ancestor does) or its object's activation changes, and then no longer
    // watches. One at a time: false when another live one watches already.
    bool SetRouser(Behaviour& p_sleeper);
    void ClearRouser(const Behaviour& p_sleeper);

    // For code that wrote the registered fields (localPosition, ...) directly, as a scene file
    // does: drops the cached world placement and counts as a move.
    void FieldsWritten() { Touch(); }

private:
    friend class SceneObject;
    friend class World;
    void Touch();
    void RouseWatcher();

    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale{1, 1, 1};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    std::uint32_t m_version = 1;
    int m_watchers = 0;
    int m_sleepers = 0;
    int m_farSleepers = 0;
    bool m_queuedMove = false;
    Ref<Behaviour> m_rouser;
    // World placement cached by the readers; cleared by Touch.
    mutable bool m_hasPosition = false;
    mutable bool m_hasRotation = false;
    mutable bool m_hasScale = false;
    mutable Vector3 m_position;
    mutable Quaternion m_rotation;
    mutable Vector3 m_lossyScale;
};

}  // namespace engine
