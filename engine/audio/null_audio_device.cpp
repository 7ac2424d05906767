/*
 * Turns each backend hook into an entry in a list instead of sound. The base class has already
 * checked the voice and sent the trace record by then, so switching recording off affects this
 * list only.
 */
#include "engine/audio/null_audio_device.h"

#include "engine/audio/audio_clip.h"
#include "engine/scene/world.h"

namespace engine {

void NullAudioDevice::Record(const char* p_kind, VoiceId p_voice, const AudioClip* p_clip, float p_volume,
                             float p_pitch, bool p_loop) {
    if (!m_recording) return;
    const World* world = World::CurrentOrNull();
    // The name is copied now, which works for "destroy" too because the base class clears it after
    // the hook. Without a current world the time is 0.
    m_calls.push_back(AudioCall{p_kind, voiceName(p_voice), p_clip ? p_clip->name() : std::string(), p_volume, p_pitch,
                                p_loop, world ? world->timeAsDouble() : 0.0});
}

void NullAudioDevice::OnCreateVoice(VoiceId p_voice) { Record("create", p_voice); }
void NullAudioDevice::OnDestroyVoice(VoiceId p_voice) { Record("destroy", p_voice); }

void NullAudioDevice::OnPlay(VoiceId p_voice, const AudioClip& p_clip, float p_volume, float p_pitch, bool p_loop) {
    Record("play", p_voice, &p_clip, p_volume, p_pitch, p_loop);
}

void NullAudioDevice::OnStop(VoiceId p_voice) { Record("stop", p_voice); }

void NullAudioDevice::OnPlayOneShot(VoiceId p_voice, const AudioClip& p_clip, float p_volume, float p_pitch) {
    Record("oneshot", p_voice, &p_clip, p_volume, p_pitch);
}

// Record's values go by position, so the clip and volume need placeholders to reach the pitch.
void NullAudioDevice::OnSetPitch(VoiceId p_voice, float p_pitch) { Record("pitch", p_voice, nullptr, 0.0f, p_pitch); }

void NullAudioDevice::OnSetVolume(VoiceId p_voice, float p_volume) { Record("volume", p_voice, nullptr, p_volume); }

}  // namespace engine
