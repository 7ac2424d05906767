// Music composed at load: notes land at their beat, play higher by playing faster, ring on past
// a loop's end at its start, and a bad score is an error naming its place.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/music_file.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/music_score.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/serialization_context.h"

using namespace engine;

namespace {

// Ramp() is made at the rate of the composed clips, so a note at its instrument's own pitch
// advances one ramp sample per output sample.
constexpr int kRate = AudioClip::kDefaultSampleRate;

// A ramp 1, 2, ... 100 (scaled), so where and how fast it was played can be read back.
std::shared_ptr<AudioClip> Ramp() {
    // The first value is 0.01 rather than 0, so the start of a note can be told from the silence
    // before it.
    std::vector<float> s(100);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i + 1) / 100.0f;
    return std::make_shared<AudioClip>("ramp", std::move(s), kRate);
}

// The instrument's own note is 60, so p_note 60 plays the ramp as recorded, and every 12 notes
// above or below doubles or halves the speed.
MusicScore OneNote(double p_seconds, int p_note, bool p_loop, double p_length) {
    MusicScore score;
    score.instruments.push_back({Ramp(), 60});
    score.notes.push_back({p_seconds, 0, 1.0f, p_note});
    score.length = p_length;
    score.loop = p_loop;
    return score;
}

TEST(MusicScore, NotesLandAtTheirTimeAndPlayHigherByPlayingFaster) {
    const auto asRecorded = ComposeMusic("m", OneNote(0.01, 60, false, 1.0));
    const auto s = asRecorded->samples();
    // Rounded rather than truncated: a product a hair under a whole number would otherwise name
    // the sample before.
    const std::size_t at = static_cast<std::size_t>(std::llround(0.01 * kRate));
    EXPECT_EQ(s[at - 1], 0.0f);
    EXPECT_FLOAT_EQ(s[at], 0.01f);
    EXPECT_FLOAT_EQ(s[at + 99], 1.0f);
    EXPECT_EQ(s[at + 100], 0.0f);
    // The piece keeps its full second although the note falls silent long before.
    EXPECT_EQ(asRecorded->samples().size(), static_cast<std::size_t>(kRate));

    // 72 is 12 semitones above 60, a speed of 2, so output sample i reads ramp index 2i. Sample 1
    // reads index 2 (0.03), sample 49 reads index 98 (0.99), and sample 50 would read index 100,
    // past the end.
    const auto up = ComposeMusic("m", OneNote(0.0, 72, false, 1.0));
    const auto octaveUp = up->samples();
    EXPECT_FLOAT_EQ(octaveUp[1], 0.03f);  // every second sample of the ramp
    EXPECT_FLOAT_EQ(octaveUp[49], 0.99f);
    EXPECT_EQ(octaveUp[50], 0.0f);
    // An octave down is a speed of 0.5. Sample 1 falls at index 0.5, between 0.01 and 0.02, and
    // sample 198 reaches index 99, the last one.
    const auto down = ComposeMusic("m", OneNote(0.0, 48, false, 1.0));
    const auto octaveDown = down->samples();
    EXPECT_FLOAT_EQ(octaveDown[1], 0.015f);  // halfway between the first two samples
    EXPECT_FLOAT_EQ(octaveDown[198], 1.0f);
}

TEST(MusicScore, ALoopRingsOnAtItsStartAndAPieceLastsUntilItsLastTail) {
    // Times are given as sample counts over the rate, so the expected positions are whole: the
    // note starts at 150 in a loop of 200, leaving room for 50 of its 100 samples. The other 50
    // wrap to 0..49.
    const double length = 200.0 / kRate;
    const double start = 150.0 / kRate;
    const auto looped = ComposeMusic("m", OneNote(start, 60, true, length));
    const auto loop = looped->samples();
    ASSERT_EQ(loop.size(), 200u);
    EXPECT_FLOAT_EQ(loop[199], 0.5f);  // the ramp's 50th sample at the end...
    EXPECT_FLOAT_EQ(loop[0], 0.51f);   // ...and the 51st at the start
    EXPECT_FLOAT_EQ(loop[49], 1.0f);

    const auto played = ComposeMusic("m", OneNote(start, 60, false, length));
    const auto once = played->samples();
    // Without a loop the clip grows past its stated 200 samples to 150 + 100, and nothing wraps to
    // the start.
    ASSERT_EQ(once.size(), 250u);
    EXPECT_EQ(once[0], 0.0f);
    EXPECT_FLOAT_EQ(once[249], 1.0f);
}

TEST(MusicScore, APeakScalesTheMixAndNotesAddUp) {
    MusicScore score = OneNote(0.0, 60, false, 0.5);
    // Both notes reach 1.0 at sample 99. With no peak set their sum of 2.0 is kept, not clipped; a
    // peak of 0.5 then scales the mix by 0.25.
    score.notes.push_back({0.0, 0, 1.0f, 60});
    EXPECT_FLOAT_EQ(ComposeMusic("m", score)->samples()[99], 2.0f);
    score.peak = 0.5f;
    EXPECT_FLOAT_EQ(ComposeMusic("m", score)->samples()[99], 0.5f);
}

