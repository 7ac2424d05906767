#pragma once
// AudioSource: a sound emitter on a scene object: one main clip (Play, Stop, loop) plus any
// number of overlapping one-shots, at the source's volume and pitch, on the current audio device.
//
// Whether the main clip plays is worked out from game time: it plays from Play until Stop, or,
// unless it loops, until its length has passed at the pitch it was played at (a pitch change
// while it plays changes how fast the rest goes). With playOnAwake set, the clip starts each time
// the source becomes active and enabled. Going inactive or disabled silences the source.
// Play and PlayOneShot on an inactive or disabled source are refused with a warning.
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/scene/behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
    ENGINE_COMPONENT(AudioSource, Behaviour)

public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = true;

    // Starts the main clip from its beginning (also when it already plays).
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    // Plays p_clip once over whatever plays, at volume × p_volumeScale; a null clip is a warning.
    void PlayOneShot(const std::shared_ptr<AudioClip>& p_clip, float p_volumeScale = 1.0f);
    bool isPlaying() const;
    // Seconds into the main clip (0 when it does not play); wraps for a looping clip.
    float time() const;

    float volume() const { return m_volume; }
    // Clamped to 0..1.
    void SetVolume(float p_volume);
    float pitch() const { return m_pitch; }
    // Negative pitches are not supported and read as 0 (the clip holds still).
    void SetPitch(float p_pitch);

    VoiceId voice() const { return m_voice; }

    // The voice is made when the source is created, so pitch and volume set before the first
    // play already reach the device.
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    // The voice on the current device; made again after a device change.
    VoiceId EnsureVoice();
    bool CanPlay(const char* p_what) const;
    double Now() const;
    // The pitch the device gets: a scene value below 0 (or NaN) counts as 0.
    float PlayPitch() const { return m_pitch > 0.0f ? m_pitch : 0.0f; }
    double ClipPosition() const;  // seconds into the main clip, unwrapped

    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    VoiceId m_voice = 0;
    std::uint64_t m_deviceGeneration = 0;
    bool m_playing = false;
    bool m_loopingPlay = false;    // loop as it was when played
    float m_playLength = 0.0f;     // clip length as it was when played
    double m_positionAt = 0.0;     // clip position at m_positionTime
    double m_positionTime = 0.0;   // game time of m_positionAt
    double m_oneShotsUntil = 0.0;  // game time at which the last one-shot ends
};

}  // namespace engine
