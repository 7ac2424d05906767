// The instruments and scores of the game's music. An instrument is one short clip at a known
// note; the game plays it at other notes by resampling. A score is sections of notes
// ([beat, instrument, gain] or [beat, instrument, gain, note]) and the order of the sections.
//
// Pieces: the level track (14 sections of four bars, 112 s, longer than a run, and no section
// heard twice in a row), the start screen's calmer loop, and three cues: the finish line,
// victory and defeat.
#include "music_scores.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "sound_synth.h"

namespace music_scores {
namespace {

using namespace sound_synth;

// Equal temperament counted from note 69 at 440 Hz: each step multiplies by the twelfth root of 2,
// so 12 steps double the pitch. Note 67 gives about 392 Hz and note 48 about 130.8 Hz.
double Hz(int p_midi) { return 440.0 * std::pow(2.0, (p_midi - 69) / 12.0); }

// Instruments ---------------------------------------------------------------------------------

Samples Pluck(double p_hz, double p_seconds, double p_decay, int p_harmonics) {
    Samples s(Count(p_seconds));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        double v = 0;
        // Harmonic h starts at 1/h of the fundamental's level and has its own extra decay, h times
        // as fast, so the tone dulls as it fades. For the bass (p_decay 0.12) at t = 0.12 s that
        // factor is about 0.78 for h = 1 and 0.29 for h = 5.
        for (int h = 1; h <= p_harmonics; ++h)
            v += std::sin(2 * kPi * p_hz * h * t) / h * std::exp(-t * h / (p_decay * 4));
        // The shared decay sits on top of the harmonics' own. The 3 ms ramp from zero keeps the
        // start from clicking.
        s[i] = v * std::exp(-t / p_decay) * std::min(1.0, t / 0.003);
    }
    return s;
}

Samples Kick() {
    Samples s(Count(0.3));
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        // The pitch falls from 135 Hz towards 45 Hz, so the phase is summed sample by sample.
        // Computing sin(2 pi f t) with a changing f would bend the pitch wrongly.
        phase += 2 * kPi * (45.0 + 90.0 * std::exp(-t / 0.03)) / kRate;
        s[i] = std::sin(phase) * std::exp(-t / 0.11);
    }
    return s;
}

// Serves both snare and hat: p_high takes the filter's high output instead of its band output, and
// a p_toneHz of 0 leaves out the sine under the noise.
Samples NoiseHit(std::uint32_t p_seed, double p_cutoff, double p_decay, double p_toneHz, bool p_high) {
    Noise noise(p_seed);
    Svf filter;
    // Six decay times bring the envelope down to about 0.0025, so the clip can stop there without
    // an audible cut. The snare (0.07) comes to 0.42 s, the hat (0.018) to 0.108 s.
    Samples s(Count(p_decay * 6));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        filter.Step(noise.Next(), p_cutoff, 0.8);
        const double n = p_high ? filter.high : filter.band;
        s[i] = (n + (p_toneHz > 0 ? 0.6 * std::sin(2 * kPi * p_toneHz * t) : 0.0)) * std::exp(-t / p_decay);
    }
    return s;
}

// A cymbal: bright noise with a few clashing partials, a long decay.
Samples Crash() {
    Noise noise(13);
    Svf filter;
    Samples s(Count(0.6));
    // The ratios are not whole numbers (4420 / 3150 is about 1.4), so the partials clash and are
    // not heard as one pitch.
    const double partials[4] = {3150.0, 4420.0, 5870.0, 7330.0};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        filter.Step(noise.Next(), 5000.0, 0.7);
        double ring = 0;
        for (double p : partials) ring += std::sin(2 * kPi * p * t);
        s[i] = (filter.high + 0.08 * ring) * std::exp(-t / 0.16) * std::min(1.0, t / 0.002);
    }
    return s;
}

