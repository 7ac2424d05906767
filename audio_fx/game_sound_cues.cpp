/*
 * Turns game events into one-shot sounds: activation subscribes a handler to each event, and every
 * handler passes a sound kind to one helper that plays it on the SFX channel. Falling men are
 * polled in the late update instead, between the player's arrival at the end-scene position and
 * the end scene's finish. m_watchingMen opens and closes that window, and m_manDown, matched to
 * MultiplierMen by index, remembers who needs no further sound.
 */
#include "audio_fx/game_sound_cues.h"

#include "audio_fx/sfx_player.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "level/end_scene_director_controller.h"
#include "level/ending_area_trigger.h"
#include "player/player_collecting.h"
#include "player/player_movement.h"

ENGINE_DEFINE_COMPONENT(GameSoundCues, "GameSoundCues")
void GameSoundCues::Reflect(engine::TypeBuilder<GameSoundCues>& type) {
    type.fields.add("Collecting", &GameSoundCues::Collecting);
    type.fields.add("MultiplierMen", &GameSoundCues::MultiplierMen);
    type.methods.add("OnEnScenePlayerHairWhip", &GameSoundCues::OnEnScenePlayerHairWhip);
}

namespace {
void Play(SFXPlayer::SFXType p_type) { SFXPlayer::PlayRandomSFXType(p_type, SFXPlayer::SFXChannel::SFX, 1.0f); }
}  // namespace

bool GameSoundCues::FellOver(const engine::Transform& p_man) {
    // For a unit up vector, y is the cosine of the lean: 30 degrees gives about 0.87 and still
    // stands, 60 degrees gives 0.5 and counts as fallen.
    return p_man.up().y < 0.70710678f;  // cos 45 degrees
}

void GameSoundCues::OnActivate() {
    // A component activated again starts afresh: the finish can sound once more, and no men are
    // watched until the end scene begins.
    m_finishHeard = false;
    m_watchingMen = false;
    m_manDown.assign(MultiplierMen.size(), false);
    if (PlayerCollecting* collecting = Collecting.get())
        Listen<&GameSoundCues::OnHairCollect>(collecting->OnHairCollect, *collecting);
    Listen<&GameSoundCues::OnHatPickup>(PlayerCollecting::OnHatPickup);
    Listen<&GameSoundCues::OnPlayerEnterFinish>(EndingAreaTrigger::OnPlayerEnter);
    Listen<&GameSoundCues::OnEndScenePosition>(PlayerMovement::OnPlayerReachEndScenePosition);
    Listen<&GameSoundCues::OnEndSceneFinish>(EndSceneDirectorController::OnEndSceneFinish);
}

void GameSoundCues::OnHairCollect(const HairColor&) { Play(SFXPlayer::SFXType::HairPickup); }

void GameSoundCues::OnHatPickup(std::int32_t) { Play(SFXPlayer::SFXType::HatPickup); }

void GameSoundCues::OnPlayerEnterFinish() {
    if (m_finishHeard) return;  // the player's colliders may enter more than once
    m_finishHeard = true;
    Play(SFXPlayer::SFXType::FinishLine);
}

void GameSoundCues::OnEnScenePlayerHairWhip() { Play(SFXPlayer::SFXType::EndSceneWhip); }

void GameSoundCues::OnEndScenePosition() {
    m_watchingMen = true;
    // Men already leaning are marked down now, or the next late update would sound a fall for each
    // of them. A null entry stays false.
    m_manDown.assign(MultiplierMen.size(), false);
    for (std::size_t i = 0; i < MultiplierMen.size(); ++i)
        if (const engine::Transform* man = MultiplierMen[i].get()) m_manDown[i] = FellOver(*man);
}

void GameSoundCues::OnLateUpdate() {
    if (!m_watchingMen) return;
    // The second bound matters if men were added after the flags were sized: with 5 men and 3
    // flags, only the first 3 are checked.
    for (std::size_t i = 0; i < MultiplierMen.size() && i < m_manDown.size(); ++i) {
        const engine::Transform* man = MultiplierMen[i].get();
        // A set flag is not cleared while watching, so a man who rises and falls again stays
        // silent.
        if (m_manDown[i] || !man || !FellOver(*man)) continue;
        m_manDown[i] = true;
        Play(SFXPlayer::SFXType::MenFall);
    }
}

void GameSoundCues::OnEndSceneFinish(bool p_won) {
    m_watchingMen = false;
    Play(p_won ? SFXPlayer::SFXType::Victory : SFXPlayer::SFXType::Defeat);
}
