/*
 * Sorts each trigger contact into hair, hat, obstacle or whip tutorial, and raises the matching
 * callback. The checks run in that order and do not exclude one another, so one collider can match
 * several while it stays alive. Hair pick-ups also advance a running count that decides when the
 * affirmation effect is shown.
 */
#include "player/player_collecting.h"

#include <cstdint>

#include "audio_fx/vfx_displayer.h"
#include "core/game_settings.h"
#include "core/velmora_pool.h"
#include "engine/physics/collider.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "level/hair_collectible.h"
#include "level/hat_collectible.h"

ENGINE_DEFINE_COMPONENT(PlayerCollecting, "PlayerCollecting")
void PlayerCollecting::Reflect(engine::TypeBuilder<PlayerCollecting>&) {}

namespace {

constexpr auto kAffirmPool = static_cast<std::int32_t>(VelmoraPool::PoolType::FX_HairAffirm);

}  // namespace

void PlayerCollecting::OnTriggerEnter(engine::Collider& other) {
    // Handlers may destroy what they touch; later checks read the collider only while it lives.
    const engine::Ref<engine::Collider> contact(&other);

    if (auto* hair = other.GetComponent<HairCollectible>()) {
        const GameSettings* settings = GameSettings::instance();
        // Missing settings count as 0, which turns the affirmations off.
        const std::int32_t every = settings ? settings->HairAffirmActivationCount : 0;
        if (every != 0) {
            // With every at 3 the index runs 1, 2, 0, so the third and sixth pick-ups show the
            // effect. The sum is made in 64 bits so that adding 1 cannot overflow.
            m_collectIndex = static_cast<std::int32_t>((static_cast<std::int64_t>(m_collectIndex) + 1) % every);
        } else {
            // Without affirmations the count only goes up; it wraps rather than overflowing.
            m_collectIndex = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_collectIndex) + 1u);
        }
        // The first test matters because the free-running count can also wrap round to 0.
        if (every != 0 && m_collectIndex == 0)
            VFXDisplayer::DisplayVFX(kAffirmPool, hair->transform().position(), 0.0f);
        if (OnHairCollect.HasHandlers()) OnHairCollect.Raise(hair->HairColor());
        // Comes last because the pick-up may destroy the hair, whose position and colour are read
        // above.
        hair->OnPickUp();
    }
    if (!contact) return;
    // Goes through the handle, since other may refer to a destroyed collider by now.
    if (auto* hat = contact->GetComponent<HatCollectible>()) {
        VFXDisplayer::DisplayVFX(kAffirmPool, hat->transform().position(), 0.0f);
        OnHatPickup.Raise(hat->Index);
        hat->OnPickUp();
    }
    if (!contact) return;
    if (contact->CompareTag("Enemy")) OnObstacleHit.Raise();
    if (!contact) return;
    if (contact->CompareTag("WhipTutorial")) OnWhipTutorial.Raise();
}