// A brass note: odd-heavy harmonics that open up after the attack, a slight vibrato, a held body
// and a release, long enough for the cues' held notes.
Samples Brass(double p_hz) {
    Samples s(Count(0.75));
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = Time(i);
        // The vibrato swings the pitch by 0.6 % either way, 5.5 times a second, and fades in over
        // the first 0.2 s so that the attack stays in tune.
        phase += 2 * kPi * p_hz * (1.0 + 0.006 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.2)) / kRate;
        const double open = 1.0 - std::exp(-t / 0.05);
        double v = 0;
        // All harmonics are multiples of the one running phase, so they follow the vibrato
        // together. Those above the first are scaled by "open", which reaches about 0.63 after 50
        // ms, and the even ones are held at 0.6 of their share.
        for (int h = 1; h <= 7; ++h) v += std::sin(h * phase) / h * (h == 1 ? 1.0 : open * (h % 2 ? 1.0 : 0.6));
        // The body sinks to 1 - 0.3 * 0.45 = 0.865 at 0.45 s, which is where the release starts.
        // Change one of these numbers and the others must follow, or the level jumps and clicks.
        const double envelope =
            std::min(1.0, t / 0.02) * (t < 0.45 ? 1.0 - 0.3 * t : 0.865 * std::exp(-(t - 0.45) / 0.08));
        s[i] = v * envelope;
    }
    return s;
}

// The name is the key that ties things together: notes refer to it, ToJson writes it, and WriteAll
// names the WAV file after it. A plain function pointer holds the maker, so the lambdas in the
// table cannot capture anything.
struct Instrument {
    const char* name;
    int note;  // the note the clip sounds at, -1 for drums (always played as recorded)
    Samples (*make)();
};

// For a pitched instrument the note and the Hz() argument must agree. The note goes into the score
// as the clip's own pitch, so if only one is changed, everything played on that instrument is out
// of tune by the difference.
const Instrument kInstruments[] = {
    {"kick", -1, [] { return Kick(); }},
    {"snare", -1, [] { return NoiseHit(7, 1800.0, 0.07, 190.0, false); }},
    {"hat", -1, [] { return NoiseHit(9, 6000.0, 0.018, 0.0, true); }},
    {"crash", -1, [] { return Crash(); }},
    {"bass", 48, [] { return Pluck(Hz(48), 0.4, 0.12, 5); }},
    {"arp", 67, [] { return Pluck(Hz(67), 0.25, 0.06, 2); }},
    {"lead", 74, [] { return Pluck(Hz(74), 0.6, 0.18, 3); }},
    {"brass", 67, [] { return Brass(Hz(67)); }},
};

// Scores --------------------------------------------------------------------------------------

struct Note {
    // Counted from the start of the section, not of the piece; fractions are allowed, 0.25 being a
    // sixteenth.
    double beat;
    // Must be spelled as in kInstruments, since ToJson finds the clips a score needs by comparing
    // this text.
    const char* instrument;
    double gain;
    int note = -1;  // -1: the instrument's own
};

// The notes need no sorting: Make appends them bar by bar and, within a bar, part by part.
struct Section {
    std::string name;
    int beats = 16;
    std::vector<Note> notes;
};

// Each section is stored once and "order" names it as often as it is played: the level track has
// 12 sections and 14 entries in its order.
struct Score {
    std::string file;
    double tempo = 120;
    bool loop = false;
    double peak = 0.5;
    std::vector<Section> sections;
    std::vector<std::string> order;
};

struct Chord {
    int root;      // bass note
    int tones[3];  // for the arpeggio, around middle C
};

// Each chord must leave Melody::ChordTone at least two notes to choose from, within its ceiling of
// 86 and without the last note. C is the tightest: 72, 76, 79 and 84, so three remain when the
// last note is one of them.
const Chord C{48, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {53, 57, 60}}, G{43, {55, 59, 62}}, Em{40, {55, 59, 64}},
    Dm{50, {57, 62, 65}};

// A melody generator for the lead: chord tones on the beats, scale steps between, in C major,
// with a rhythm drawn per bar. The same seed writes the same line.
struct Melody {
    // Every choice draws from this one generator, so adding, dropping or reordering a Pick call
    // changes all the notes drawn after it.
    Noise noise;
    // Carries over from bar to bar, which makes the bars of a section one continuous line.
    // ChordTone and ScaleStep only read it; Bar stores their result.
    int last = 72;
    // Seeds next to each other must not start alike: spread them over the generator's range.
    explicit Melody(std::uint32_t p_seed) : noise(p_seed * 2654435761u) {
        // The first eight draws are thrown away, so the notes start from the ninth. The
        // multiplication above wraps around in 32 bits, which is well defined for unsigned
        // numbers.
        for (int i = 0; i < 8; ++i) noise.Next();
    }

    // Maps a draw from -1 to 1 onto 0 to p_count - 1. The factor 0.9999 matters at the very top: a
    // draw of 1 with p_count 6 gives 5.9994 and so 5, not an index past the end.
    int Pick(int p_count) { return static_cast<int>((noise.Next() * 0.5 + 0.5) * p_count * 0.9999); }

