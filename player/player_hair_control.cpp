/*
 * Keeps one clamped length, m_normalizedLength, as the source for everything the hair shows.
 * Pickups, obstacle hits, cuts and restarts each change that value and then call UpdateHairLength,
 * which announces the reach point, moves the camera offset and sets the strand material. OnCreate
 * fetches the material and camera component that OnActivate already needs for its first length and
 * colour update. Crossing the finish line and arriving at the end spot only read the length,
 * turning it into an index for the end-scene director.
 */
#include "player/player_hair_control.h"

#include "audio_fx/sfx_player.h"
#include "engine/math/mathf.h"
#include "engine/render/follow_camera.h"
#include "engine/render/follow_offset.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/rope_strand.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/end_scene_director_controller.h"
#include "level/ending_area_trigger.h"
#include "player/player_collecting.h"
#include "player/player_hair_cut_collider.h"
#include "player/player_movement.h"
#include "player/player_whip_control.h"
#include "ui/post_game_ui_controller.h"

ENGINE_DEFINE_COMPONENT(PlayerHairControl, "PlayerHairControl")
void PlayerHairControl::Reflect(engine::TypeBuilder<PlayerHairControl>& type) {
    type.fields.add("m_hairRopes", &PlayerHairControl::m_hairRopes);
    type.fields.add("m_meshHairRenderer", &PlayerHairControl::m_meshHairRenderer);
    type.fields.add("m_hairMat", &PlayerHairControl::m_hairMat);
    type.fields.add("m_initHairColor", &PlayerHairControl::m_initHairColor);
    type.fields.add("m_mainVCam", &PlayerHairControl::m_mainVCam);
    type.fields.add("m_camUpdateSpeed", &PlayerHairControl::m_camUpdateSpeed);
    type.fields.add("m_minOffset", &PlayerHairControl::m_minOffset);
    type.fields.add("m_maxOffset", &PlayerHairControl::m_maxOffset);
    type.fields.add("m_maxHairPercentageCamOffset", &PlayerHairControl::m_maxHairPercentageCamOffset);
    type.fields.add("MaxHairShaderFillAmount", &PlayerHairControl::MaxHairShaderFillAmount);
    type.fields.add("InitialHairLengthPercentage", &PlayerHairControl::InitialHairLengthPercentage);
    type.fields.add("HairExtensionStep", &PlayerHairControl::HairExtensionStep);
    type.fields.add("m_cutCollider", &PlayerHairControl::m_cutCollider);
    type.methods.add("ExtendHair", &PlayerHairControl::ExtendHair);
    type.methods.add("TrimHair", &PlayerHairControl::TrimHair);
}

namespace {

// floor(length x 6) in single precision, clamped to 0..p_max: the end scenes run 0..6 (6 only
// at full length), the multiplier men 0..5.
std::int32_t LengthBand(float p_length, std::int32_t p_max) {
    // Length 0.5 gives 3.0, so band 3 under either maximum; length 1.0 gives 6, which a maximum of
    // 5 lowers to 5.
    return engine::Mathf::Clamp(engine::Mathf::FloorToInt(p_length * 6.0f), 0, p_max);
}

void PlayHairCutSound() { SFXPlayer::PlayRandomSFXType(SFXPlayer::SFXType::HairCut, SFXPlayer::SFXChannel::SFX, 1.0f); }

}  // namespace

void PlayerHairControl::OnCreate() {
    if (engine::MeshRenderer* renderer = m_meshHairRenderer.get()) m_meshHairMat = renderer->material();
    if (engine::FollowCamera* cam = m_mainVCam.get()) m_mainVCamTransposer = cam->GetFollowOffsetComponent();
}

