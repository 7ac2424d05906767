/*
 * Plays a clip and one-shots through a voice on the current device while keeping its own account,
 * in game time, of what should be sounding. The device is never asked for progress: the position
 * is a banked value plus the game time since then multiplied by the pitch. Each use of the stored
 * voice first compares device generations. Creation makes the voice, activation may start the
 * clip, deactivation silences it and destruction gives the voice back.
 */
#include "engine/audio/audio_source.h"

#include <cmath>
#include <limits>

#include "engine/math/mathf.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(AudioSource, "engine.AudioSource")
void AudioSource::Reflect(TypeBuilder<AudioSource>& type) {
    type.fields.add("clip", &AudioSource::clip);
    type.fields.add("volume", &AudioSource::m_volume);
    // Bound to the member and not to SetPitch, so a negative value can arrive this way; PlayPitch
    // reads it as 0.
    type.fields.add("pitch", &AudioSource::m_pitch);
    type.fields.add("loop", &AudioSource::loop);
    type.fields.add("playOnAwake", &AudioSource::playOnAwake);
    type.methods.add("Play", &AudioSource::Play);
    type.methods.add("Stop", &AudioSource::Stop);
}

double AudioSource::Now() const { return world().timeAsDouble(); }

VoiceId AudioSource::EnsureVoice() {
    AudioDevice& device = AudioDevice::Current();
    // The generation alone is not enough: ExchangeCurrent swaps devices without changing it, so
    // the device is also asked whether it knows the id.
    if (m_voice == 0 || m_deviceGeneration != AudioDevice::generation() || !device.HasVoice(m_voice)) {
        m_voice = device.CreateVoice(name());
        m_deviceGeneration = AudioDevice::generation();
    }
    return m_voice;
}

bool AudioSource::CanPlay(const char* p_what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string(p_what) + " on an inactive or disabled audio source; nothing plays", name());
    return false;
}

double AudioSource::ClipPosition() const {
    // With 1.0 s banked at game time 10 and pitch 2, the position at time 10.5 is 1.0 + 0.5 * 2 =
    // 2.0 s.
    return m_positionAt + (Now() - m_positionTime) * static_cast<double>(PlayPitch());
}

void AudioSource::Play() {
    // Refusals come before any change, so a refused call leaves the running clip's state alone.
    if (!CanPlay("Play")) return;
    if (!clip) {
        Log::Warning("Play on an audio source without a clip; nothing plays", name());
        return;
    }
    const VoiceId v = EnsureVoice();
    AudioDevice::Current().Play(v, *clip, m_volume, PlayPitch(), loop);
    m_playing = true;
    // Loop flag and length are copied, so changing clip or loop later doesn't alter the play under
    // way.
    m_loopingPlay = loop;
    m_playLength = clip->length();
    m_positionAt = 0.0;
    m_positionTime = Now();
}

void AudioSource::Stop() {
    // The account is cleared even when no usable voice exists to be told.
    m_playing = false;
    m_oneShotsUntil = 0.0;
    if (m_voice != 0 && m_deviceGeneration == AudioDevice::generation()) AudioDevice::Current().Stop(m_voice);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& p_clip, float p_volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!p_clip) {
        Log::Warning("PlayOneShot was given no clip; nothing plays", name());
        return;
    }
    const VoiceId v = EnsureVoice();
    const float pitch = PlayPitch();
    AudioDevice::Current().PlayOneShot(v, *p_clip, m_volume * Mathf::Max(p_volumeScale, 0.0f), pitch);
    // Remembered so that deactivation knows whether something may still sound.
    const double end =
        pitch > 0.0f ? Now() + p_clip->length() / static_cast<double>(pitch) : std::numeric_limits<double>::infinity();
    // Keeps the latest end, so a short one-shot can't hide a longer one. A 2 s clip at pitch 0.5
    // started at time 10 ends at 14; at pitch 0 it has no end.
    if (end > m_oneShotsUntil) m_oneShotsUntil = end;
}

bool AudioSource::isPlaying() const {
    if (!m_playing) return false;
    if (m_loopingPlay) return true;
    // This test ends a clip that doesn't loop; m_playing stays set when it runs out. A clip of
    // length 0 never counts as playing.
    return ClipPosition() < static_cast<double>(m_playLength);
}

float AudioSource::time() const {
    if (!isPlaying()) return 0.0f;
    const double pos = ClipPosition();
    if (!m_loopingPlay) return static_cast<float>(pos);
    // Position 5 in a 2 s loop reads as 1. A length of 0 is kept away from fmod, which would
    // return NaN.
    return m_playLength > 0.0f ? static_cast<float>(std::fmod(pos, static_cast<double>(m_playLength))) : 0.0f;
}

void AudioSource::SetVolume(float p_volume) {
    m_volume = Mathf::Clamp01(p_volume);
    if (m_voice != 0 && m_deviceGeneration == AudioDevice::generation())
        AudioDevice::Current().SetVolume(m_voice, m_volume);
}

void AudioSource::SetPitch(float p_pitch) {
    // Bank the part of the clip played at the old pitch before switching.
    if (m_playing) {
        // Must come before the time and the pitch change, as ClipPosition reads both. Three
        // seconds at pitch 1 bank 3.0; one second later at pitch 2 the position is 5.0.
        m_positionAt = ClipPosition();
        m_positionTime = Now();
    }
    m_pitch = std::isnan(p_pitch) ? 0.0f : Mathf::Max(p_pitch, 0.0f);
    if (m_voice != 0 && m_deviceGeneration == AudioDevice::generation())
        AudioDevice::Current().SetPitch(m_voice, m_pitch);
}

void AudioSource::OnCreate() { EnsureVoice(); }

void AudioSource::OnActivate() {
    // The clip is tested here so that a source without one activates without Play's warning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDeactivate() {
    // Only a source that may still sound is stopped, so unloading a scene of silent sources
    // sends nothing to the device.
    if (isPlaying() || Now() < m_oneShotsUntil) Stop();
    // A clip that ran out by itself skips Stop above and still has this flag set.
    m_playing = false;
}

void AudioSource::OnDestroyed() {
    if (m_voice != 0 && m_deviceGeneration == AudioDevice::generation()) {
        AudioDevice& device = AudioDevice::Current();
        // Asked first because DestroyVoice logs a warning for an id the device doesn't have.
        if (device.HasVoice(m_voice)) device.DestroyVoice(m_voice);
    }
    m_voice = 0;
}

}  // namespace engine
