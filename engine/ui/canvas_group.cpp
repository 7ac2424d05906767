/*
 * Combines the group settings that apply to an object by walking from it through its ancestors at
 * each query. Nothing is cached, so a changed field or a re-parented object counts from the next
 * call.
 */
#include "engine/ui/canvas_group.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(CanvasGroup, "engine.CanvasGroup")
void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& type) {
    type.fields.add("alpha", &CanvasGroup::alpha);
    type.fields.add("interactable", &CanvasGroup::interactable);
    type.fields.add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

namespace {
// Visits every enabled group from the object up to the root; stops when `visit` says so.
template <class F>
void ForEachGroup(const Transform& t, F&& visit) {
    // Only the group's own enabled flag is tested here, not whether its object is active.
    for (const Transform* at = &t; at; at = at->parent())
        for (Component* c : at->sceneObject().components())
            if (auto* g = ComponentCast<CanvasGroup>(c); g && g->enabled())
                if (!visit(*g)) return;
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const Transform& t) {
    float alpha = 1.0f;
    ForEachGroup(t, [&](const CanvasGroup& g) {
        // Nested groups at 0.5 and 0.5 give 0.25. The product is not clamped.
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const Transform& t) {
    bool on = true;
    // The assignment is also the visitor's result, so the first group with the flag off ends the
    // walk and leaves false in `on`. With no enabled group, it stays true.
    ForEachGroup(t, [&](const CanvasGroup& g) { return on = g.interactable; });
    return on;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const Transform& t) {
    bool on = true;
    ForEachGroup(t, [&](const CanvasGroup& g) { return on = g.blocksRaycasts; });
    return on;
}

}  // namespace engine
