/*
 * Plays clips through OpenAL, on the system's device or into memory on request, by turning the
 * engine's voice events into calls on AL sources. A play event makes this device's context
 * current, gets the clip's cached buffer from BufferFor, sets up a source with Configure and hands
 * it to Start. SetPaused, Start, Halt and Busy share m_pausedSources, the sources to play when a
 * pause ends, so sounds must be started and stopped through Start and Halt for that list to stay
 * true. An AL name of 0 stands for no source or no buffer.
 */
#include "platform/audio/openal_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/audio/audio_clip.h"

// The loopback extension's names, for headers that lack them (the browser's OpenAL).
#ifndef ALC_FORMAT_CHANNELS_SOFT
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_FLOAT_SOFT 0x1406
#endif

namespace platform {
namespace {

using LoopbackOpen = ALCdevice* (*)(const ALCchar*);
using RenderSamplesFn = void (*)(ALCdevice*, ALCvoid*, ALCsizei);

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

// The source must be neither playing nor paused, since OpenAL refuses to change the buffer of one
// that is. OnPlay halts its source first, and TakeOneShotSource returns one that is idle or just
// halted.
void Configure(ALuint p_source, ALuint p_buffer, float p_volume, float p_pitch, bool p_loop) {
    alSourcei(p_source, AL_BUFFER, static_cast<ALint>(p_buffer));
    alSourcef(p_source, AL_GAIN, p_volume);
    // OpenAL refuses a pitch of 0; the scene's "held still" pitch becomes the smallest it takes.
    alSourcef(p_source, AL_PITCH, std::max(p_pitch, 1e-3f));
    alSourcei(p_source, AL_LOOPING, p_loop ? AL_TRUE : AL_FALSE);
}

ALuint NewSource() {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    // Sounds are not placed in space: every source sits on the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    return source;
}

// Opens the default device with stderr muted: without a sound card, ALSA and OpenAL each print
// a screenful of errors, and the caller reports the absence in one line of its own.
ALCdevice* OpenQuietly() {
#if defined(__EMSCRIPTEN__)
    return alcOpenDevice(nullptr);
#else
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    // Muted only if the old descriptor could be saved, as otherwise stderr could not be brought
    // back.
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    ALCdevice* device = alcOpenDevice(nullptr);
    // Flushed while still muted, so that messages buffered during the opening do not appear after
    // the restore.
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return device;
#endif
}

}  // namespace

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenDefault(std::string& r_error) {
    ALCdevice* device = OpenQuietly();
    if (!device) {
        r_error = "no OpenAL playback device";
        return nullptr;
    }
    std::unique_ptr<OpenAlAudioDevice> out(new OpenAlAudioDevice());
    // Init stores the device before it can fail, so destroying out on this return also closes the
    // device.
    if (!out->Init(device, nullptr, false, r_error)) return nullptr;
    return out;
}

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenLoopback(int p_rate, std::string& r_error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        r_error = "OpenAL has no loopback devices (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto open = reinterpret_cast<LoopbackOpen>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open) {
        r_error = "alcLoopbackOpenDeviceSOFT is missing";
        return nullptr;
    }
    ALCdevice* device = open(nullptr);
    if (!device) {
        r_error = "the loopback device could not be opened";
        return nullptr;
    }
    const ALCint attributes[] =
        {ALC_FREQUENCY, p_rate, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, 0};
    std::unique_ptr<OpenAlAudioDevice> out(new OpenAlAudioDevice());
    if (!out->Init(device, attributes, true, r_error)) return nullptr;
    out->m_render = reinterpret_cast<void*>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
    if (!out->m_render) {
        r_error = "alcRenderSamplesSOFT is missing";
        return nullptr;
    }
    return out;
}

bool OpenAlAudioDevice::Init(void* p_device, const int* p_attributes, bool p_loopback, std::string& r_error) {
    m_device = p_device;
    m_loopback = p_loopback;
    m_context = alcCreateContext(Dev(m_device), p_attributes);
    if (!m_context || !alcMakeContextCurrent(Ctx(m_context))) {
        r_error = "no OpenAL context on the device";
        return false;
    }
    ALCint rate = 0;
    alcGetIntegerv(Dev(m_device), ALC_FREQUENCY, 1, &rate);
    m_rate = rate;
    const ALCchar* name = alcGetString(Dev(m_device), ALC_DEVICE_SPECIFIER);
    m_name = name ? name : "";
    // Drops an error left from the setup, which the first check in NewSource or BufferFor would
    // take for its own.
    alGetError();
    return true;
}

