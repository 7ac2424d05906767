#pragma once
// AudioClip: one sound as content: a name, a length in seconds, the sample rate and channel count
// of its source, and optionally its samples as mono floats in -1..1. Headless runs may carry
// clips with a length and no samples; everything that times playback reads the length only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    static constexpr int kDefaultSampleRate = 22050;

    // A clip known by its length only (no samples). A negative or non-finite length, or a
    // sample rate or channel count below 1, is logged as an error naming the clip and replaced
    // by 0 seconds / the default rate / mono.
    AudioClip(std::string p_name, float p_lengthSeconds, int p_sampleRate = kDefaultSampleRate, int p_channels = 1);
    // A clip with mono samples; its length is samples / rate.
    AudioClip(std::string p_name, std::vector<float> p_samples, int p_sampleRate = kDefaultSampleRate);

    // Generated content, so that scenes can name sounds without sound files. Both fade in and
    // out over a few milliseconds so they start and end without a click. The noise uses its own
    // seeded generator and leaves the game's random sequence alone.
    static std::shared_ptr<AudioClip> MakeTone(std::string p_name, float p_seconds, float p_frequencyHz = 440.0f,
                                               float p_amplitude = 0.5f, int p_sampleRate = kDefaultSampleRate);
    // White noise that decays to silence over its length (a hit, a swish, a cut).
    static std::shared_ptr<AudioClip> MakeNoiseBurst(std::string p_name, float p_seconds, std::uint32_t p_seed = 1,
                                                     float p_amplitude = 0.5f, int p_sampleRate = kDefaultSampleRate);

    const std::string& name() const { return m_name; }
    float length() const { return m_length; }
    int frequency() const { return m_sampleRate; }  // samples per second
    int channels() const { return m_channels; }
    bool hasSamples() const { return !m_samples.empty(); }
    std::span<const float> samples() const { return m_samples; }
    std::int64_t sampleCount() const;  // from the length when there are no samples

private:
    std::string m_name;
    float m_length = 0.0f;
    int m_sampleRate = kDefaultSampleRate;
    int m_channels = 1;
    std::vector<float> m_samples;
};

}  // namespace engine
