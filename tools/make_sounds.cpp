// make_sounds: writes the game's sound clips as 16-bit PCM mono WAV files, and its music as
// instrument clips and scores that the game puts together at load (music_scores.cpp).
//   hairwhip_make_sounds OUT_DIR        (the build's "sounds" target runs it into content/sounds)
// Everything is synthesised from seeded noise, sines and simple filters, so the output is the
// same bytes on every run and the committed files can be checked against it.
//
// Each kind of sound has three variants (the sound player picks one at random): the variants
// differ in timing, pitch and the noise seed, so that repeats do not sound mechanical.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "music_scores.h"
#include "sound_synth.h"

namespace {

using namespace sound_synth;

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
        MixIn(s, Ting(noise.Between(1700.0, 2700.0), noise.Between(0.04, 0.08), noise), Count(at), 1.0 - 0.09 * k);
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

// A hair pickup: a quick upward shimmer of bell partials over a breath of bright noise; the
// variants start a step higher each.
Samples HairPickup(int p_variant) {
    Noise noise(601 + p_variant);
    Svf air;
    const double base = 1318.5 * std::pow(2.0, 2.0 * p_variant / 12.0);  // E6, F#6, G#6
    Samples s(Count(0.2));
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        const double hz = base * (1.0 + 0.5 * std::min(1.0, t / 0.06));  // up a fifth
        phase += 2 * kPi * hz / kRate;
        air.Step(noise.Next(), 7000.0, 0.7);
        const double e = std::exp(-t / 0.06) * std::min(1.0, t / 0.004);
        s[i] = e * (std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.4 * air.high);
    }
    Finish(s, 0.45);
    return s;
}

// A hat put on: a soft pop, then three quick rising notes of a major chord.
Samples HatPickup(int p_variant) {
    Noise noise(701 + p_variant);
    const double root = 783.99 * std::pow(2.0, 2.0 * p_variant / 12.0);  // G5, A5, B5
    const double steps[3] = {0.0, 4.0, 7.0};
    Samples s(Count(0.34));
    Samples pop(Count(0.03));
    double phase = 0;
    for (std::size_t i = 0; i < pop.size(); ++i) {
        const double t = Time(i);
        phase += 2 * kPi * (900.0 - 12000.0 * t) / kRate;
        pop[i] = std::sin(phase) * std::exp(-t / 0.008) + 0.2 * noise.Next() * std::exp(-t / 0.003);
    }
    MixIn(s, pop, 0, 0.8);
    for (int k = 0; k < 3; ++k) {
        const double hz = root * std::pow(2.0, steps[k] / 12.0);
        Samples note(Count(0.34 - 0.05 * (k + 1)));
        for (std::size_t i = 0; i < note.size(); ++i) {
            const double t = Time(i);
            const double w = 2 * kPi * hz * t;
            note[i] = std::exp(-t / 0.07) * std::min(1.0, t / 0.003) * (std::sin(w) + 0.25 * std::sin(2 * w));
        }
        MixIn(s, note, Count(0.05 * (k + 1)), 0.8);
    }
    Finish(s, 0.55);
    return s;
}

// The end-scene whip: a long rising whoosh that ends in a loud crack with a short echo.
Samples EndSceneWhip(int p_variant) {
    Noise noise(801 + p_variant);
    Svf wind, bright;
    const double crackAt = 0.18 + 0.03 * p_variant;
    Samples s(Count(0.36));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        const double n = noise.Next();
        const double x = std::min(1.0, t / crackAt);
        wind.Step(n, 400.0 + 3200.0 * x * x, 2.0);
        bright.Step(n, 4500.0 + 400.0 * p_variant, 0.8);
        const double whoosh = t < crackAt ? wind.band * x * x : wind.band * std::exp(-(t - crackAt) / 0.02);
        const double after = t - crackAt;
        double crack = 0;
        if (after >= 0)
            crack = bright.high * (std::exp(-after / 0.005) + 0.25 * std::exp(-std::abs(after - 0.06) / 0.008));
        s[i] = 0.8 * whoosh + 1.6 * crack;
    }
    Finish(s, 0.8);
    return s;
}

// A man falling over: a falling cartoon slide, then the thump of landing.
Samples MenFall(int p_variant) {
    Noise noise(901 + p_variant);
    Svf dull;
    const double from = 520.0 + 60.0 * p_variant;
    const double landAt = 0.2 + 0.02 * p_variant;
    Samples s(Count(0.36));
    double slide = 0, thump = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        const double x = std::min(1.0, t / landAt);
        slide += 2 * kPi * (from * (1.0 - 0.7 * x * x)) / kRate;
        dull.Step(noise.Next(), 500.0, 0.7);
        double v = t < landAt ? 0.35 * (std::sin(slide) + 0.3 * std::sin(2 * slide)) * std::min(1.0, t / 0.01) : 0.0;
        if (t >= landAt) {
            const double after = t - landAt;
            thump += 2 * kPi * (50.0 + 110.0 * std::exp(-after / 0.02)) / kRate;
            v += std::sin(thump) * std::exp(-after / 0.045) + 0.9 * dull.low * std::exp(-after / 0.035);
        }
        s[i] = v;
    }
    Finish(s, 0.75);
    return s;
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
    const Kind kinds[] = {{"swing", Swing},
                          {"hit", Hit},
                          {"hair_cut", HairCut},
                          {"break", Break},
                          {"coin_drop", CoinDrop},
                          {"coin_pickup", CoinPickup},
                          {"hair_pickup", HairPickup},
                          {"hat_pickup", HatPickup},
                          {"end_scene_whip", EndSceneWhip},
                          {"men_fall", MenFall}};
    int failures = 0;
    auto write = [&](const std::string& p_file, const Samples& p_samples) {
        if (!WriteWav(dir / p_file, p_samples)) {
            std::fprintf(stderr, "hairwhip_make_sounds: cannot write %s\n", (dir / p_file).string().c_str());
            ++failures;
        }
    };
    for (const Kind& kind : kinds)
        for (int v = 0; v < 3; ++v) write(std::string(kind.name) + "_" + std::to_string(v + 1) + ".wav", kind.make(v));
    failures += music_scores::WriteAll(dir);
    return failures ? 1 : 0;
}
