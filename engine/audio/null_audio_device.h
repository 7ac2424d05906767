#pragma once
// NullAudioDevice: the device of tests and headless runs. It plays nothing and records every
// call, stamped with the current world's game time; it keeps no other state.
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

// One call on the device. kind is "create", "destroy", "play", "stop", "oneshot", "pitch" or
// "volume"; clip, volume, pitch and loop are filled where the call has them (else empty, 0, 0,
// false). A one-shot's volume is the source volume times its scale.
struct AudioCall {
    std::string kind;
    std::string source;
    std::string clip;
    float volume = 0.0f;
    float pitch = 0.0f;
    bool loop = false;
    double time = 0.0;
};

class NullAudioDevice final : public AudioDevice {
public:
    const std::vector<AudioCall>& calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }
    // Long headless runs keep nothing: the trace still sees every call.
    void SetRecording(bool p_recording) { m_recording = p_recording; }
    bool recording() const { return m_recording; }

protected:
    void OnCreateVoice(VoiceId p_voice) override;
    void OnDestroyVoice(VoiceId p_voice) override;
    void OnPlay(VoiceId p_voice, const AudioClip& p_clip, float p_volume, float p_pitch, bool p_loop) override;
    void OnStop(VoiceId p_voice) override;
    void OnPlayOneShot(VoiceId p_voice, const AudioClip& p_clip, float p_volume, float p_pitch) override;
    void OnSetPitch(VoiceId p_voice, float p_pitch) override;
    void OnSetVolume(VoiceId p_voice, float p_volume) override;

private:
    void Record(const char* p_kind, VoiceId p_voice, const AudioClip* p_clip = nullptr, float p_volume = 0.0f,
                float p_pitch = 0.0f, bool p_loop = false);

    std::vector<AudioCall> m_calls;
    bool m_recording = true;
};

}  // namespace engine
