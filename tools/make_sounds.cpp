// make_sounds: writes the game's sound clips and music as 16-bit PCM mono WAV files.
//   hairwhip_make_sounds OUT_DIR        (the build's "sounds" target runs it into content/sounds)
// Everything is synthesised from seeded noise, sines and simple filters, so the output is the
// same bytes on every run and the committed files can be checked against it.
//
// Each kind of sound has three variants (the sound player picks one at random): the variants
// differ in timing, pitch and the noise seed, so that repeats do not sound mechanical.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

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

std::size_t Count(double p_seconds) { return static_cast<std::size_t>(p_seconds * kRate); }
double Time(std::size_t p_i) { return static_cast<double>(p_i) / kRate; }

// Adds p_sound into p_mix from sample p_at on; with p_wrap the tail wraps to the start (loops).
void MixIn(Samples& p_mix, const Samples& p_sound, std::size_t p_at, double p_gain, bool p_wrap = false) {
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
void Finish(Samples& p_s, double p_peak, bool p_fadeEdges = true) {
    if (p_fadeEdges) {
        const std::size_t in = std::min(Count(0.001), p_s.size() / 2);
        const std::size_t out = std::min(Count(0.005), p_s.size() / 2);
        for (std::size_t i = 0; i < in; ++i) p_s[i] *= static_cast<double>(i) / static_cast<double>(in);
        for (std::size_t i = 0; i < out; ++i) p_s[p_s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
    }
    double peak = 0;
    for (double v : p_s) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (double& v : p_s) v *= p_peak / peak;
}

// A whoosh: band-passed noise whose centre rises and falls with the swing.
Samples Swing(int p_variant) {
    const double length = 0.26 + 0.05 * p_variant;
    const double peakAt = 0.35 + 0.05 * p_variant;  // share of the length at the loudest point
    Noise noise(101 + p_variant);
    Svf filter;
    Samples s(Count(length));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = Time(i) / length;
        const double rise = x < peakAt ? x / peakAt : (1.0 - x) / (1.0 - peakAt);
        const double centre = 350.0 + (2200.0 + 300.0 * p_variant) * rise * rise;
        filter.Step(noise.Next(), centre, 2.5);
        s[i] = filter.band * std::pow(rise, 1.6);
    }
    Finish(s, 0.7);
    return s;
}

// A whip crack into a body: a very short bright burst, then a falling thump with a dull tail.
Samples Hit(int p_variant) {
    Noise noise(201 + p_variant);
    Svf bright, dull;
    const double thumpHz = 150.0 + 25.0 * p_variant;
    Samples s(Count(0.3));
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        const double n = noise.Next();
        bright.Step(n, 5000.0, 0.8);
        dull.Step(n, 900.0, 0.7);
        phase += 2.0 * kPi * (55.0 + thumpHz * std::exp(-t / 0.03)) / kRate;
        const double crack = bright.high * std::exp(-t / 0.006);
        const double thump = std::sin(phase) * std::exp(-t / 0.07);
        const double tail = dull.low * std::exp(-t / 0.05);
        s[i] = 1.2 * crack + 0.9 * thump + 0.8 * tail;
    }
    Finish(s, 0.8);
    return s;
}

// Scissors: snips of bright noise with a metallic ring; the third variant snips once.
Samples HairCut(int p_variant) {
    Noise noise(301 + p_variant);
    const double gap = 0.075 + 0.02 * p_variant;
    const int snips = p_variant == 2 ? 1 : 2;
    Samples s(Count(0.26));
    for (int k = 0; k < snips; ++k) {
        Svf filter;
        const double ring = 4100.0 + 700.0 * k + 250.0 * p_variant;
        Samples snip(Count(0.09));
        for (std::size_t i = 0; i < snip.size(); ++i) {
            const double t = Time(i);
            filter.Step(noise.Next(), 3500.0, 0.7);
            snip[i] = filter.high * std::exp(-t / 0.012) + 0.35 * std::sin(2 * kPi * ring * t) * std::exp(-t / 0.02);
        }
        MixIn(s, snip, Count(0.004 + gap * k), k == 0 ? 1.0 : 0.8);
    }
    Finish(s, 0.7);
    return s;
}

