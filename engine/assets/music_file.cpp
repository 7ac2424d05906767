/*
 * Reads a music score from JSON and has ComposeMusic make a sound clip of it. ReadMusicScore goes
 * through the document in order of dependence: the tempo gives the seconds per beat, the
 * instruments give each name an index, the sections turn beats and names into seconds and indexes,
 * and the order lays copies of the sections end to end. Each step looks names up in the map filled
 * by the one before, so the steps cannot be swapped.
 */
#include "engine/assets/music_file.h"

#include <map>

#include "engine/animation/asset_json.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/serialization_context.h"
#include "engine/services/json_limits.h"

namespace engine {
namespace {

namespace aj = asset_json;
using json = nlohmann::json;

// The size test must come first: for a text shorter than the ending, the unsigned subtraction
// would wrap round to a huge position.
bool EndsWith(const std::string& p_text, std::string_view p_end) {
    return p_text.size() >= p_end.size() && p_text.compare(p_text.size() - p_end.size(), p_end.size(), p_end) == 0;
}

int MidiNote(const json& p_value, const std::string& p_where) {
    const int note = aj::Int(p_value, p_where);
    if (note < 0 || note > 127) aj::Fail(p_where, "a note is a MIDI number from 0 to 127, got " + std::to_string(note));
    return note;
}

}  // namespace

MusicScore ReadMusicScore(const json& p_doc, const std::string& p_source) {
    aj::ExpectObject(p_doc, p_source, {"tempo", "loop", "peak", "instruments", "sections", "order"});
    MusicScore score;
    const std::string tempoPlace = aj::FieldPlace(p_source, "tempo");
    const float tempo = aj::Float(aj::Require(p_doc, "tempo", p_source), tempoPlace);
    if (tempo < 20.0f || tempo > 400.0f) aj::Fail(tempoPlace, "the tempo is 20 to 400 beats a minute");
    // A tempo of 120 gives 0.5 seconds a beat; the allowed range gives 3 down to 0.15. The lower
    // bound also keeps the division away from zero.
    const double secondsPerBeat = 60.0 / tempo;
    score.loop = aj::OptBool(p_doc, "loop", p_source, false);
    score.peak = aj::OptFloat(p_doc, "peak", p_source, 0.0f);
    if (score.peak < 0.0f || score.peak > 1.0f) aj::Fail(aj::FieldPlace(p_source, "peak"), "the peak is 0 to 1");

    std::map<std::string, std::size_t, std::less<>> instruments;
    const std::string instrumentsPlace = aj::FieldPlace(p_source, "instruments");
    const json& instrumentList = aj::Require(p_doc, "instruments", p_source);
    if (!instrumentList.is_object()) aj::Fail(instrumentsPlace, "expected an object of instruments");
    for (auto it = instrumentList.begin(); it != instrumentList.end(); ++it) {
        const std::string where = instrumentsPlace + ": instrument \"" + it.key() + "\"";
        aj::ExpectObject(*it, where, {"clip", "note"});
        const std::string clipPlace = aj::FieldPlace(where, "clip");
        const std::string path = aj::String(aj::Require(*it, "clip", where), clipPlace);
        if (!EndsWith(path, ".wav")) aj::Fail(clipPlace, "an instrument is a WAV file, got \"" + path + "\"");
        MusicScore::Instrument instrument;
        // The cast gives null when the asset is of another kind, and also when there is no asset,
        // so the one test below covers both.
        instrument.clip = std::dynamic_pointer_cast<AudioClip>(AssetDatabase::Load(path));
        if (!instrument.clip) aj::Fail(clipPlace, "\"" + path + "\" is not a sound clip");
        // MidiNote never returns a negative number, so an instrument whose note is below 0 is one
        // for which the file gave none. The check on a note's fourth element relies on this.
        if (const json* note = aj::Find(*it, "note")) instrument.note = MidiNote(*note, aj::FieldPlace(where, "note"));
        // The size before push_back is the index the instrument is about to get. Notes store this
        // index, so score.instruments must not be reordered afterwards.
        instruments.emplace(it.key(), score.instruments.size());
        score.instruments.push_back(std::move(instrument));
    }

    // Mixes two units: the length stays in beats, because the beats of its notes are checked
    // against it, while the notes are already in seconds.
    struct Section {
        double beats = 0;
        std::vector<MusicScore::Note> notes;  // seconds from the section's start
    };
    std::map<std::string, Section, std::less<>> sections;
    const std::string sectionsPlace = aj::FieldPlace(p_source, "sections");
    const json& sectionList = aj::Require(p_doc, "sections", p_source);
    if (!sectionList.is_object()) aj::Fail(sectionsPlace, "expected an object of sections");
    for (auto it = sectionList.begin(); it != sectionList.end(); ++it) {
        const std::string where = sectionsPlace + ": section \"" + it.key() + "\"";
        aj::ExpectObject(*it, where, {"beats", "notes"});
        Section section;
        const std::string beatsPlace = aj::FieldPlace(where, "beats");
        section.beats = aj::Float(aj::Require(*it, "beats", where), beatsPlace);
        if (!(section.beats > 0.0)) aj::Fail(beatsPlace, "a section lasts more than 0 beats");
        const std::string notesPlace = aj::FieldPlace(where, "notes");
        const json& notes = aj::Array(aj::Require(*it, "notes", where), notesPlace);
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const std::string at = notesPlace + ": note " + std::to_string(i);
            const json& n = notes[i];
            if (!n.is_array() || n.size() < 3 || n.size() > 4)
                aj::Fail(at, "a note is [beat, instrument, gain] or [beat, instrument, gain, note], got " +
                                 json_limits::Shown(n));
            const double beat = aj::Float(n[0], at);
            // The end is excluded: in a section of 4 beats, 3.5 is allowed and 4 is not, as that
            // moment belongs to the start of the next section. Notes need not ascend, and nothing
            // here sorts them, so score.notes is not ordered by time in general.
            if (beat < 0.0 || beat >= section.beats)
                aj::Fail(at, "beat " + json_limits::Shown(n[0]) + " lies outside the section's " +
                                 json_limits::Shown(it->at("beats")) + " beats");
            const std::string name = aj::String(n[1], at);
            const auto instrument = instruments.find(name);
            if (instrument == instruments.end()) aj::Fail(at, "no instrument \"" + name + "\"");
            MusicScore::Note note;
            note.seconds = beat * secondsPerBeat;
            note.instrument = instrument->second;
            note.gain = aj::Float(n[2], at);
            if (note.gain < 0.0f || note.gain > 4.0f) aj::Fail(at, "the gain is 0 to 4");
            if (n.size() == 4) {
                note.note = MidiNote(n[3], at);
                // A fourth element asks for a pitch, which needs the instrument's own note to
                // relate to. An instrument without one is refused here.
                if (score.instruments[note.instrument].note < 0)
                    aj::Fail(at, "\"" + name + "\" is played as recorded and takes no note");
            }
            section.notes.push_back(note);
        }
        sections.emplace(it.key(), std::move(section));
    }