    static bool InScale(int p_note) {
        // The second modulo is for negative notes, whose remainder is negative in C++: -1 becomes
        // 11.
        const int pc = ((p_note % 12) + 12) % 12;
        return pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == 7 || pc == 9 || pc == 11;
    }

    // The chord tone (in octaves 5 and 6) nearest the last note, now and then one further.
    // A chord tone in octaves 5 and 6 other than the last note: the nearest, now and then the
    // next nearest, so the line moves without leaping about.
    int ChordTone(const Chord& p_chord) {
        // Candidates are the chord's tones one and two octaves up. The last note is left out so
        // that the line does not repeat it, and 86 is the ceiling: for C, 64 + 24 = 88 is dropped.
        std::vector<int> near;
        for (int octave = 12; octave <= 24; octave += 12)
            for (int t : p_chord.tones)
                if (t + octave != last && t + octave <= 86) near.push_back(t + octave);
        // Nearest first; of two equally near the lower wins. With no ties left open, the result
        // does not depend on how the library sorts, and the same seed keeps giving the same line.
        std::sort(near.begin(), near.end(), [&](int a, int b) {
            return std::abs(a - last) != std::abs(b - last) ? std::abs(a - last) < std::abs(b - last) : a < b;
        });
        // One draw in three takes the second nearest. After 72 over G the candidates sort as 71,
        // 74, 67 and so on, so 71 is the usual choice and 74 the rarer one.
        return near[Pick(3) == 0 ? 1 : 0];
    }

    int ScaleStep() {
        // Above 81 the line is turned down and below 69 up; in between a draw decides. This keeps
        // it from wandering out of the range the chord tones cover.
        const int direction = last > 81 ? -1 : last < 69 ? 1 : (Pick(2) ? 1 : -1);
        int n = last + direction;
        while (!InScale(n)) n += direction;
        // Neighbours in the scale are at most two half steps apart, so the search ends after one
        // extra step at most: up from 76 gives 77, up from 77 skips 78 and gives 79.
        return n;
    }

    // Eighth-note rhythms: 1 starts a note.
    static constexpr int kRhythms[6][8] = {{1, 0, 1, 1, 1, 0, 1, 0}, {1, 0, 1, 0, 1, 1, 1, 0},
                                           {1, 1, 1, 0, 1, 0, 0, 0}, {1, 0, 0, 1, 1, 0, 1, 1},
                                           {1, 0, 1, 0, 1, 0, 1, 0}, {0, 0, 1, 1, 1, 0, 1, 0}};

    // Appends one bar of lead starting at beat p_at. It draws a rhythm first and then the notes,
    // each depending on the one before, so bars must be written in playing order.
    void Bar(std::vector<Note>& r_notes, double p_at, const Chord& p_chord, double p_gain, bool p_last) {
        const int* rhythm = kRhythms[Pick(6)];
        for (int e = 0; e < 8; ++e) {
            if (!rhythm[e]) continue;
            // All six rhythms have a hit at e = 4, so the closing note falls at p_at + 2, and
            // returning here leaves the rest of the bar free.
            if (p_last && e >= 4) {  // the section's last bar closes on a held chord tone
                last = ChordTone(p_chord);
                r_notes.push_back({p_at + e * 0.5, "lead", p_gain, last});
                return;
            }
            // Even eighths are the beats and take a chord tone; odd ones lie between them and take
            // a scale step.
            last = e % 2 == 0 ? ChordTone(p_chord) : ScaleStep();
            r_notes.push_back({p_at + e * 0.5, "lead", p_gain, last});
        }
    }
};

// Verse and Chorus share one case in AddDrums, with Chorus adding a kick, sixteenth hats and an
// opening crash.
enum class Drums { Light, Verse, Chorus, Half, Build };
enum class Bass { Eighths, Halves };

// Filled by position in the tables below, so a new field belongs at the end, with a default. When
// fixedLead is set it wins over leadSeed, and it needs a row for every chord.
struct Part {
    std::string name;
    std::vector<Chord> chords;  // one a bar
    Drums drums;
    Bass bass;
    double arpGain;
    std::uint32_t leadSeed;  // 0: no lead
    double leadGain = 0.28;
    const int (*fixedLead)[8] = nullptr;  // a written line instead of a drawn one
};

