/*
 * Holds the process-wide choice of device and each device's list of voices. A call on a voice goes
 * through the same three stages: the id is checked, a trace record is sent if tracing is on, and
 * the backend hook runs. A caller that keeps a voice id must also keep the generation it was made
 * under, because ids are plain positions in one device's list and mean nothing on another. The
 * shared state has no locking.
 */
#include "engine/audio/audio_device.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/null_audio_device.h"
#include "engine/services/log.h"
#include "engine/services/trace.h"

namespace engine {

namespace {

// Null stands for the default device; both setters turn that device's address into null before
// storing it.
AudioDevice* g_current = nullptr;
// Starts at 1, so a holder whose stored generation is still 0 matches no device.
std::uint64_t g_generation = 1;

NullAudioDevice& DefaultDevice() {
    static NullAudioDevice device;
    return device;
}

void TraceCall(const char* p_op, const std::string& p_source, nlohmann::json p_fields = nlohmann::json::object()) {
    p_fields["op"] = p_op;
    p_fields["source"] = p_source;
    Trace::Emit("sound", std::move(p_fields));
}

}  // namespace

AudioDevice::~AudioDevice() {
    // Goes through SetCurrent so that the generation grows and voices of the dying device are seen
    // as stale.
    if (g_current == this) SetCurrent(nullptr);
}

AudioDevice& AudioDevice::Current() { return g_current ? *g_current : DefaultDevice(); }

void AudioDevice::SetCurrent(AudioDevice* p_device) {
    // Without this, naming the default device while it is already in use would count as a change
    // and make every voice stale.
    if (p_device == &DefaultDevice()) p_device = nullptr;
    if (p_device == g_current) return;
    g_current = p_device;
    ++g_generation;
}

AudioDevice* AudioDevice::ExchangeCurrent(AudioDevice* p_device) {
    if (p_device == &DefaultDevice()) p_device = nullptr;
    // The generation stays as it is, so voices of the device swapped out are still good once it is
    // swapped back in. The caller has to do that with the returned pointer.
    return std::exchange(g_current, p_device);
}

std::uint64_t AudioDevice::generation() { return g_generation; }

VoiceId AudioDevice::CreateVoice(std::string_view p_sourceName) {
    // Stored before the hook runs, so the backend can already look up the name. The id is the size
    // after the push: the first voice gets 1, which leaves 0 free.
    m_voices.push_back(Voice{std::string(p_sourceName), true});
    const auto id = static_cast<VoiceId>(m_voices.size());
    if (Trace::enabled()) TraceCall("create", m_voices.back().name);
    OnCreateVoice(id);
    return id;
}

bool AudioDevice::HasVoice(VoiceId p_voice) const {
    // The test for 1 comes first because 0 - 1 would wrap to a huge index.
    return p_voice >= 1 && p_voice <= m_voices.size() && m_voices[p_voice - 1].alive;
}

// The reference points into the voice list. Creating another voice may move the list, and
// destroying this one clears the name, so copy it to keep it.
const std::string& AudioDevice::voiceName(VoiceId p_voice) const {
    static const std::string none;
    return HasVoice(p_voice) ? m_voices[p_voice - 1].name : none;
}

bool AudioDevice::Check(VoiceId p_voice, std::string_view p_call) const {
    if (HasVoice(p_voice)) return true;
    Log::Warning("Audio " + std::string(p_call) + " on voice " + std::to_string(p_voice) +
                 ", which this device does not have; ignored");
    return false;
}

void AudioDevice::DestroyVoice(VoiceId p_voice) {
    if (!Check(p_voice, "destroy")) return;
    if (Trace::enabled()) TraceCall("destroy", voiceName(p_voice));
    // The voice is still alive during the hook, so the backend can read its name; it is marked
    // dead only afterwards.
    OnDestroyVoice(p_voice);
    Voice& v = m_voices[p_voice - 1];
    // The entry stays in the list. Erasing it would shift the later voices away from their ids.
    v.alive = false;
    v.name = std::string();
}

void AudioDevice::Play(VoiceId p_voice, const AudioClip& p_clip, float p_volume, float p_pitch, bool p_loop) {
    if (!Check(p_voice, "play")) return;
    if (Trace::enabled())
        TraceCall("play", voiceName(p_voice),
                  {{"clip", p_clip.name()}, {"volume", p_volume}, {"pitch", p_pitch}, {"loop", p_loop}});
    OnPlay(p_voice, p_clip, p_volume, p_pitch, p_loop);
}

void AudioDevice::Stop(VoiceId p_voice) {
    if (!Check(p_voice, "stop")) return;
    if (Trace::enabled()) TraceCall("stop", voiceName(p_voice));
    OnStop(p_voice);
}

void AudioDevice::PlayOneShot(VoiceId p_voice, const AudioClip& p_clip, float p_volume, float p_pitch) {
    if (!Check(p_voice, "one-shot")) return;
    if (Trace::enabled())
        TraceCall("oneshot", voiceName(p_voice), {{"clip", p_clip.name()}, {"volume", p_volume}, {"pitch", p_pitch}});
    OnPlayOneShot(p_voice, p_clip, p_volume, p_pitch);
}

void AudioDevice::SetPitch(VoiceId p_voice, float p_pitch) {
    if (!Check(p_voice, "pitch")) return;
    if (Trace::enabled()) TraceCall("pitch", voiceName(p_voice), {{"pitch", p_pitch}});
    OnSetPitch(p_voice, p_pitch);
}

void AudioDevice::SetVolume(VoiceId p_voice, float p_volume) {
    if (!Check(p_voice, "volume")) return;
    if (Trace::enabled()) TraceCall("volume", voiceName(p_voice), {{"volume", p_volume}});
    OnSetVolume(p_voice, p_volume);
}

}  // namespace engine
