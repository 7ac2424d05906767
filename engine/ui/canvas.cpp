#include "engine/ui/canvas.h"

#include <cmath>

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

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

bool Canvas::isRootCanvas() const {
    const Transform* parent = transform().parent();
    return !parent || !parent->GetComponent<RectTransform>();
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    const float s = scaler->scaleFactor();
    return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

void Canvas::FitToScreen(RectTransform& rect) const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float s = scaleFactor();
    rect.m_anchorMin = rect.m_anchorMax = Vector2::Zero();
    rect.m_pivot = {0.5f, 0.5f};
    rect.m_sizeDelta = {w / s, h / s};
    rect.m_anchoredPosition = {w * 0.5f, h * 0.5f};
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
    if (!o.activeInHierarchy()) return;
    if (!isStart)
        if (const Canvas* canvas = o.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return;
    for (Component* c : o.components())
        if (auto* g = ComponentCast<Graphic>(c); g && g->isActiveAndEnabled()) out.push_back(g);
    for (const Transform* child : t.children()) CollectBelow(*child, false, out);
}
}  // namespace

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const { CollectBelow(transform(), true, out); }

void Canvas::CollectRootCanvases(const World& world, std::vector<Canvas*>& out) {
    out.clear();
    world.FindAllActive(out);
    std::size_t kept = 0;
    for (Canvas* c : out)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out[kept++] = c;
    out.resize(kept);
    // Insertion sort: stable without a buffer, and there are only a few canvases.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

}  // namespace engine