// p_bar is the beat the bar starts on. The first and last bar flags refer to the section and place
// the crash, the fill and the roll.
void AddDrums(std::vector<Note>& r_notes, double p_bar, Drums p_drums, bool p_lastBar, bool p_firstBar) {
    switch (p_drums) {
        case Drums::Light:
            r_notes.push_back({p_bar, "kick", 0.7});
            r_notes.push_back({p_bar + 2, "kick", 0.6});
            for (int e = 0; e < 8; ++e) r_notes.push_back({p_bar + e * 0.5, "hat", e % 2 ? 0.1 : 0.07});
            break;
        case Drums::Verse:
        case Drums::Chorus:
            r_notes.push_back({p_bar, "kick", 0.9});
            r_notes.push_back({p_bar + 2, "kick", 0.9});
            r_notes.push_back({p_bar + 3.5, "kick", 0.5});
            if (p_drums == Drums::Chorus) r_notes.push_back({p_bar + 1.5, "kick", 0.5});
            r_notes.push_back({p_bar + 1, "snare", 0.45});
            r_notes.push_back({p_bar + 3, "snare", 0.45});
            if (p_drums == Drums::Chorus) {
                // The hats on the eighths are the louder ones here, the sixteenths between them
                // softer; in the verse pattern the stress is on the off-beat eighths instead.
                for (int s = 0; s < 16; ++s) r_notes.push_back({p_bar + s * 0.25, "hat", s % 2 ? 0.05 : 0.1});
                if (p_firstBar) r_notes.push_back({p_bar, "crash", 0.35});
            } else {
                for (int e = 0; e < 8; ++e) r_notes.push_back({p_bar + e * 0.5, "hat", e % 2 ? 0.12 : 0.07});
            }
            // One extra snare on the last sixteenth leads into the next section.
            if (p_lastBar && p_drums == Drums::Verse) r_notes.push_back({p_bar + 3.75, "snare", 0.3});
            break;
        case Drums::Half:
            r_notes.push_back({p_bar, "kick", 0.8});
            r_notes.push_back({p_bar + 2, "snare", 0.4});
            for (int q = 0; q < 4; ++q) r_notes.push_back({p_bar + q, "hat", 0.07});
            break;
        case Drums::Build:
            for (int q = 0; q < 4; ++q) r_notes.push_back({p_bar + q, "kick", 0.8});
            if (p_lastBar) {
                // The last bar of a build swaps the backbeat and the hats for a roll that swells
                // from 0.15 to 0.15 + 0.025 * 15 = 0.525.
                for (int s = 0; s < 16; ++s) r_notes.push_back({p_bar + s * 0.25, "snare", 0.15 + 0.025 * s});
            } else {
                r_notes.push_back({p_bar + 1, "snare", 0.4});
                r_notes.push_back({p_bar + 3, "snare", 0.4});
                for (int e = 0; e < 8; ++e) r_notes.push_back({p_bar + e * 0.5, "hat", e % 2 ? 0.1 : 0.06});
            }
            break;
    }
}

// Turns a part into notes, one bar of four beats per chord: bass, arpeggio, drums, then lead. Four
// chords give a section of 16 beats.
Section Make(const Part& p_part) {
    Section section{p_part.name, static_cast<int>(p_part.chords.size()) * 4, {}};
    auto& notes = section.notes;
    // One melody serves the whole section, so its line runs on across the bars, and a section's
    // seed affects no other section. The 1 stands in for "no lead"; nothing is drawn from it then.
    Melody melody(p_part.leadSeed ? p_part.leadSeed : 1);
    const std::size_t bars = p_part.chords.size();
    for (std::size_t b = 0; b < bars; ++b) {
        const Chord& chord = p_part.chords[b];
        const double bar = 4.0 * static_cast<double>(b);
        // Eighths alternate between the root and its octave, 48 and 60 for C; halves play the root
        // on beats 0 and 2.
        if (p_part.bass == Bass::Eighths)
            for (int e = 0; e < 8; ++e) notes.push_back({bar + e * 0.5, "bass", 0.55, chord.root + (e % 2 ? 12 : 0)});
        else
            for (int h = 0; h < 2; ++h) notes.push_back({bar + h * 2.0, "bass", 0.6, chord.root});
        // Three tones cycle over 16 steps, an octave higher from the ninth step on. For C that is
        // 60 64 67 60 64 67 60 64, then 79 72 76 79 and so on; the cycle starts afresh in each
        // bar.
        for (int s = 0; s < 16; ++s)
            notes.push_back({bar + s * 0.25, "arp", p_part.arpGain, chord.tones[s % 3] + (s / 8) * 12});
        AddDrums(notes, bar, p_part.drums, b + 1 == bars, b == 0);
        // A written line comes first, then a drawn one; a part with neither has no lead. Negative
        // entries in a written line are rests.
        if (p_part.fixedLead) {
            for (int e = 0; e < 8; ++e)
                if (p_part.fixedLead[b][e] >= 0)
                    notes.push_back({bar + e * 0.5, "lead", p_part.leadGain, p_part.fixedLead[b][e]});
        } else if (p_part.leadSeed) {
            melody.Bar(notes, bar, chord, p_part.leadGain, b + 1 == bars);
        }
    }
    return section;
}

