#pragma once
// OpenAlAudioDevice: the engine's audio device over OpenAL Soft. Each voice (one audio source)
// has a main AL source for Play/Stop/loop; one-shots take sources from a shared pool so that
// they overlap each other and the main clip. A clip's samples are uploaded once into an AL
// buffer and kept while the device lives. Clips with no samples (known by length only) are
// silent here.
//
// Two ways to open it:
//   OpenDefault: the system's playback device; null when there is no sound card or no OpenAL
//                device, and the caller carries on with the null device.
//   OpenLoopback: renders into memory on request (tests): nothing plays in real time, and
//                 RenderSamples pulls the mixed output.
// The device's AL context is made current on every call, so several devices can coexist.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace platform {

class OpenAlAudioDevice final : public engine::AudioDevice {
public:
    // Sources taken for one-shots at most; a one-shot past this many steals the oldest.
    static constexpr int kMaxOneShots = 32;

    static std::unique_ptr<OpenAlAudioDevice> OpenDefault(std::string& r_error);
    // Stereo 32-bit float output at p_rate frames per second.
    static std::unique_ptr<OpenAlAudioDevice> OpenLoopback(int p_rate, std::string& r_error);
    ~OpenAlAudioDevice() override;

    // Loopback only: mixes the next p_frames frames into r_stereo (interleaved left, right).
    void RenderSamples(int p_frames, std::vector<float>& r_stereo);
    int outputRate() const { return m_rate; }

    // Holds every sound where it is (the game is paused) and lets it go on again.
    void SetPaused(bool p_paused);
    bool paused() const { return m_paused; }

    // Whether anything of the voice still sounds on the device: its main clip or a one-shot.
    bool IsVoiceSounding(engine::VoiceId p_voice);
    // Uploads the clip's samples now rather than at its first play (a long piece takes a while).
    void Prepare(const engine::AudioClip& p_clip);
    // The device's name as OpenAL reports it.
    const std::string& deviceName() const { return m_name; }

protected:
    void OnCreateVoice(engine::VoiceId p_voice) override;
    void OnDestroyVoice(engine::VoiceId p_voice) override;
    void OnPlay(engine::VoiceId p_voice, const engine::AudioClip& p_clip, float p_volume, float p_pitch,
                bool p_loop) override;
    void OnStop(engine::VoiceId p_voice) override;
    void OnPlayOneShot(engine::VoiceId p_voice, const engine::AudioClip& p_clip, float p_volume,
                       float p_pitch) override;
    void OnSetPitch(engine::VoiceId p_voice, float p_pitch) override;
    void OnSetVolume(engine::VoiceId p_voice, float p_volume) override;

private:
    OpenAlAudioDevice() = default;
    bool Init(void* p_device, const int* p_attributes, bool p_loopback, std::string& r_error);
    void MakeCurrent();
    // The AL buffer holding the clip's samples; 0 for a clip without samples.
    unsigned BufferFor(const engine::AudioClip& p_clip);
    // A pooled source for a one-shot: an idle one, a new one, or the oldest (stopped).
    unsigned TakeOneShotSource(engine::VoiceId p_voice);
    // Playing, paused, or held to start when a pause ends.
    bool Busy(unsigned p_source) const;
    // Plays the source, or while paused holds it to play when the game goes on.
    void Start(unsigned p_source);
    // Stops the source and forgets it was held by a pause.
    void Halt(unsigned p_source);

    struct Voice {
        unsigned main = 0;  // AL source
    };
    struct OneShot {
        unsigned source = 0;
        engine::VoiceId voice = 0;
        std::uint64_t startedAt = 0;  // order of starting, for stealing the oldest
    };
    // A clip's buffer, with what identifies the clip beyond its address (a new clip may reuse
    // a freed one's address).
    struct Buffer {
        const engine::AudioClip* clip = nullptr;
        const float* samples = nullptr;
        std::size_t count = 0;
        int rate = 0;
        unsigned buffer = 0;
    };

    void* m_device = nullptr;   // ALCdevice
    void* m_context = nullptr;  // ALCcontext
    bool m_loopback = false;
    bool m_paused = false;
    int m_rate = 0;
    std::string m_name;
    void* m_render = nullptr;     // alcRenderSamplesSOFT
    std::vector<Voice> m_voices;  // by id - 1
    std::vector<OneShot> m_oneShots;
    std::vector<Buffer> m_buffers;
    std::vector<unsigned> m_retiredBuffers;  // replaced entries, deleted with the device
    std::vector<unsigned> m_pausedSources;   // to play again when the pause ends
    std::uint64_t m_oneShotCounter = 0;
};

}  // namespace platform