// A wall giving way: a low crash, then falling debris that thins out.
Samples Break(int p_variant) {
    Noise noise(401 + p_variant);
    Svf crashFilter;
    Samples s(Count(0.7));
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        crashFilter.Step(noise.Next(), 700.0 + 150.0 * p_variant, 0.9);
        phase += 2.0 * kPi * (60.0 + 40.0 * std::exp(-t / 0.05)) / kRate;
        s[i] = crashFilter.low * std::exp(-t / 0.13) * 1.4 + std::sin(phase) * std::exp(-t / 0.09);
    }
    const int pieces = 12 + 2 * p_variant;
    for (int k = 0; k < pieces; ++k) {
        const double at = noise.Between(0.03, 0.55);
        const double centre = noise.Between(500.0, 2200.0);
        Svf filter;
        Samples piece(Count(0.06));
        for (std::size_t i = 0; i < piece.size(); ++i) {
            filter.Step(noise.Next(), centre, 3.0);
            piece[i] = filter.band * std::exp(-Time(i) / 0.012);
        }
        MixIn(s, piece, Count(at), 0.9 * (1.0 - at / 0.7));
    }
    Finish(s, 0.8);
    return s;
}

// One coin: inharmonic partials of a small metal disc, decaying, with a click at the strike.
Samples Ting(double p_hz, double p_decay, Noise& p_noise) {
    Samples s(Count(p_decay * 5));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        const double e = std::exp(-t / p_decay);
        s[i] = e * (std::sin(2 * kPi * p_hz * t) + 0.5 * std::sin(2 * kPi * p_hz * 2.76 * t) * e +
                    0.25 * std::sin(2 * kPi * p_hz * 5.4 * t) * e * e) +
               (t < 0.002 ? 0.4 * p_noise.Next() : 0.0);
    }
    return s;
}

// Coins spilling out: a handful of tings at uneven times, getting quieter.
Samples CoinDrop(int p_variant) {
    Noise noise(501 + p_variant);
    Samples s(Count(0.65));
    const int coins = 5 + p_variant;
    double at = 0.005;
    for (int k = 0; k < coins; ++k) {
        MixIn(s, Ting(noise.Between(1700.0, 2700.0), noise.Between(0.04, 0.08), noise), Count(at),
              1.0 - 0.09 * k);
        at += noise.Between(0.03, 0.1);
    }
    Finish(s, 0.6);
    return s;
}

// The pickup chime: two rising notes, a fourth apart; the variants step up a tone each.
Samples CoinPickup(int p_variant) {
    const double base = 987.77 * std::pow(2.0, 2.0 * p_variant / 12.0);  // B5, C#6, D#6
    const double notes[2] = {base, base * std::pow(2.0, 5.0 / 12.0)};
    const double starts[2] = {0.0, 0.07};
    const double decays[2] = {0.05, 0.09};
    Samples s(Count(0.32));
    for (int k = 0; k < 2; ++k) {
        Samples note(Count(0.32 - starts[k]));
        for (std::size_t i = 0; i < note.size(); ++i) {
            const double t = Time(i);
            const double w = 2 * kPi * notes[k] * t;
            note[i] = std::exp(-t / decays[k]) * (std::sin(w) + 0.3 * std::sin(3 * w) + 0.1 * std::sin(5 * w));
        }
        MixIn(s, note, Count(starts[k]), 1.0);
    }
    Finish(s, 0.55);
    return s;
}

// Music -------------------------------------------------------------------------------------
// Four bars at 120 beats a minute over I-vi-IV-V in C: bass, arpeggio, lead and drums. Every
// note is mixed into a circular buffer, so tails that run over the end sound at the start: the
// loop has no seam and needs no fade.

double Hz(int p_midi) { return 440.0 * std::pow(2.0, (p_midi - 69) / 12.0); }

Samples Pluck(double p_hz, double p_seconds, double p_decay, int p_harmonics) {
    Samples s(Count(p_seconds));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        double v = 0;
        for (int h = 1; h <= p_harmonics; ++h) v += std::sin(2 * kPi * p_hz * h * t) / h * std::exp(-t * h / (p_decay * 4));
        s[i] = v * std::exp(-t / p_decay) * std::min(1.0, t / 0.003);
    }
    return s;
}