// One row per bar, to fit the four chords of "theme"; one column per eighth, with -1 for a rest.
// The first row plays on beats 0, 1, 1.5, 2 and 3.
constexpr int kThemeLead[4][8] = {{72, -1, 76, 74, 72, -1, 67, -1},
                                  {69, -1, 72, 76, 74, -1, 72, -1},
                                  {65, -1, 69, 72, 74, 72, 69, -1},
                                  {67, -1, 71, 74, 79, -1, 74, -1}};

Score LevelMusic() {
    Score score{"level_music.music.json", 120, true, 0.6, {}, {}};
    // Four chords each, so every section lasts 16 beats. The 14 entries in the order make 224
    // beats, which at 120 beats a minute is 112 s.
    const std::vector<Chord> theme{C, Am, F, G}, chorus{F, G, Em, Am}, chorusEnd{F, G, C, C}, bridge{Am, F, C, G},
        build{Dm, Em, F, G}, verse2{C, Em, F, G}, chorus2{Dm, G, C, Am}, chorusEnd2{F, G, Am, G};
    const Part parts[] = {
        {"intro", theme, Drums::Light, Bass::Eighths, 0.13, 0},
        {"theme", theme, Drums::Verse, Bass::Eighths, 0.12, 0, 0.28, kThemeLead},
        {"verse", theme, Drums::Verse, Bass::Eighths, 0.12, 21},
        {"chorus", chorus, Drums::Chorus, Bass::Eighths, 0.11, 31, 0.3},
        {"chorus_end", chorusEnd, Drums::Chorus, Bass::Eighths, 0.11, 32, 0.3},
        {"bridge", bridge, Drums::Half, Bass::Eighths, 0.16, 41, 0.22},
        {"build", build, Drums::Build, Bass::Eighths, 0.12, 0},
        {"verse_2", verse2, Drums::Verse, Bass::Eighths, 0.12, 22},
        {"verse_3", bridge, Drums::Verse, Bass::Eighths, 0.12, 23},
        {"chorus_2", chorus2, Drums::Chorus, Bass::Eighths, 0.11, 33, 0.3},
        {"chorus_end_2", chorusEnd2, Drums::Chorus, Bass::Eighths, 0.11, 34, 0.3},
        {"bridge_2", build, Drums::Half, Bass::Eighths, 0.16, 42, 0.22},
    };
    for (const Part& p : parts) score.sections.push_back(Make(p));
    // Each entry must be the name of a part above. The piece loops, so the last entry is also
    // followed by the first: "theme" leads back into "intro" and no section repeats there either.
    score.order = {"intro",   "theme",   "verse",    "chorus",       "chorus_end", "bridge", "build",
                   "verse_2", "verse_3", "chorus_2", "chorus_end_2", "bridge_2",   "build",  "theme"};
    return score;
}

// The start screen: slower, no snare, the theme's chords and a soft drawn line over them.
Score StartMusic() {
    // Two sections of 16 beats at 96 beats a minute make a loop of 20 s.
    Score score{"start_music.music.json", 96, true, 0.55, {}, {}};
    const Part parts[] = {
        {"a", {C, G, Am, F}, Drums::Half, Bass::Halves, 0.16, 51, 0.22},
        {"b", {F, G, C, C}, Drums::Half, Bass::Halves, 0.16, 52, 0.22},
    };
    for (const Part& p : parts) {
        Section s = Make(p);
        // The Half pattern brings a snare on beat 2 of every bar, removed here. The std::string
        // makes this a comparison of text; two plain char pointers would compare addresses.
        std::erase_if(s.notes, [](const Note& n) { return std::string(n.instrument) == "snare"; });
        score.sections.push_back(std::move(s));
    }
    score.order = {"a", "b"};
    return score;
}

