/*
 * Supplies the screen-space root that layout, drawing and pointer hits start from.
 * CollectRootCanvases takes the canvases registered with the render system and sorts them; for one
 * of them, UpdateLayout refreshes the rect tree and CollectGraphics then lists what is visible in
 * it. FitToScreen is not called from here: RectTransform calls it during a refresh when the
 * canvas's rect has no parent rect.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Canvas, "engine.Canvas")
void Canvas::Reflect(TypeBuilder<Canvas>& type) { type.fields.add("sortingOrder", &Canvas::sortingOrder); }

void Canvas::OnCreate() {
    if (!GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
}

void Canvas::OnActivate() { world().GetSystem<RenderSystem>().Add(*this); }
void Canvas::OnDeactivate() { world().GetSystem<RenderSystem>().Remove(*this); }

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

// Looks at the direct parent only. A canvas whose parent is a plain object counts as a root even
// when a RectTransform sits further up.
bool Canvas::isRootCanvas() const {
    const Transform* parent = transform().parent();
    return !parent || !parent->GetComponent<RectTransform>();
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    const float s = scaler->scaleFactor();
    // FitToScreen divides by this factor, so zero, negative, infinite and NaN values fall back to
    // 1.
    return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

void Canvas::FitToScreen(RectTransform& rect) const {
    // The safe area: what no notch or rounded corner covers.
    const Rect safe = Screen::safeArea();
    const float s = scaleFactor();
    // A rect without a parent rect is laid out in an empty box at the origin, so with zero anchors
    // the anchored position becomes the local position itself.
    rect.m_anchorMin = rect.m_anchorMax = Vector2::Zero();
    rect.m_pivot = {0.5f, 0.5f};
    // Dividing by the scale cancels the local scale set below: a safe area 1080 pixels wide at
    // scale 0.5 gives a rect of 2160 units, which again covers 1080 pixels.
    rect.m_sizeDelta = {safe.width / s, safe.height / s};
    rect.m_anchoredPosition = safe.center();
    // Only touch the transform when something changed, so cached world shapes below stay valid.
    Transform& t = transform();
    const Vector3 scale{s, s, 1.0f};
    if (t.localScale() != scale) t.SetLocalScale(scale);
    if (t.localRotation() != Quaternion::Identity()) t.SetLocalRotation(Quaternion::Identity());
}

void Canvas::UpdateLayout() {
    if (RectTransform* rect = rectTransform()) rect->UpdateLayout();
}

namespace {
void CollectBelow(const Transform& t, bool isStart, std::vector<Graphic*>& out) {
    const SceneObject& o = t.sceneObject();
    // An inactive object ends the walk for its whole subtree.
    if (!o.activeInHierarchy()) return;
    // A root canvas met further down lists its own graphics, so its subtree is left out here. The
    // start object is exempt, or a root canvas would collect nothing.
    if (!isStart)
        if (const Canvas* canvas = o.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return;
    for (Component* c : o.components())
        if (auto* g = ComponentCast<Graphic>(c); g && g->isActiveAndEnabled()) out.push_back(g);
    for (const Transform* child : t.children()) CollectBelow(*child, false, out);
}
}  // namespace

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const { CollectBelow(transform(), true, out); }

namespace {

int Depth(const Transform* t) {
    int depth = 0;
    for (; t->parent(); t = t->parent()) ++depth;
    return depth;
}

// The rank of a root's scene: the loaded scenes in load order, then the survivors.
std::size_t SceneRank(const World& world, const Scene* scene) {
    const auto scenes = world.loadedScenes();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == scene) return i;
    // A scene not in the loaded list ranks after every loaded one.
    return scenes.size();
}

// Whether a comes before b in the world's depth-first hierarchy order (an ancestor first).
bool HierarchyBefore(const World& world, const Transform* a, const Transform* b) {
    const int depthA = Depth(a), depthB = Depth(b);
    // Lifts the deeper transform to the other's depth, so that both can then climb in step to
    // siblings under one parent. With depths 4 and 2, the first climbs two levels.
    for (int d = depthA; d > depthB; --d) a = a->parent();
    for (int d = depthB; d > depthA; --d) b = b->parent();
    if (a == b) return depthA < depthB;  // one holds the other
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    // Two roots share the null parent, but sibling indices are compared only within one scene, so
    // differing scenes are ordered by rank first.
    if (!a->parent()) {
        const Scene* sa = a->sceneObject().scene();
        const Scene* sb = b->sceneObject().scene();
        if (sa != sb) return SceneRank(world, sa) < SceneRank(world, sb);
    }
    return a->GetSiblingIndex() < b->GetSiblingIndex();
}

}  // namespace

void Canvas::CollectRootCanvases(const World& world, std::vector<Canvas*>& out) {
    out.clear();
    if (const RenderSystem* render = world.FindSystem<RenderSystem>())
        render->ForEachCanvas([&](Canvas& c) {
            if (c.isRootCanvas()) out.push_back(&c);
        });
    // Insertion sort by sorting order, then hierarchy order: stable without a buffer, and there
    // are only a few canvases.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        // Shifts a canvas up only while it must come strictly after c. With orders 2, 0, 1 the
        // list becomes 0, 2, 1 and then 0, 1, 2.
        for (; j > 0 && (out[j - 1]->sortingOrder > c->sortingOrder ||
                         (out[j - 1]->sortingOrder == c->sortingOrder &&
                          HierarchyBefore(world, &c->transform(), &out[j - 1]->transform())));
             --j)
            out[j] = out[j - 1];
        out[j] = c;
    }
}

}  // namespace engine