Samples Kick() {
    Samples s(Count(0.3));
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        phase += 2 * kPi * (45.0 + 90.0 * std::exp(-t / 0.03)) / kRate;
        s[i] = std::sin(phase) * std::exp(-t / 0.11);
    }
    return s;
}

Samples NoiseHit(std::uint32_t p_seed, double p_cutoff, double p_decay, double p_toneHz, bool p_high) {
    Noise noise(p_seed);
    Svf filter;
    Samples s(Count(p_decay * 6));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        filter.Step(noise.Next(), p_cutoff, 0.8);
        const double n = p_high ? filter.high : filter.band;
        s[i] = (n + (p_toneHz > 0 ? 0.6 * std::sin(2 * kPi * p_toneHz * t) : 0.0)) * std::exp(-t / p_decay);
    }
    return s;
}

Samples Music() {
    constexpr double beat = 0.5;
    constexpr int bars = 4;
    Samples mix(Count(bars * 4 * beat));
    // Chord roots and tones as MIDI notes: C, Am, F, G.
    const int roots[bars] = {48, 45, 41, 43};
    const int chords[bars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int lead[bars][8] = {{72, -1, 76, 74, 72, -1, 67, -1},
                               {69, -1, 72, 76, 74, -1, 72, -1},
                               {65, -1, 69, 72, 74, 72, 69, -1},
                               {67, -1, 71, 74, 79, -1, 74, -1}};
    const Samples kick = Kick();
    const Samples snare = NoiseHit(7, 1800.0, 0.07, 190.0, false);
    const Samples hat = NoiseHit(9, 6000.0, 0.018, 0.0, true);
    for (int bar = 0; bar < bars; ++bar) {
        const double barStart = bar * 4 * beat;
        for (int e = 0; e < 8; ++e) {  // eighths
            const double t = barStart + e * beat / 2;
            MixIn(mix, Pluck(Hz(roots[bar] + (e % 2 ? 12 : 0)), 0.4, 0.12, 5), Count(t), 0.55, true);
            MixIn(mix, hat, Count(t), e % 2 ? 0.12 : 0.07, true);
            if (lead[bar][e] >= 0) MixIn(mix, Pluck(Hz(lead[bar][e]), 0.6, 0.18, 3), Count(t), 0.28, true);
        }
        for (int s = 0; s < 16; ++s) {  // sixteenths
            const int tone = chords[bar][s % 3] + (s / 8) * 12;
            MixIn(mix, Pluck(Hz(tone), 0.25, 0.06, 2), Count(barStart + s * beat / 4), 0.12, true);
        }
        MixIn(mix, kick, Count(barStart), 0.9, true);
        MixIn(mix, kick, Count(barStart + 2 * beat), 0.9, true);
        MixIn(mix, kick, Count(barStart + 3.5 * beat), 0.5, true);
        MixIn(mix, snare, Count(barStart + beat), 0.45, true);
        MixIn(mix, snare, Count(barStart + 3 * beat), 0.45, true);
    }
    Finish(mix, 0.5, false);
    return mix;
}

bool WriteWav(const std::filesystem::path& p_path, const Samples& p_samples) {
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: hairwhip_make_sounds OUT_DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    struct Kind {
        const char* name;
        Samples (*make)(int);
    };
    const Kind kinds[] = {{"swing", Swing},         {"hit", Hit},           {"hair_cut", HairCut},
                          {"break", Break},         {"coin_drop", CoinDrop}, {"coin_pickup", CoinPickup}};
    int failures = 0;
    auto write = [&](const std::string& p_file, const Samples& p_samples) {
        if (!WriteWav(dir / p_file, p_samples)) {
            std::fprintf(stderr, "hairwhip_make_sounds: cannot write %s\n", (dir / p_file).string().c_str());
            ++failures;
        }
    };
    for (const Kind& kind : kinds)
        for (int v = 0; v < 3; ++v) write(std::string(kind.name) + "_" + std::to_string(v + 1) + ".wav", kind.make(v));
    write("music.wav", Music());
    return failures ? 1 : 0;
}
