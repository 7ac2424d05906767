#pragma once
// The synthesiser's building blocks, shared by the effects and the music: seeded noise, a
// sweepable filter, mixing, edge fades and the WAV writer. Everything is deterministic, so the
// tool writes the same bytes on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sound_synth {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t p_seed) : state(p_seed ? p_seed : 0x9E3779B9u) {}
    double Next() {  // uniform in -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state >> 8) * (2.0 / 16777216.0) - 1.0;
    }
    double Between(double p_low, double p_high) { return p_low + (Next() * 0.5 + 0.5) * (p_high - p_low); }
};

// State-variable filter (trapezoidal form): low, band and high pass from one state, stable
// at every cutoff, so it can be swept freely.
struct Svf {
    double low = 0, band = 0, high = 0;
    double ic1 = 0, ic2 = 0;
    void Step(double p_in, double p_cutoffHz, double p_q) {
        const double g = std::tan(kPi * std::min(p_cutoffHz, kRate * 0.45) / kRate);
        const double k = 1.0 / p_q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = p_in - ic2;
        band = a1 * ic1 + a2 * v3;
        low = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * band - ic1;
        ic2 = 2 * low - ic2;
        high = p_in - k * band - low;
    }
};

inline std::size_t Count(double p_seconds) { return static_cast<std::size_t>(p_seconds * kRate); }
inline double Time(std::size_t p_i) { return static_cast<double>(p_i) / kRate; }

// Adds p_sound into p_mix from sample p_at on; with p_wrap the tail wraps to the start (loops).
inline void MixIn(Samples& p_mix, const Samples& p_sound, std::size_t p_at, double p_gain, bool p_wrap = false) {
    for (std::size_t i = 0; i < p_sound.size(); ++i) {
        std::size_t at = p_at + i;
        if (at >= p_mix.size()) {
            if (!p_wrap) break;
            at %= p_mix.size();
        }
        p_mix[at] += p_gain * p_sound[i];
    }
}

// Fades the first millisecond and the last few, then scales to the given peak, so a clip
// neither clips nor clicks where it starts or stops.
inline void Finish(Samples& p_s, double p_peak, bool p_fadeEdges = true) {
    if (p_fadeEdges) {
        const std::size_t in = std::min(Count(0.001), p_s.size() / 2);
        const std::size_t out = std::min(Count(0.005), p_s.size() / 2);
        for (std::size_t i = 0; i < in; ++i) p_s[i] *= static_cast<double>(i) / static_cast<double>(in);
        for (std::size_t i = 0; i < out; ++i)
            p_s[p_s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
    }
    double peak = 0;
    for (double v : p_s) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (double& v : p_s) v *= p_peak / peak;
}

// Writes 16-bit PCM mono at kRate.
inline bool WriteWav(const std::filesystem::path& p_path, const Samples& p_samples) {
    std::string bytes;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    const auto dataBytes = static_cast<std::uint32_t>(p_samples.size() * 2);
    bytes += "RIFF";
    u32(36 + dataBytes);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    bytes += "data";
    u32(dataBytes);
    for (double v : p_samples) {
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    std::ofstream out(p_path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace sound_synth