// Crossing the finish: a cymbal and a bright chord, then a snare roll that swells while the
// runner walks to her end spot, into the end scene's whip.
Score FinishLine() {
    Score score{"finish_line.music.json", 150, false, 0.7, {}, {}};
    // 11 beats at 150 a minute last 4.4 s, which leaves room for the roll's last hit at beat
    // 10.25.
    Section s{"cue", 11, {}};
    s.notes.push_back({0, "crash", 0.7});
    s.notes.push_back({0, "kick", 1.0});
    s.notes.push_back({0, "bass", 0.8, 36});
    for (int t : {60, 64, 67, 72}) s.notes.push_back({0, "brass", 0.35, t});
    // A C major run over two octaves in sixteenths: 72, 76, 79, then 84, 88, 91.
    for (int k = 0; k < 6; ++k)
        s.notes.push_back({k * 0.25, "arp", 0.25, 72 + (k % 3 == 1 ? 4 : k % 3 == 2 ? 7 : 0) + 12 * (k / 3)});
    // 30 hits from beat 3 to 10.25, swelling from 0.1 to 0.1 + 0.02 * 29 = 0.68.
    for (int k = 0; k < 30; ++k) s.notes.push_back({3 + k * 0.25, "snare", 0.1 + 0.02 * k});
    score.sections.push_back(s);
    score.order = {"cue"};
    return score;
}

// Victory: a rising brass call and a full chord with the cymbal.
Score Victory() {
    Score score{"victory.music.json", 140, false, 0.7, {}, {}};
    Section s{"cue", 5, {}};
    // The first three notes are a triplet on beats 0, 1/3 and 2/3, running up to the note on beat
    // 1.
    const double third = 1.0 / 3.0;
    s.notes.push_back({0, "brass", 0.5, 67});
    s.notes.push_back({third, "brass", 0.5, 72});
    s.notes.push_back({2 * third, "brass", 0.5, 76});
    s.notes.push_back({1, "brass", 0.55, 79});
    s.notes.push_back({1, "kick", 0.8});
    s.notes.push_back({2, "brass", 0.5, 76});
    s.notes.push_back({2.5, "brass", 0.55, 79});
    s.notes.push_back({2.5, "snare", 0.4});
    for (int t : {72, 76, 79, 84}) s.notes.push_back({3, "brass", 0.4, t});
    s.notes.push_back({3, "crash", 0.7});
    s.notes.push_back({3, "kick", 1.0});
    s.notes.push_back({3, "bass", 0.8, 48});
    // Rises 72, 76, 79, 84 and then the same an octave up, so 84 sounds twice in a row, at k = 3
    // and k = 4.
    for (int k = 0; k < 8; ++k)
        s.notes.push_back({3 + k * 0.25, "arp", 0.2,
                           72 +
                               (k % 4 == 1   ? 4
                                : k % 4 == 2 ? 7
                                : k % 4 == 3 ? 12
                                             : 0) +
                               12 * (k / 4)});
    // A clip cannot be held: brass lasts 0.75 s at its own note 67 and less when resampled higher,
    // about 0.56 s at 72. So the chord is struck again, softer and without its top note.
    for (int t : {72, 76, 79}) s.notes.push_back({4, "brass", 0.3, t});  // the chord held on
    score.sections.push_back(s);
    score.order = {"cue"};
    return score;
}

// Defeat: a brass line sliding down by half steps to a long, low, wobbling note.
Score Defeat() {
    Score score{"defeat.music.json", 84, false, 0.5, {}, {}};
    Section s{"cue", 4, {}};
    const int fall[3] = {67, 66, 65};
    for (int k = 0; k < 3; ++k) {
        // The cast is required: a braced list does not accept an int variable for the double beat.
        // The bass follows two octaves below, 43, 42, 41, and the 40 on beat 3 carries the slide
        // on.
        s.notes.push_back({static_cast<double>(k), "brass", 0.5, fall[k]});
        s.notes.push_back({static_cast<double>(k), "bass", 0.4, fall[k] - 24});
    }
    // The wobble is the same note struck four times, a quarter beat apart, at 0.45, 0.40, 0.35 and
    // 0.30.
    for (int k = 0; k < 4; ++k) s.notes.push_back({3 + k * 0.25, "brass", 0.45 - 0.05 * k, 64});
    s.notes.push_back({3, "bass", 0.6, 40});
    s.notes.push_back({3, "kick", 0.5});
    score.sections.push_back(s);
    score.order = {"cue"};
    return score;
}

