/*
 * Builds clips from a bare length, from samples handed in, or from a formula (sine tone, decaying
 * noise). Bad input never throws: it is logged and replaced. Both generators settle the sample
 * rate first and then ask for a sample count; a count of 0 sends them to the length-only
 * constructor, which judges the length. Otherwise they shape each sample with the shared fade and
 * move the buffer into the sample constructor, which works out the length from it.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/services/log.h"

namespace engine {

namespace {

constexpr float kFadeSeconds = 0.005f;

// The result is at least 1, so callers may divide by it. The generators pass the checked rate on
// to the constructor, so a bad rate is logged once and not twice.
int CheckedRate(int p_rate, const std::string& p_name) {
    if (p_rate >= 1) return p_rate;
    Log::Error("Audio clip \"" + p_name + "\": sample rate " + std::to_string(p_rate) + " is not positive; using " +
                   std::to_string(AudioClip::kDefaultSampleRate),
               p_name);
    return AudioClip::kDefaultSampleRate;
}

// Sample count of a generated clip, 0 for a bad length (reported by the constructor).
std::size_t GeneratedCount(float p_seconds, int p_rate) {
    // The negated comparison also catches NaN, for which every ordering test is false; infinity
    // needs the second test.
    if (!(p_seconds > 0.0f) || !std::isfinite(p_seconds)) return 0;
    return static_cast<std::size_t>(std::lround(static_cast<double>(p_seconds) * p_rate));
}

// Linear fade at both ends, so a generated clip starts and stops without a click.
float Envelope(std::size_t p_index, std::size_t p_count, int p_rate) {
    // At least one sample, so that very low rates don't divide by a fraction: 22050 Hz gives
    // 110.25 samples, 100 Hz would give 0.5 and uses 1.
    const float fade = Mathf::Max(1.0f, kFadeSeconds * static_cast<float>(p_rate));
    const float fromStart = static_cast<float>(p_index) / fade;
    // Unsigned arithmetic: p_index must be below p_count or this wraps. The last sample gets 0, as
    // the first does.
    const float toEnd = static_cast<float>(p_count - 1 - p_index) / fade;
    return Mathf::Clamp01(Mathf::Min(fromStart, toEnd));
}

}  // namespace

AudioClip::AudioClip(std::string p_name, float p_lengthSeconds, int p_sampleRate, int p_channels)
    : m_name(std::move(p_name)), m_length(p_lengthSeconds), m_channels(p_channels) {
    m_sampleRate = CheckedRate(p_sampleRate, m_name);
    // Also true for NaN. A length of exactly 0 is accepted without a message.
    if (!(m_length >= 0.0f) || !std::isfinite(m_length)) {
        Log::Error("Audio clip \"" + m_name + "\": length " + std::to_string(p_lengthSeconds) +
                       " is not a time; using 0 seconds",
                   m_name);
        m_length = 0.0f;
    }
    if (m_channels < 1) {
        Log::Error("Audio clip \"" + m_name + "\": channel count " + std::to_string(p_channels) +
                       " is not positive; using mono",
                   m_name);
        m_channels = 1;
    }
}

AudioClip::AudioClip(std::string p_name, std::vector<float> p_samples, int p_sampleRate)
    : m_name(std::move(p_name)), m_samples(std::move(p_samples)) {
    m_sampleRate = CheckedRate(p_sampleRate, m_name);
    // An empty buffer gives 0 seconds; 44100 samples at 22050 Hz give 2.
    m_length = static_cast<float>(static_cast<double>(m_samples.size()) / m_sampleRate);
}

std::int64_t AudioClip::sampleCount() const {
    if (hasSamples()) return static_cast<std::int64_t>(m_samples.size());
    // The channel count plays no part here: 1.5 s at 22050 Hz is 33075, mono or stereo.
    return std::llround(static_cast<double>(m_length) * m_sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::MakeTone(std::string p_name, float p_seconds, float p_frequencyHz,
                                               float p_amplitude, int p_sampleRate) {
    const int rate = CheckedRate(p_sampleRate, p_name);
    const std::size_t count = GeneratedCount(p_seconds, rate);
    if (count == 0) return std::make_shared<AudioClip>(std::move(p_name), p_seconds, rate);
    std::vector<float> samples(count);
    // Radians per sample, about 0.125 for 440 Hz at 22050 Hz. The phase is multiplied out from the
    // index below, so rounding errors don't add up over a long tone.
    const double step = 2.0 * 3.141592653589793 * static_cast<double>(p_frequencyHz) / rate;
    for (std::size_t i = 0; i < count; ++i)
        samples[i] =
            p_amplitude * Envelope(i, count, rate) * static_cast<float>(std::sin(step * static_cast<double>(i)));
    return std::make_shared<AudioClip>(std::move(p_name), std::move(samples), rate);
}

std::shared_ptr<AudioClip> AudioClip::MakeNoiseBurst(std::string p_name, float p_seconds, std::uint32_t p_seed,
                                                     float p_amplitude, int p_sampleRate) {
    const int rate = CheckedRate(p_sampleRate, p_name);
    const std::size_t count = GeneratedCount(p_seconds, rate);
    if (count == 0) return std::make_shared<AudioClip>(std::move(p_name), p_seconds, rate);
    std::vector<float> samples(count);
    std::uint32_t state = p_seed ? p_seed : 0x9E3779B9u;  // xorshift32 must not start at 0
    for (std::size_t i = 0; i < count; ++i) {
        // These three steps never turn a nonzero state into 0, and the same seed gives the same
        // samples.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits fit a float exactly and are mapped to -1 up to just below 1; 8388608
        // becomes 0.
        const float white = static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
        // Applied twice below, so the level halfway through is 0.5 * 0.5 = 0.25.
        const float decay = 1.0f - static_cast<float>(i) / static_cast<float>(count);
        samples[i] = p_amplitude * white * decay * decay * Envelope(i, count, rate);
    }
    return std::make_shared<AudioClip>(std::move(p_name), std::move(samples), rate);
}

}  // namespace engine