// Sources go before buffers, because OpenAL does not delete a buffer still attached to a source.
// The context must not be current when it is destroyed, and the device can be closed only once its
// context is gone.
OpenAlAudioDevice::~OpenAlAudioDevice() {
    if (m_context) {
        MakeCurrent();
        for (Voice& v : m_voices)
            if (v.main) alDeleteSources(1, &v.main);
        for (OneShot& o : m_oneShots) alDeleteSources(1, &o.source);
        for (Buffer& b : m_buffers) alDeleteBuffers(1, &b.buffer);
        for (unsigned b : m_retiredBuffers) alDeleteBuffers(1, &b);
        if (alcGetCurrentContext() == Ctx(m_context)) alcMakeContextCurrent(nullptr);
        alcDestroyContext(Ctx(m_context));
    }
    if (m_device) alcCloseDevice(Dev(m_device));
}

// AL calls act on whichever context is current, so the public methods and voice handlers that
// touch sources or buffers call this first; the private helpers rely on that.
void OpenAlAudioDevice::MakeCurrent() {
    if (alcGetCurrentContext() != Ctx(m_context)) alcMakeContextCurrent(Ctx(m_context));
}

void OpenAlAudioDevice::RenderSamples(int p_frames, std::vector<float>& r_stereo) {
    // Two floats per frame, zeroed first: 480 frames give 960 values, which stay silent on a
    // device that is not a loopback.
    r_stereo.assign(static_cast<std::size_t>(std::max(p_frames, 0)) * 2, 0.0f);
    if (!m_loopback || !m_render || p_frames <= 0) return;
    reinterpret_cast<RenderSamplesFn>(m_render)(Dev(m_device), r_stereo.data(), p_frames);
}

void OpenAlAudioDevice::SetPaused(bool p_paused) {
    // A second pause in a row must stop here: it would clear the list, find nothing playing, and
    // the held sources would not go on when the pause ends.
    if (p_paused == m_paused) return;
    m_paused = p_paused;
    MakeCurrent();
    if (p_paused) {
        m_pausedSources.clear();
        auto hold = [&](ALuint p_source) {
            ALint state = AL_STOPPED;
            alGetSourcei(p_source, AL_SOURCE_STATE, &state);
            // Finished sources stay off the list, or the end of the pause would play them again.
            if (state != AL_PLAYING) return;
            alSourcePause(p_source);
            m_pausedSources.push_back(p_source);
        };
        for (const Voice& v : m_voices)
            if (v.main) hold(v.main);
        for (const OneShot& o : m_oneShots) hold(o.source);
    } else {
        for (ALuint source : m_pausedSources) alSourcePlay(source);
        m_pausedSources.clear();
    }
}

// A source started during a pause has been rewound, so its AL state alone looks idle. The search
// in the held list catches it; otherwise TakeOneShotSource could give it away before it had
// sounded.
bool OpenAlAudioDevice::Busy(unsigned p_source) const {
    ALint state = AL_STOPPED;
    alGetSourcei(p_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) return true;
    return std::find(m_pausedSources.begin(), m_pausedSources.end(), p_source) != m_pausedSources.end();
}

void OpenAlAudioDevice::Start(unsigned p_source) {
    if (!m_paused) {
        alSourcePlay(p_source);
        return;
    }
    // Started while the game is paused: it begins when the game goes on.
    alSourceRewind(p_source);
    m_pausedSources.push_back(p_source);
}

// Without the erase, a sound stopped during a pause would start when the pause ends.
void OpenAlAudioDevice::Halt(unsigned p_source) {
    alSourceStop(p_source);
    std::erase(m_pausedSources, p_source);
}

bool OpenAlAudioDevice::IsVoiceSounding(engine::VoiceId p_voice) {
    if (p_voice < 1 || p_voice > m_voices.size()) return false;
    MakeCurrent();
    if (m_voices[p_voice - 1].main && Busy(m_voices[p_voice - 1].main)) return true;
    for (const OneShot& o : m_oneShots)
        if (o.voice == p_voice && Busy(o.source)) return true;
    return false;
}

void OpenAlAudioDevice::Prepare(const engine::AudioClip& p_clip) {
    MakeCurrent();
    BufferFor(p_clip);
}

// Keeps one entry per clip address and reuses its buffer only if the sample pointer, count and
// rate agree too. A failed upload stays in the entry as 0, so later calls for the same clip return
// 0 without another attempt.
unsigned OpenAlAudioDevice::BufferFor(const engine::AudioClip& p_clip) {
    if (!p_clip.hasSamples()) return 0;
    const auto samples = p_clip.samples();
    Buffer* slot = nullptr;
    for (Buffer& b : m_buffers) {
        if (b.clip != &p_clip) continue;
        if (b.samples == samples.data() && b.count == samples.size() && b.rate == p_clip.frequency()) return b.buffer;
        slot = &b;  // another clip now lives at this address
        // Kept rather than deleted, as a source may still have it attached. It may be 0 after a
        // failed upload, a name alDeleteBuffers ignores.
        m_retiredBuffers.push_back(b.buffer);
        break;
    }
    if (!slot) slot = &m_buffers.emplace_back();
    *slot = Buffer{&p_clip, samples.data(), samples.size(), p_clip.frequency(), 0};
    // 16-bit mono is the format every OpenAL takes; the clips are 16-bit at the source anyway.
    // Rounded half away from zero, as std::lround does, without its call per sample: the float
    // plus or minus a half is exact in a double, and the cast cuts toward zero.
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The clamp keeps the result within 16 bits: 0.5 becomes 16383.5 and, with the half added,
        // 16384; -1 becomes -32767, then -32767.5, which the cast cuts back to -32767.
        const double v = std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f;
        pcm[i] = static_cast<std::int16_t>(v < 0.0 ? v - 0.5 : v + 0.5);
    }
    alGenBuffers(1, &slot->buffer);
    alBufferData(slot->buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                 p_clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &slot->buffer);
        slot->buffer = 0;
    }
    return slot->buffer;
}