// AssetDatabase is shared by the whole process, so each test points it at a scratch directory and
// empties it before and after.
class MusicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("hw_music_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        AssetDatabase::SetRoot(dir);
        AssetDatabase::Clear();
        RegisterStandardAssetLoaders();
        // The clips are added from memory under the names Score() uses, so no WAV file has to
        // exist on disk.
        AssetDatabase::Add("tick.wav", Ramp());
        AssetDatabase::Add("tone.wav", Ramp());
    }
    void TearDown() override {
        AssetDatabase::Clear();
        std::filesystem::remove_all(dir);
    }
    // Returns the message of the LoadError that p_text causes. A text that loads leaves nothing
    // for the caller's searches to find, so the case fails; an exception of another type escapes
    // and fails the test.
    std::string ErrorOf(const std::string& p_text) {
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before Load reads it.
        std::ofstream(dir / "bad.music.json", std::ios::binary) << p_text;
        try {
            AssetDatabase::Load("bad.music.json");
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
    std::filesystem::path dir;
};

// {sections} and {order} spliced into a score with a drum "tick" and a pitched "tone".
std::string Score(const std::string& p_sections, const std::string& p_order = "[\"a\"]") {
    // Both arguments are pasted in unescaped and must be JSON themselves. "tick" has no "note",
    // which makes it a drum that takes no pitch.
    return R"({"tempo": 120, "instruments": {"tick": {"clip": "tick.wav"}, "tone": {"clip": "tone.wav", "note": 60}},
               "sections": )" +
           p_sections + R"(, "order": )" + p_order + "}";
}

TEST_F(MusicFileTest, SectionsPlayInTheirOrder) {
    std::ofstream(dir / "song.music.json", std::ios::binary) << Score(
        R"({"a": {"beats": 2, "notes": [[0, "tick", 1]]}, "b": {"beats": 1, "notes": [[0.5, "tone", 0.5, 72]]}})",
        R"(["a", "b", "a"])");
    const auto clip = std::dynamic_pointer_cast<AudioClip>(AssetDatabase::Load("song.music.json"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "song");
    EXPECT_FLOAT_EQ(clip->length(), 2.5f);  // 5 beats at 120 a minute
    const auto s = clip->samples();
    EXPECT_FLOAT_EQ(s[0], 0.01f);
    // b starts after a's 2 beats, so its note falls at beat 2.5, or 1.25 s at half a second a
    // beat. Its pitch changes only the speed, so the first sample is still the ramp's 0.01, times
    // the gain of 0.5.
    EXPECT_FLOAT_EQ(s[static_cast<std::size_t>(std::llround(1.25 * kRate))], 0.5f * 0.01f);  // b's note, beat 2.5
    EXPECT_FLOAT_EQ(s[static_cast<std::size_t>(1.5 * kRate)], 0.01f);                        // a again
}

TEST_F(MusicFileTest, ABadScoreNamesWhatIsWrongAndWhere) {
    // Several cases sit just past a limit: beat 4 of a 4-beat section, whose beats run from 0 up
    // to but not including 4; note 128; and 1202 beats, which last 601 s at tempo 120.
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"unknown instrument", Score(R"({"a": {"beats": 4, "notes": [[0, "drum", 1]]}})"),
         "section \"a\": field \"notes\": note 0: no instrument \"drum\""},
        {"beat past the section", Score(R"({"a": {"beats": 4, "notes": [[4, "tick", 1]]}})"),
         "note 0: beat 4 lies outside the section's 4 beats"},
        {"note for a drum", Score(R"({"a": {"beats": 4, "notes": [[0, "tick", 1, 60]]}})"),
         "\"tick\" is played as recorded and takes no note"},
        {"note out of range", Score(R"({"a": {"beats": 4, "notes": [[0, "tone", 1, 128]]}})"),
         "MIDI number from 0 to 127"},
        {"short note", Score(R"({"a": {"beats": 4, "notes": [[0, "tone"]]}})"), "a note is [beat, instrument, gain]"},
        {"unknown section", Score(R"({"a": {"beats": 4, "notes": []}})", R"(["a", "b"])"),
         "field \"order\": entry 1: no section \"b\""},
        {"empty order", Score(R"({"a": {"beats": 4, "notes": []}})", "[]"), "the order names at least one section"},
        {"unknown field", R"({"tempo": 120, "tune": 1})", "unknown field \"tune\""},
        {"tempo out of range", R"({"tempo": 0})", "the tempo is 20 to 400 beats a minute"},
        {"instrument not a WAV", R"({"tempo": 120, "instruments": {"x": {"clip": "bad.music.json"}}})",
         "an instrument is a WAV file"},
        {"piece too long", Score(R"({"a": {"beats": 1202, "notes": []}})"), "it must last above 0 and at most 600 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = ErrorOf(c.text);
        EXPECT_NE(error.find("asset \"bad.music.json\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Every case reuses one asset name, so the database is emptied in between. That drops the
        // two clips as well, so they are added again; the root and the loaders are not set again
        // and have to survive Clear.
        AssetDatabase::Clear();
        AssetDatabase::Add("tick.wav", Ramp());
        AssetDatabase::Add("tone.wav", Ramp());
    }
}

}  // namespace
