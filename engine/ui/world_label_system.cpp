#include "engine/ui/world_label_system.h"

#include <algorithm>

#include "engine/math/rect.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/world_label.h"

namespace engine {

namespace {
Rect ScreenRect(const RectTransform& p_rect) {
    const auto corners = p_rect.GetWorldCorners();  // lower-left, upper-left, upper-right, lower-right
    return Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}
}  // namespace

void WorldLabelSystem::OnRender(World&) {
    // By index: placing moves transforms only, it cannot change the list.
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i]->Place();
        if (!m_clearAreas.empty()) KeepClear(*m_labels[i]);
    }
}

void WorldLabelSystem::KeepClearOf(RectTransform& p_area) {
    // Areas of screens since destroyed (a HUD per run) go, so that the list does not grow.
    std::erase_if(m_clearAreas, [](const Ref<RectTransform>& p_ref) { return !p_ref; });
    for (const Ref<RectTransform>& area : m_clearAreas)
        if (area.get() == &p_area) return;
    m_clearAreas.emplace_back(&p_area);
}

void WorldLabelSystem::KeepClear(WorldLabel& p_label) const {
    const RectTransform* self = p_label.GetComponent<RectTransform>();
    if (!self) return;
    const Rect label = ScreenRect(*self);
    if (label.xMax() < WorldLabel::kOffScreen * 0.5f) return;  // not on the screen
    for (const Ref<RectTransform>& ref : m_clearAreas) {
        const RectTransform* area = ref.get();
        if (!area || !area->sceneObject().activeInHierarchy()) continue;
        const Rect clear = ScreenRect(*area);
        if (!label.Overlaps(clear)) continue;
        Transform& t = p_label.transform();
        const Vector3 at = t.position();
        t.SetPosition({at.x, at.y - (label.yMax() - clear.yMin()) - kClearGap, at.z});
        return;
    }
}

void WorldLabelSystem::Add(WorldLabel& p_label) {
    if (std::find(m_labels.begin(), m_labels.end(), &p_label) == m_labels.end()) m_labels.push_back(&p_label);
}

void WorldLabelSystem::Remove(WorldLabel& p_label) {
    m_labels.erase(std::remove(m_labels.begin(), m_labels.end(), &p_label), m_labels.end());
}

}  // namespace engine
