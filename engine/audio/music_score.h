#pragma once
// MusicScore: a piece of music as notes on instrument clips, put together into one clip at load
// (ComposeMusic), so that a long track costs only its instruments and its score. An instrument
// sounds at its own note; a note asking for another is played faster or slower (resampled). In
// a looping piece the tails of the last notes ring on at its start, so the loop has no seam; a
// piece that does not loop lasts until its last note has died away.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

struct MusicScore {
    struct Instrument {
        std::shared_ptr<AudioClip> clip;
        int note = -1;  // the MIDI note the clip sounds at; -1: always played as recorded
    };
    struct Note {
        double seconds = 0;  // from the piece's start
        std::size_t instrument = 0;
        float gain = 1.0f;
        int note = -1;  // -1: the instrument's own
    };

    std::vector<Instrument> instruments;
    std::vector<Note> notes;
    double length = 0;  // seconds; notes past it are an error
    bool loop = false;
    float peak = 0.0f;  // above 0: the mix is scaled to this peak

    // Bounds on what a score may ask for, so that no file makes the load hang or run out of memory.
    static constexpr double kMaxSeconds = 600.0;
    static constexpr std::int64_t kMaxMixedSamples = std::int64_t{200} << 20;
};

// The piece as one mono clip at the default rate. Throws LoadError for a note before 0 or past
// the length, an unknown instrument, a note of a drum, a length past the bounds or a score whose
// notes add up to more than kMaxMixedSamples samples.
std::shared_ptr<AudioClip> ComposeMusic(std::string p_name, const MusicScore& p_score);

}  // namespace engine
