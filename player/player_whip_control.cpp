#include "player/player_whip_control.h"

#include "audio_fx/vfx_displayer.h"
#include "core/i_breakable.h"
#include "core/velmora_pool.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/services/log.h"
#include "level/ending_area_trigger.h"
#include "player/player_animation.h"
#include "player/player_hair_control.h"
#include "player/player_ui_control.h"

ENGINE_DEFINE_COMPONENT(PlayerWhipControl, "PlayerWhipControl")
void PlayerWhipControl::Reflect(engine::TypeBuilder<PlayerWhipControl>& type) {
    type.fields.add("WhipHitBoxWidth", &PlayerWhipControl::WhipHitBoxWidth);
    type.fields.add("WhipCancelCoolDown", &PlayerWhipControl::WhipCancelCoolDown);
    type.fields.add("m_hairTipEdgeTransform", &PlayerWhipControl::m_hairTipEdgeTransform);
    type.fields.add("m_hairTipControlTransform", &PlayerWhipControl::m_hairTipControlTransform);
    type.fields.add("m_hitBoxMask", &PlayerWhipControl::m_hitBoxMask);
    type.methods.add("AllowWhipAfterCancel", &PlayerWhipControl::AllowWhipAfterCancel);
}

void PlayerWhipControl::OnCreate() {
    m_playerAnimator = GetComponentInChildren<PlayerAnimation>();
    if (!m_playerAnimator)
        engine::Log::Error("PlayerWhipControl finds no PlayerAnimation on its object or below it", name());
}

void PlayerWhipControl::OnActivate() {
    m_canCancel = false;
    m_isCancelled = false;
    m_canWhip = true;
    Listen<&PlayerWhipControl::OnInputTap>(PlayerUIControl::OnInputTap);
    Listen<&PlayerWhipControl::OnInputDown>(PlayerUIControl::OnInputDown);
    Listen<&PlayerWhipControl::OnHairLengthUpdate>(PlayerHairControl::OnHairLengthUpdate);
    Listen<&PlayerWhipControl::OnPlayerEndEnter>(EndingAreaTrigger::OnPlayerEnter);
    Listen<&PlayerWhipControl::OnInputHold>(PlayerUIControl::OnInputHold);
    if (PlayerAnimation* animation = m_playerAnimator.get()) {
        Listen<&PlayerWhipControl::OnWhipHit>(animation->OnWhipHit, *animation);
        Listen<&PlayerWhipControl::EndWhip>(animation->OnWhipEnd, *animation);
    }
}

void PlayerWhipControl::OnInputDown() { m_isInputDown = true; }

void PlayerWhipControl::OnInputTap() {
    if (m_canWhip) {
        if (m_isInputDown && !m_isCancelled) {
            m_canCancel = true;
            if (PlayerAnimation* animation = m_playerAnimator.get()) animation->PlayWhipAnimation();
            OnWhipStart.Raise();
            m_canWhip = false;
        }
    } else if (m_isCancelled) {
        // Re-armed by the release that follows a cancel; this release does not whip.
        m_canWhip = true;
        m_isCancelled = false;
    }
    m_isInputDown = false;
}

void PlayerWhipControl::OnInputHold() {
    if (m_canWhip || !m_canCancel) return;
    m_canCancel = false;
    m_isCancelled = true;
    // Raises the animation's OnWhipEnd at once: EndWhip runs (without re-arming) and the runner
    // gets its movement back.
    if (PlayerAnimation* animation = m_playerAnimator.get()) animation->WhipCancel();
    Invoke("AllowWhipAfterCancel", WhipCancelCoolDown);
}

void PlayerWhipControl::AllowWhipAfterCancel() {
    if (!m_isCancelled) return;
    m_isCancelled = false;
    m_canWhip = true;
}

void PlayerWhipControl::EndWhip() {
    if (!m_canWhip && !m_isCancelled) {
        m_isCancelled = false;
        m_canWhip = true;
        CancelInvoke("AllowWhipAfterCancel");
    }
    OnWhipEnd.Raise();
}

void PlayerWhipControl::OnWhipHit() {
    CheckHits();
    m_canCancel = false;
    if (engine::Transform* tip = m_hairTipEdgeTransform.get())
        VFXDisplayer::DisplayVFX(static_cast<std::int32_t>(VelmoraPool::PoolType::FX_WhipHit), tip->position(), 0.0f);
}

void PlayerWhipControl::CheckHits() {
    engine::Transform* tip = m_hairTipEdgeTransform.get();
    if (!tip) {
        engine::Log::Error(
            "PlayerWhipControl has no hair-tip marker (m_hairTipEdgeTransform): the whip strikes nothing", name());
        return;
    }
    const engine::Vector3 p = transform().position();
    const engine::Vector3 t = tip->position();
    const float w = WhipHitBoxWidth;
    // Across the runway: centred between player and tip. Up: from height 0.5 to the tip. Along
    // the runway: from the player to 2.4 times the tip's distance. A tip below 0.5 or behind the
    // player gives negative half extents, which the query counts by their size.
    const engine::Vector3 center{p.x + (t.x - p.x) * 0.5f, (t.y - 0.5f) * 0.5f + 0.5f, p.z + (t.z - p.z) * 0.5f * 2.4f};
    const engine::Vector3 halfExtents{w * 0.5f, (t.y - 0.5f) * 0.5f, (t.z - p.z) * 0.5f * 2.4f};

    m_hits.clear();
    for (engine::Collider* c :
         engine::Physics::OverlapBox(center, halfExtents, engine::Quaternion::Identity(), m_hitBoxMask))
        m_hits.emplace_back(c);
    // Once per collider: a breakable with two colliders in the box is broken twice.
    for (const engine::Ref<engine::Collider>& hit : m_hits) {
        engine::Collider* collider = hit.get();
        if (!collider) continue;
        if (IBreakable* breakable = collider->sceneObject().GetComponent<IBreakable>()) breakable->Break();
    }
    m_hits.clear();
}

void PlayerWhipControl::OnHairLengthUpdate(engine::Vector3 p_pos) {
    if (engine::Transform* tip = m_hairTipEdgeTransform.get()) tip->SetPosition(p_pos);
}

void PlayerWhipControl::OnPlayerEndEnter() {
    m_canWhip = false;
    // From here the marker aims at a multiplier man: it leaves the player, or the walk to the end
    // spot would carry it off the man.
    if (engine::Transform* tip = m_hairTipEdgeTransform.get()) tip->SetParent(nullptr, true);
}
