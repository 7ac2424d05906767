/*
 * Answers each hat pickup by hiding the hat it last put on and showing the one the pickup names.
 */
#include "player/player_hats_control.h"

#include <string>

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/services/log.h"
#include "player/player_collecting.h"

ENGINE_DEFINE_COMPONENT(PlayerHatsControl, "PlayerHatsControl")
void PlayerHatsControl::Reflect(engine::TypeBuilder<PlayerHatsControl>& type) {
    type.fields.add("m_hats", &PlayerHatsControl::m_hats);
}

void PlayerHatsControl::OnActivate() { Listen<&PlayerHatsControl::OnHatPickup>(PlayerCollecting::OnHatPickup); }

void PlayerHatsControl::OnHatPickup(std::int32_t p_id) {
    const auto count = static_cast<std::int32_t>(m_hats.size());
    if (p_id < 0 || p_id >= count) {
        // The worn hat stays on: a pickup naming a hat the player lacks is a level mistake.
        engine::Log::Warning("Hat index " + std::to_string(p_id) + " is outside the player's " + std::to_string(count) +
                                 " hats; hat pickup ignored",
                             name());
        return;
    }
    // Must run before the index is overwritten, or the old hat would stay visible. Picking up the
    // worn hat again hides it and shows it once more, so it ends up active.
    if (m_currentHatIndex >= 0 && m_currentHatIndex < count)
        if (engine::SceneObject* worn = m_hats[m_currentHatIndex].get()) worn->SetActive(false);
    // Stored even if the hat's reference is empty; the next pickup then finds nothing to hide.
    m_currentHatIndex = p_id;
    if (engine::SceneObject* hat = m_hats[p_id].get()) hat->SetActive(true);
}
