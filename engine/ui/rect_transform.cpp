/*
 * Computes each rect from its anchors, pivot and size, and keeps it in step with the object's
 * Transform in both directions. Refresh first takes over any move made through the Transform, then
 * Apply computes the rect and writes the local position back. Parents must be refreshed before
 * children, since a child reads its parent's stored rect. Reads and setters therefore update the
 * ancestors first, and RefreshBelow carries changes down.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(RectTransform, "engine.RectTransform")
void RectTransform::Reflect(TypeBuilder<RectTransform>& type) {
    type.fields.add("anchorMin", &RectTransform::m_anchorMin);
    type.fields.add("anchorMax", &RectTransform::m_anchorMax);
    type.fields.add("pivot", &RectTransform::m_pivot);
    type.fields.add("anchoredPosition", &RectTransform::m_anchoredPosition);
    type.fields.add("sizeDelta", &RectTransform::m_sizeDelta);
}

// Reading brings the layout up to date; the object itself is never const underneath.
const RectTransform& RectTransform::Current() const {
    const_cast<RectTransform*>(this)->UpdateWithAncestors();
    return *this;
}

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = transform().parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentBox() const {
    const RectTransform* parent = ParentRect();
    // Without a parent rect the box is empty, so the anchors have no effect on size and sizeDelta
    // alone gives it.
    return parent ? parent->m_rect : Rect{};
}

void RectTransform::UpdateWithAncestors() {
    RectTransform* parent = ParentRect();
    // Recurses first, so the topmost rect is refreshed before those below it. The chain ends at
    // the first parent without a RectTransform.
    if (parent) parent->UpdateWithAncestors();
    Refresh(parent);
}

void RectTransform::UpdateLayout() {
    UpdateWithAncestors();
    RefreshBelow(transform());
}

void RectTransform::RefreshBelow(const Transform& t) {
    const RectTransform* parentRect = t.GetComponent<RectTransform>();
    for (Transform* child : t.children()) {
        if (RectTransform* rt = child->GetComponent<RectTransform>()) rt->Refresh(parentRect);
        // Goes on through children that have no rect. Rects below such a child get a null parent
        // rect and lay out as if they were topmost.
        RefreshBelow(*child);
    }
}

Vector2 RectTransform::Reference(const Rect& parentBox) const {
    const Vector2 lo = parentBox.min() + Vector2::Scale(parentBox.size(), m_anchorMin);
    const Vector2 hi = parentBox.min() + Vector2::Scale(parentBox.size(), m_anchorMax);
    return lo + Vector2::Scale(hi - lo, m_pivot);
}

void RectTransform::Refresh(const RectTransform* parentRect) {
    const Transform& t = transform();
    const Rect parentBox = parentRect ? parentRect->m_rect : Rect{};
    const Vector3 local = t.localPosition();
    // Before the first Apply there is no recorded position to compare with, so the stored anchored
    // position wins over the Transform.
    if (m_applied && local != m_appliedLocal) {
        // Moved through the Transform, or re-parented keeping its world placement: the pivot
        // stays where the Transform now puts it.
        const Vector2 ref = m_appliedParent == t.parent() ? m_appliedReference : Reference(parentBox);
        // With a reference x of 50 and an anchored x of 10 the local x is 60; if the Transform is
        // moved to 75, the anchored x becomes 25.
        m_anchoredPosition = {local.x - ref.x, local.y - ref.y};
    }
    // Comes after the step above, so a topmost canvas is put back to the screen fit even if its
    // Transform was moved.
    if (!parentRect)
        if (const Canvas* canvas = GetComponent<Canvas>()) canvas->FitToScreen(*this);
    Apply(parentBox);
}

void RectTransform::Apply(const Rect& parentBox) {
    const Vector2 lo = parentBox.min() + Vector2::Scale(parentBox.size(), m_anchorMin);
    const Vector2 hi = parentBox.min() + Vector2::Scale(parentBox.size(), m_anchorMax);
    // In a parent 400 wide, anchors 0 and 1 with a sizeDelta of -20 give 380. With equal anchors
    // the span is zero and sizeDelta is the size.
    const Vector2 size = (hi - lo) + m_sizeDelta;
    // The rect is stored relative to its pivot: width 100 with pivot 0.25 runs from -25 to 75.
    m_rect = Rect(-Vector2::Scale(m_pivot, size), size);
    const Vector2 ref = lo + Vector2::Scale(hi - lo, m_pivot);

    Transform& t = transform();
    const Vector3 local = t.localPosition();
    // Layout sets x and y only; the Transform's own z is kept.
    const Vector3 wanted{ref.x + m_anchoredPosition.x, ref.y + m_anchoredPosition.y, local.z};
    if (wanted != local) t.SetLocalPosition(wanted);
    // The next Refresh compares against these values to tell a move by other code from this one.
    m_appliedLocal = wanted;
    m_appliedReference = ref;
    m_appliedParent = t.parent();
    m_applied = true;
}

void RectTransform::Changed(bool rectChanged) {
    // Expects the ancestors to be current, as ParentBox reads the parent's stored rect without
    // refreshing it.
    Apply(ParentBox());
    if (rectChanged) RefreshBelow(transform());
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    // Must precede the assignment, in the other setters too: it takes over a pending Transform
    // move, which Apply would otherwise overwrite.
    UpdateWithAncestors();
    m_anchorMin = anchor;
    Changed(true);
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    UpdateWithAncestors();
    m_anchorMax = anchor;
    Changed(true);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // Setting both anchors together lays out the subtree once instead of twice.
    UpdateWithAncestors();
    m_anchorMin = min;
    m_anchorMax = max;
    Changed(true);
}

void RectTransform::SetPivot(Vector2 pivot) {
    UpdateWithAncestors();
    m_pivot = pivot;
    // The pivot shifts this rect's bounds around its origin, so the children's boxes change
    // although the size does not.
    Changed(true);
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    UpdateWithAncestors();
    m_anchoredPosition = position;
    Changed(false);  // children lay out relative to this rect, not to where it is
}

void RectTransform::SetSizeDelta(Vector2 sizeDelta) {
    UpdateWithAncestors();
    m_sizeDelta = sizeDelta;
    Changed(true);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    // The order is lower left, upper left, upper right, lower right.
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Transform& t = transform();
    for (Vector3& c : corners) c = t.TransformPoint(c);
    return corners;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    const Rect r = rect();
    const Transform& t = transform();
    // A rect squashed to nothing covers no point (the inverse would map every point onto it).
    const Vector3 scale = t.lossyScale();
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    // Scale and rotation are undone by the inverse, so a plain box test is enough. The resulting
    // depth is ignored.
    const Vector3 local = t.InverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f});
    return r.Contains({local.x, local.y});
}

Bounds CalculateRelativeRectTransformBounds(const Transform& root, const Transform& child) {
    // The root need not be an ancestor of the child, so reading the child's corners may not
    // refresh it.
    if (RectTransform* rootRect = root.GetComponent<RectTransform>()) rootRect->UpdateWithAncestors();
    const RectTransform* childRect = child.GetComponent<RectTransform>();
    if (!childRect) return Bounds(root.InverseTransformPoint(child.position()), Vector3::Zero());
    const std::array<Vector3, 4> corners = childRect->GetWorldCorners();
    // Starts from a corner rather than from empty bounds, which would wrongly include the root's
    // origin.
    Bounds bounds(root.InverseTransformPoint(corners[0]), Vector3::Zero());
    for (std::size_t i = 1; i < corners.size(); ++i) bounds.Encapsulate(root.InverseTransformPoint(corners[i]));
    return bounds;
}

}  // namespace engine