// Tries an idle source, then a new one while the pool is below kMaxOneShots, then the one started
// longest ago. With 32 busy sources stamped 1 to 32, the next one-shot halts the source stamped 1
// and stamps it 33. Returns 0 only if the pool is empty and no source can be created.
unsigned OpenAlAudioDevice::TakeOneShotSource(engine::VoiceId p_voice) {
    OneShot* pick = nullptr;
    for (OneShot& o : m_oneShots)
        if (!Busy(o.source)) {
            pick = &o;
            break;
        }
    if (!pick && m_oneShots.size() < static_cast<std::size_t>(kMaxOneShots)) {
        const ALuint source = NewSource();
        if (source) pick = &m_oneShots.emplace_back(OneShot{source, 0, 0});
    }
    if (!pick) {
        if (m_oneShots.empty()) return 0;
        pick = &*std::min_element(m_oneShots.begin(), m_oneShots.end(),
                                  [](const OneShot& a, const OneShot& b) { return a.startedAt < b.startedAt; });
        Halt(pick->source);
    }
    pick->voice = p_voice;
    pick->startedAt = ++m_oneShotCounter;
    return pick->source;
}

// Grows the table up to the id, leaving skipped ids without a source. The handlers that index
// m_voices do so unchecked and need this call to have come first.
void OpenAlAudioDevice::OnCreateVoice(engine::VoiceId p_voice) {
    MakeCurrent();
    if (m_voices.size() < p_voice) m_voices.resize(p_voice);
    m_voices[p_voice - 1].main = NewSource();
}

// The main source is halted before its deletion so that the held list keeps no deleted name.
// One-shot sources stay in the pool, and clearing their voice keeps them from counting for a later
// voice with the same id.
void OpenAlAudioDevice::OnDestroyVoice(engine::VoiceId p_voice) {
    MakeCurrent();
    Voice& v = m_voices[p_voice - 1];
    if (v.main) {
        Halt(v.main);
        alDeleteSources(1, &v.main);
    }
    v.main = 0;
    for (OneShot& o : m_oneShots)
        if (o.voice == p_voice) {
            Halt(o.source);
            o.voice = 0;
        }
}

void OpenAlAudioDevice::OnPlay(engine::VoiceId p_voice, const engine::AudioClip& p_clip, float p_volume, float p_pitch,
                               bool p_loop) {
    MakeCurrent();
    const ALuint source = m_voices[p_voice - 1].main;
    if (!source) return;
    // Halted before the buffer is looked up, so a clip without samples still ends what the main
    // source was playing.
    Halt(source);
    const ALuint buffer = BufferFor(p_clip);
    if (!buffer) return;
    Configure(source, buffer, p_volume, p_pitch, p_loop);
    Start(source);
}

void OpenAlAudioDevice::OnStop(engine::VoiceId p_voice) {
    MakeCurrent();
    if (const ALuint source = m_voices[p_voice - 1].main) Halt(source);
    for (OneShot& o : m_oneShots)
        if (o.voice == p_voice) Halt(o.source);
}

void OpenAlAudioDevice::OnPlayOneShot(engine::VoiceId p_voice, const engine::AudioClip& p_clip, float p_volume,
                                      float p_pitch) {
    MakeCurrent();
    // Looked up before a source is taken, so that a silent clip does not steal one from another
    // sound.
    const ALuint buffer = BufferFor(p_clip);
    if (!buffer) return;
    const ALuint source = TakeOneShotSource(p_voice);
    if (!source) return;
    // A one-shot keeps the pitch and volume it started with.
    Configure(source, buffer, p_volume, p_pitch, false);
    Start(source);
}

void OpenAlAudioDevice::OnSetPitch(engine::VoiceId p_voice, float p_pitch) {
    MakeCurrent();
    if (const ALuint source = m_voices[p_voice - 1].main) alSourcef(source, AL_PITCH, std::max(p_pitch, 1e-3f));
}

void OpenAlAudioDevice::OnSetVolume(engine::VoiceId p_voice, float p_volume) {
    MakeCurrent();
    if (const ALuint source = m_voices[p_voice - 1].main) alSourcef(source, AL_GAIN, p_volume);
}

}  // namespace platform