void PlayerHairControl::OnActivate() {
    // The clamp keeps a content value outside 0..1 from breaking the range that the later
    // calculations rely on.
    m_normalizedLength = engine::Mathf::Clamp01(InitialHairLengthPercentage);
    UpdateHairLength();
    UpdateHairColor(m_initHairColor);

    Listen<&PlayerHairControl::OnPlayerEndEnter>(EndingAreaTrigger::OnPlayerEnter);
    Listen<&PlayerHairControl::OnObstacleHit>(PlayerCollecting::OnObstacleHit);
    Listen<&PlayerHairControl::OnWhipStart>(PlayerWhipControl::OnWhipStart);
    Listen<&PlayerHairControl::OnWhipEnd>(PlayerWhipControl::OnWhipEnd);
    Listen<&PlayerHairControl::OnLevelRestart>(PostGameUIController::OnLevelRestart);
    Listen<&PlayerHairControl::OnPlayerReachEndScenePosition>(PlayerMovement::OnPlayerReachEndScenePosition);
    // These two callbacks belong to one collider object, unlike the static events above, so they
    // can be subscribed only when the reference resolves.
    if (PlayerHairCutCollider* cut = m_cutCollider.get()) {
        Listen<&PlayerHairControl::OnBuzzSawHit>(cut->OnBuzzSawHit, *cut);
        Listen<&PlayerHairControl::OnRazorHit>(cut->OnRazorHit, *cut);
    }
}

// ---- Length changes ------------------------------------------------------------------------

void PlayerHairControl::ExtendHair() {
    if (!sceneObject().activeInHierarchy() || !enabled()) return;
    // At 0.95 a step of 0.1 would give 1.05, so the length stops at 1.
    m_normalizedLength = engine::Mathf::Clamp01(m_normalizedLength + HairExtensionStep);
    UpdateHairLength();
}

void PlayerHairControl::TrimHair() {
    // With the default step, 0.5 drops to 0.2, while 0.2 stops at 0 instead of going negative.
    m_normalizedLength = engine::Mathf::Clamp01(m_normalizedLength - 3.0f * HairExtensionStep);
    UpdateHairLength();
    PlayHairCutSound();
}

void PlayerHairControl::OnObstacleHit() { TrimHair(); }

void PlayerHairControl::OnBuzzSawHit(engine::Vector3 p_point) { CutHairAt(p_point); }

void PlayerHairControl::OnRazorHit(engine::Vector3 p_point) { CutHairAt(p_point); }

// A player at z 20 and a contact at z 14.5 are 5.5 units apart, so the cut lies at 5.5 / 11 = 0.5:
// hair of length 0.8 is shortened to 0.5. A contact ahead of the player gives a negative distance,
// raised to 0, and takes all the hair.
void PlayerHairControl::CutHairAt(engine::Vector3 p_point) {
    // Only the distance along the world back axis counts, whatever the contact's x and height.
    const float cut = engine::Mathf::Max((transform().position().z - p_point.z) / kFullHairWorldLength, 0.0f);
    // Returning before the sound keeps a miss silent, and it means a cut can never lengthen the
    // hair.
    if (cut > m_normalizedLength) return;  // beyond the tip
    PlayHairCutSound();
    m_normalizedLength = cut;
    UpdateHairLength();
}

void PlayerHairControl::OnLevelRestart() {
    // A restart leaves no hair at all; InitialHairLengthPercentage is applied only on activation.
    m_normalizedLength = 0.0f;
    UpdateHairLength();
}

// Strands and hair mesh use separate materials, so both need the colour or they would differ.
// Either may be absent without stopping the other.
void PlayerHairControl::UpdateHairColor(const HairColor& m_hairColor) {
    if (engine::Material* mat = m_hairMat.get()) {
        mat->SetColor("_BaseColor", m_hairColor.MainColor);
        mat->SetColor("_EmissionColor", m_hairColor.EmissionColor);
    }
    if (engine::Material* mat = m_meshHairMat.get()) {
        mat->SetColor("_BaseColor", m_hairColor.MainColor);
        mat->SetColor("_EmissionColor", m_hairColor.EmissionColor);
    }
}

// ---- Applying the length -------------------------------------------------------------------