    const std::string orderPlace = aj::FieldPlace(p_source, "order");
    const json& order = aj::Array(aj::Require(p_doc, "order", p_source), orderPlace);
    if (order.empty()) aj::Fail(orderPlace, "the order names at least one section");
    double start = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::string at = orderPlace + ": entry " + std::to_string(i);
        const std::string name = aj::String(order[i], at);
        const auto section = sections.find(name);
        if (section == sections.end()) aj::Fail(at, "no section \"" + name + "\"");
        // Tested before the notes are copied, so a long order stops adding to score.notes at the
        // first entry that would start beyond the limit.
        if (start > MusicScore::kMaxSeconds) aj::Fail(at, "the piece lasts too long");
        // Copied by value on purpose: the order may name a section several times, so its stored
        // times must stay relative. At tempo 120 a section of 8 beats lasts 4 seconds; played
        // twice, its note at 1.5 comes out at 1.5 and 5.5.
        for (MusicScore::Note note : section->second.notes) {
            note.seconds += start;
            score.notes.push_back(note);
        }
        start += section->second.beats * secondsPerBeat;
    }
    // The sum of the section lengths, not the time of the last note, so silence at the end of the
    // last section counts.
    score.length = start;
    return score;
}

// Only ComposeMusic stands inside the try. Errors from ReadMusicScore already begin with `source`,
// and catching them as well would put the file name in front twice.
std::shared_ptr<AudioClip> LoadMusicFile(const std::filesystem::path& p_file) {
    const std::string source = p_file.filename().string();
    MusicScore score = ReadMusicScore(json_limits::ReadJsonFile(p_file), source);
    try {
        // Two stems again, for the two-part ending: "boss.music.json" gives a clip named "boss".
        return ComposeMusic(p_file.stem().stem().string(), score);
    } catch (const LoadError& e) {
        throw LoadError(source + ": " + e.what());
    }
}

}  // namespace engine
