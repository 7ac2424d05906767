/*
 * Each late update finds the active whip's tip, then points the strands at it and sizes their
 * segments to reach it.
 */
#include "level/end_scene_hair_whip.h"

#include "engine/math/mathf.h"
#include "engine/render/rope_strand.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

ENGINE_DEFINE_COMPONENT(EndSceneHairWhip, "EndSceneHairWhip")
void EndSceneHairWhip::Reflect(engine::TypeBuilder<EndSceneHairWhip>& type) {
    type.fields.add("strands", &EndSceneHairWhip::strands);
    type.fields.add("whips", &EndSceneHairWhip::whips);
    type.fields.add("fullFill", &EndSceneHairWhip::fullFill);
    type.fields.add("shortestShare", &EndSceneHairWhip::shortestShare);
    type.fields.add("lashWidth", &EndSceneHairWhip::lashWidth);
}

void EndSceneHairWhip::OnLateUpdate() {
    m_active = -1;
    engine::Transform* tip = nullptr;
    // The first active whip with a Tip child wins; an active one without it is passed over.
    for (std::size_t i = 0; i < whips.size() && !tip; ++i) {
        engine::Transform* whip = whips[i].get();
        if (!whip || !whip->sceneObject().activeInHierarchy()) continue;
        tip = whip->Find("Tip");
        if (tip) m_active = static_cast<int>(i);
    }
    if (!tip) return;
    const engine::Vector3 at = tip->position();
    for (const auto& ref : strands) {
        engine::RopeStrand* strand = ref.get();
        // A strand without segments would make the divisor below zero.
        if (!strand || strand->segmentCount <= 0) continue;
        const float fill = strand->material ? strand->material->GetFloat("_FillAmount") : fullFill;
        // A fullFill of 0 or less counts the strand as fully shown.
        const float share = engine::Mathf::Max(fullFill > 0.0f ? fill / fullFill : 1.0f, shortestShare);
        const float reach = (at - strand->anchorPosition()).magnitude();
        strand->pull = tip;
        strand->width = lashWidth;
        // Fill 10 of 20 gives share 0.5; with reach 6 and 12 segments each is 1 long, so the
        // visible half spans 6.
        strand->segmentLength = reach / (share * static_cast<float>(strand->segmentCount));
    }
}
