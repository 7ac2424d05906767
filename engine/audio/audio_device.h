#pragma once
// AudioDevice: the sound backend behind audio sources. A voice is one audio source's channel on
// the device, named by a small id (0 = none); a backend keeps what it needs per voice (an OpenAL
// source and a few for one-shots) indexed by that id. The public calls check the voice, send one
// "sound" record to the trace, then hand over to the backend's On... hooks, so every backend
// traces alike. Main thread only.
//
// The current device is process-wide; by default a NullAudioDevice that records the calls.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

using VoiceId = std::uint32_t;

class AudioDevice {
public:
    AudioDevice() = default;
    // A device that is current when destroyed hands over to the default one.
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    static AudioDevice& Current();
    // Null restores the default null device. The device is not owned.
    static void SetCurrent(AudioDevice* p_device);
    // Swaps the current device for another without counting a new device: a second simulation
    // steps with its own device, and each simulation's sources only ever meet their own. Returns
    // the previous device (null for the default).
    static AudioDevice* ExchangeCurrent(AudioDevice* p_device);
    // Grows whenever the current device changes; voices made under an older value belong to
    // another device and must not be used.
    static std::uint64_t generation();

    // Ids are never reused by one device, so a stale id cannot reach another source's voice.
    VoiceId CreateVoice(std::string_view p_sourceName);
    void DestroyVoice(VoiceId p_voice);
    // Restarts the voice's main clip from its beginning.
    void Play(VoiceId p_voice, const AudioClip& p_clip, float p_volume, float p_pitch, bool p_loop);
    // Silences the voice: its main clip and its one-shots.
    void Stop(VoiceId p_voice);
    // Plays the clip once on the voice, over whatever else it plays. p_volume is the source's
    // volume times the one-shot's scale.
    void PlayOneShot(VoiceId p_voice, const AudioClip& p_clip, float p_volume, float p_pitch);
    void SetPitch(VoiceId p_voice, float p_pitch);
    void SetVolume(VoiceId p_voice, float p_volume);

    bool HasVoice(VoiceId p_voice) const;
    // The source name given at creation; empty for an unknown voice.
    const std::string& voiceName(VoiceId p_voice) const;

protected:
    virtual void OnCreateVoice(VoiceId p_voice) = 0;
    virtual void OnDestroyVoice(VoiceId p_voice) = 0;
    virtual void OnPlay(VoiceId p_voice, const AudioClip& p_clip, float p_volume, float p_pitch, bool p_loop) = 0;
    virtual void OnStop(VoiceId p_voice) = 0;
    virtual void OnPlayOneShot(VoiceId p_voice, const AudioClip& p_clip, float p_volume, float p_pitch) = 0;
    virtual void OnSetPitch(VoiceId p_voice, float p_pitch) = 0;
    virtual void OnSetVolume(VoiceId p_voice, float p_volume) = 0;

private:
    bool Check(VoiceId p_voice, std::string_view p_call) const;

    struct Voice {
        std::string name;
        bool alive = false;
    };
    std::vector<Voice> m_voices;  // id - 1
};

}  // namespace engine
