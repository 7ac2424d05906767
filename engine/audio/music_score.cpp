/*
 * Mixes a score into one sample buffer in two passes. The first checks every note, stores its
 * resampling step and adds up sizes; anything wrong throws there, before the mix is allocated. The
 * second looks up each note's step by the same index, resamples its sound unless that was already
 * done, and adds it at its start. Last, the whole mix may be scaled to a chosen peak.
 */
#include "engine/audio/music_score.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/scene/serialization_context.h"

namespace engine {
namespace {

// Samples of output a note fills: its clip played at p_step source samples an output sample.
std::int64_t Span(std::size_t p_clipSamples, double p_step) {
    // Needed because the unsigned size - 1 below would wrap. Otherwise the last position read is
    // at or before the last source sample: 5 samples at step 2 are read at 0, 2 and 4, so the span
    // is 3.
    if (p_clipSamples == 0) return 0;
    return static_cast<std::int64_t>(std::floor(static_cast<double>(p_clipSamples - 1) / p_step)) + 1;
}

}  // namespace

std::shared_ptr<AudioClip> ComposeMusic(std::string p_name, const MusicScore& p_score) {
    constexpr int rate = AudioClip::kDefaultSampleRate;
    if (!(p_score.length > 0.0) || p_score.length > MusicScore::kMaxSeconds)
        throw LoadError("the piece lasts " + std::to_string(p_score.length) + " s; it must last above 0 and at most " +
                        std::to_string(static_cast<int>(MusicScore::kMaxSeconds)) + " s");
    const auto length = static_cast<std::int64_t>(std::llround(p_score.length * rate));

    // First the checks and the size of the mix, so that nothing is mixed for a bad score.
    std::vector<double> steps(p_score.notes.size());
    // Starting from the length keeps any silence after the last note; tails can only push the end
    // further out.
    std::int64_t end = length, mixed = 0;
    for (std::size_t i = 0; i < p_score.notes.size(); ++i) {
        const MusicScore::Note& n = p_score.notes[i];
        const std::string which = "note " + std::to_string(i);
        if (n.instrument >= p_score.instruments.size() || !p_score.instruments[n.instrument].clip)
            throw LoadError(which + ": no such instrument");
        if (!(n.seconds >= 0.0) || n.seconds >= p_score.length)
            throw LoadError(which + ": starts at " + std::to_string(n.seconds) + " s, outside the piece's " +
                            std::to_string(p_score.length) + " s");
        const MusicScore::Instrument& instrument = p_score.instruments[n.instrument];
        double ratio = 1.0;
        // A negative note leaves the ratio at 1, even for an instrument that has a note of its
        // own.
        if (n.note >= 0) {
            if (instrument.note < 0) throw LoadError(which + ": a note is given for an instrument that has none");
            // Twelve semitones double the speed: for an instrument at 48, note 60 gives 2.0 and
            // note 45 about 0.84.
            ratio = std::pow(2.0, (n.note - instrument.note) / 12.0);
        }
        // Also converts the clip's rate: a 44100 Hz clip at ratio 1 gets step 2 in the 22050 Hz
        // mix.
        steps[i] = ratio * instrument.clip->frequency() / rate;
        const std::int64_t span = Span(instrument.clip->samples().size(), steps[i]);
        mixed += span;
        // Repeated notes count each time, since each is added to the mix. Testing inside the loop
        // stops at the first note over the bound.
        if (mixed > MusicScore::kMaxMixedSamples) throw LoadError("the notes add up to too much sound to put together");
        end = std::max(end, static_cast<std::int64_t>(std::llround(n.seconds * rate)) + span);
    }
    // A loop keeps its exact length and its tails wrap round; otherwise the buffer grows to hold
    // them.
    const std::int64_t total = p_score.loop ? length : end;
    if (total > static_cast<std::int64_t>(MusicScore::kMaxSeconds * rate))
        throw LoadError("the piece with its last notes' tails lasts past " +
                        std::to_string(static_cast<int>(MusicScore::kMaxSeconds)) + " s");

    // Each instrument at each note is resampled once: a score repeats the same few sounds.
    std::map<std::pair<std::size_t, double>, std::vector<float>> rendered;
    std::vector<float> mix(static_cast<std::size_t>(total), 0.0f);
    for (std::size_t i = 0; i < p_score.notes.size(); ++i) {
        const MusicScore::Note& n = p_score.notes[i];
        // Equal notes get their step from the same arithmetic, so the exact double works as a key.
        // References into a map survive later insertions.
        std::vector<float>& sound = rendered[{n.instrument, steps[i]}];
        if (sound.empty()) {
            const auto source = p_score.instruments[n.instrument].clip->samples();
            sound.resize(static_cast<std::size_t>(Span(source.size(), steps[i])));
            for (std::size_t k = 0; k < sound.size(); ++k) {
                const double position = static_cast<double>(k) * steps[i];
                const auto at = static_cast<std::size_t>(position);
                // The last source sample has no successor and stands in for it. Position 2.5
                // between 0.2 and 0.6 gives 0.4.
                const float next = at + 1 < source.size() ? source[at + 1] : source[at];
                sound[k] = source[at] + static_cast<float>(position - static_cast<double>(at)) * (next - source[at]);
            }
        }
        const auto start = static_cast<std::size_t>(std::llround(n.seconds * rate));
        // The rounded start is never past the buffer's end, so this subtraction can't wrap.
        const std::size_t straight = std::min(sound.size(), mix.size() - start);
        float* out = mix.data() + start;
        for (std::size_t k = 0; k < straight; ++k) out[k] += n.gain * sound[k];
        // In a loop of 100 samples, a sound of 25 starting at 90 puts 10 at the end and 15 at
        // indices 0 to 14. The modulo lets a tail longer than the piece go round again. Without
        // looping the buffer holds every sound whole and this runs zero times.
        for (std::size_t k = straight; k < sound.size(); ++k)
            mix[(k - straight) % mix.size()] += n.gain * sound[k];  // a loop's tail
    }
    if (p_score.peak > 0.0f) {
        float peak = 0.0f;
        for (float v : mix) peak = std::max(peak, std::abs(v));
        // A silent mix is left alone, avoiding a division by 0. With peak 0.5 and a loudest sample
        // of 2.0, everything is multiplied by 0.25, so quiet mixes are raised just as loud ones
        // are lowered.
        if (peak > 0.0f)
            for (float& v : mix) v *= p_score.peak / peak;
    }
    return std::make_shared<AudioClip>(std::move(p_name), std::move(mix), rate);
}

}  // namespace engine