// JSON ----------------------------------------------------------------------------------------

std::string Number(double p_value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", p_value);
    return text;
}

std::string ToJson(const Score& p_score) {
    // Holds only the instruments the score plays, each once. The map sorts them by name, so their
    // order in the file depends neither on the table nor on which note comes first.
    std::map<std::string, const Instrument*> used;
    for (const Section& s : p_score.sections)
        for (const Note& n : s.notes)
            for (const Instrument& i : kInstruments)
                if (n.instrument == std::string(i.name)) used[i.name] = &i;
    std::string j = "{\n  \"tempo\": " + Number(p_score.tempo) + ",\n  \"loop\": " + (p_score.loop ? "true" : "false") +
                    ",\n  \"peak\": " + Number(p_score.peak) + ",\n  \"instruments\": {";
    bool first = true;
    for (const auto& [name, instrument] : used) {
        j += first ? "\n" : ",\n";
        first = false;
        // This path is fixed, while WriteAll puts the clips in p_dir/instruments. The two meet
        // only when p_dir is the content folder's "sounds".
        j += "    \"" + name + "\": {\"clip\": \"sounds/instruments/" + name + ".wav\"";
        // Left out for drums, as is the fourth value of a note that keeps its instrument's own
        // pitch; -1 never reaches the file.
        if (instrument->note >= 0) j += ", \"note\": " + std::to_string(instrument->note);
        j += "}";
    }
    j += "\n  },\n  \"sections\": {";
    first = true;
    for (const Section& s : p_score.sections) {
        j += first ? "\n" : ",\n";
        first = false;
        // Names go in as they are, with no JSON escaping, so section names must not contain quotes
        // or backslashes.
        j += "    \"" + s.name + "\": {\"beats\": " + std::to_string(s.beats) + ", \"notes\": [";
        for (std::size_t k = 0; k < s.notes.size(); ++k) {
            const Note& n = s.notes[k];
            // Six notes to a line, to keep the file readable; a break or a space makes no
            // difference to the JSON.
            j += k % 6 == 0 ? "\n      " : " ";
            j += "[" + Number(n.beat) + ", \"" + n.instrument + "\", " + Number(n.gain);
            if (n.note >= 0) j += ", " + std::to_string(n.note);
            j += "]";
            if (k + 1 < s.notes.size()) j += ",";
        }
        j += "\n    ]}";
    }
    j += "\n  },\n  \"order\": [";
    for (std::size_t k = 0; k < p_score.order.size(); ++k) j += (k ? ", \"" : "\"") + p_score.order[k] + "\"";
    j += "]\n}\n";
    return j;
}

}  // namespace

// Writes the clips and then the scores, and returns how many files failed. A failure does not stop
// the rest, so one run reports them all, and main turns a count above zero into exit code 1.
int WriteAll(const std::filesystem::path& p_dir) {
    int failures = 0;
    std::error_code ec;
    // Creates p_dir too if needed. The error code is not looked at because a missing folder shows
    // up below, as files that cannot be written.
    std::filesystem::create_directories(p_dir / "instruments", ec);
    for (const Instrument& i : kInstruments) {
        Samples s = i.make();
        // The instrument functions leave this step out, so all clips are finished here with the
        // same 0.9.
        Finish(s, 0.9);
        const auto file = p_dir / "instruments" / (std::string(i.name) + ".wav");
        if (!WriteWav(file, s)) {
            std::fprintf(stderr, "hairwhip_make_sounds: cannot write %s\n", file.string().c_str());
            ++failures;
        }
    }
    // All five scores are built before the first is written, and the list keeps them alive for the
    // whole loop.
    for (const Score& score : {LevelMusic(), StartMusic(), FinishLine(), Victory(), Defeat()}) {
        const auto file = p_dir / score.file;
        // Binary mode keeps line ends as a plain "\n", so the file has the same bytes on every
        // platform.
        std::ofstream out(file, std::ios::binary);
        out << ToJson(score);
        if (!out) {
            std::fprintf(stderr, "hairwhip_make_sounds: cannot write %s\n", file.string().c_str());
            ++failures;
        }
    }
    return failures;
}

}  // namespace music_scores