void PlayerHairControl::UpdateHairLength() {
    const float fill = m_normalizedLength * MaxHairShaderFillAmount;
    if (OnHairLengthUpdate.HasHandlers()) {
        // Ahead along world +z whatever way the player faces.
        const engine::Vector3 forward(0.0f, 0.0f, 1.0f);
        // Dividing by the maximum turns the fill back into the length, so that maximum must not be
        // 0. At length 0.5 the fill is 10 of 20 and the point lies 5 units ahead.
        OnHairLengthUpdate.Raise(transform().position() + forward * (fill / MaxHairShaderFillAmount) * kReachPerLength);
    }
    UpdateCameras();
    if (engine::Material* mat = m_hairMat.get()) mat->SetFloat("_FillAmount", fill);
}

void PlayerHairControl::UpdateCameras() {
    engine::FollowOffset* transposer = m_mainVCamTransposer.get();
    if (!transposer) return;
    // With the defaults, length 0.35 gives t = 0.5 and the offset (0, 4.55, -7.8). From length 0.7
    // upward the camera stays at m_maxOffset.
    const float t = engine::Mathf::Clamp01(m_normalizedLength / m_maxHairPercentageCamOffset);
    const engine::Vector3 target = m_minOffset + (m_maxOffset - m_minOffset) * t;
    // Two moves running together would both write the offset each frame, so the old one is stopped
    // first. The new one starts from the current offset, which avoids a jump.
    if (m_hairCamUpdateRoutine) StopRoutine(m_hairCamUpdateRoutine);
    m_hairCamUpdateRoutine = {};
    if (!sceneObject().activeInHierarchy()) {
        // No routine can run on an inactive object: the offset goes straight to its target.
        transposer->SetFollowOffset(target);
        return;
    }
    m_hairCamUpdateRoutine = StartRoutine(MoveCamToNewOffset(transposer->followOffset(), target));
}

engine::Routine PlayerHairControl::MoveCamToNewOffset(engine::Vector3 p_from, engine::Vector3 p_to) {
    float clock = 0.0f;
    // A speed of zero or less would never arrive: such a move is made at once.
    const float duration = m_camUpdateSpeed > 0.0f ? engine::Vector3::Distance(p_from, p_to) / m_camUpdateSpeed : 0.0f;
    while (clock < duration) {
        // Fetched again after each wait, because the component may have gone since the previous
        // frame.
        engine::FollowOffset* transposer = m_mainVCamTransposer.get();
        if (!transposer) co_return;
        transposer->SetFollowOffset(p_from + (p_to - p_from) * engine::Mathf::Clamp01(clock / duration));
        clock += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // The loop ends before it writes the full fraction, so this lands exactly on the target. It is
    // also the whole move when the duration is 0.
    if (engine::FollowOffset* transposer = m_mainVCamTransposer.get()) transposer->SetFollowOffset(p_to);
}

// ---- Whip and finish -----------------------------------------------------------------------

void PlayerHairControl::OnWhipStart() {
    // The cut collider subscribes to no whip event itself, so it depends on this call and its
    // counterpart in OnWhipEnd.
    if (PlayerHairCutCollider* cut = m_cutCollider.get()) cut->OnWhipStart();
}

void PlayerHairControl::OnWhipEnd() {
    if (PlayerHairCutCollider* cut = m_cutCollider.get()) cut->OnWhipEnd();
}

// Reuses the reach event to send the hair tip to a multiplier man: length 0.5 picks index 3. A
// later UpdateHairLength would replace this aim with a point ahead of the player.
void PlayerHairControl::OnPlayerEndEnter() {
    if (!OnHairLengthUpdate.HasHandlers()) return;
    EndSceneDirectorController* director = EndSceneDirectorController::instance();
    if (!director) return;
    OnHairLengthUpdate.Raise(director->MultiplierManPos(LengthBand(m_normalizedLength, 5)));
}

void PlayerHairControl::OnPlayerReachEndScenePosition() {
    if (EndSceneDirectorController* director = EndSceneDirectorController::instance())
        director->PlayEndScene(GetPlayerMultiplierIndex());
}

// At length 1.0 this returns 6 although the man aimed at was index 5; at 0.95 both are 5.
std::int32_t PlayerHairControl::GetPlayerMultiplierIndex() const { return LengthBand(m_normalizedLength, 6); }
