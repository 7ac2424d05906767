#pragma once
// RectTransform: where a UI object sits inside its parent's rect. It lives next to the object's
// Transform and owns that Transform's local x and y, so that UI hierarchies are placed, rotated
// and scaled by ordinary transforms. Under a screen canvas, world space is screen pixels with
// the origin at the lower-left corner (see Canvas).
//
// Layout, in the parent rect's space (the parent's pivot at the origin):
//   anchor box = from  parentRect.min + parentRect.size * anchorMin
//                to    parentRect.min + parentRect.size * anchorMax
//   size       = anchor box size + sizeDelta
//   reference  = the point of the anchor box at the fraction `pivot` (simply the anchor point
//                when anchorMin == anchorMax)
//   local x, y = reference + anchoredPosition: anchoredPosition is the pivot's offset from the
//                anchor reference point
//   rect()     = (-pivot * size, size), relative to the pivot
// A RectTransform whose parent has none lays out in an empty rect at the parent's origin: its
// size is sizeDelta and its local position is anchoredPosition. A root canvas's rect is set
// from the screen.
//
// Keeping the Transform in step:
// - The setters apply at once, to this object and to the UI objects below it.
// - Writing the Transform's local position directly moves the pivot; the next read adopts the
//   new place as anchoredPosition. The local z always stays the Transform's.
// - Re-parenting that keeps local values keeps anchoredPosition and sizeDelta, so the layout
//   follows the new parent; keeping the world placement keeps where the pivot is.
// - Values written as fields (scene files, Instantiate) are applied on the first read: until a
//   RectTransform has been read once, its anchoredPosition, not the Transform, says where the
//   object is.
// Every read (anchoredPosition(), rect(), corners) first brings this object and its UI
// ancestors up to date; UpdateLayout() does so for a whole tree.
#include <array>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class RectTransform final : public Component {
    ENGINE_COMPONENT(RectTransform, Component)

public:
    Vector2 anchorMin() const { return Current().m_anchorMin; }
    Vector2 anchorMax() const { return Current().m_anchorMax; }
    Vector2 pivot() const { return Current().m_pivot; }
    Vector2 anchoredPosition() const { return Current().m_anchoredPosition; }
    Vector2 sizeDelta() const { return Current().m_sizeDelta; }
    void SetAnchorMin(Vector2 anchor);
    void SetAnchorMax(Vector2 anchor);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 pivot);
    void SetAnchoredPosition(Vector2 position);
    void SetSizeDelta(Vector2 sizeDelta);

    // The rect in this object's local space, relative to the pivot.
    Rect rect() const { return Current().m_rect; }
    // Corners in the order lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // Whether a screen point (pixels, lower-left origin) falls inside the rect; for objects of a
    // screen canvas, whose world space is the screen's. Min edges count as inside, max edges not.
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // Brings this rect (with its UI ancestors) and every UI object below it up to date.
    void UpdateLayout();

private:
    friend class Canvas;
    friend Bounds CalculateRelativeRectTransformBounds(const Transform& root, const Transform& child);
    const RectTransform& Current() const;
    RectTransform* ParentRect() const;
    void UpdateWithAncestors();
    // Assumes the parent rect is current.
    void Refresh(const RectTransform* parentRect);
    void RefreshBelow(const Transform& t);
    Rect ParentBox() const;
    Vector2 Reference(const Rect& parentBox) const;
    void Apply(const Rect& parentBox);
    void Changed(bool rectChanged);

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_anchoredPosition;
    Vector2 m_sizeDelta{100, 100};

    // What the last refresh wrote, to notice direct writes to the Transform and re-parenting.
    Rect m_rect{-50, -50, 100, 100};
    Vector3 m_appliedLocal;
    Vector2 m_appliedReference;
    Ref<Transform> m_appliedParent;
    bool m_applied = false;
};

// Axis-aligned bounds of the child's rect (its four world corners) in root's local space. A
// child without a RectTransform gives zero-size bounds at its position.
Bounds CalculateRelativeRectTransformBounds(const Transform& root, const Transform& child);

}  // namespace engine
