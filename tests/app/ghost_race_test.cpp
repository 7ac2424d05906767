// The best run kept and raced as a ghost: a run that ends better than the stored one is kept in
// the data folder; the next play's ghost replays it frame for frame in a world of its own, and
// the player's play, trace and summary come out as they would without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/best_run_store.h"
#include "app/game_session.h"
#include "app/run_recording.h"
#include "app/run_share.h"
#include "app/watch_player.h"
#include "engine/services/log.h"
#include "engine/services_temp_folder.h"

namespace {

namespace fs = std::filesystem;

// What one play leaves behind for comparison. runner and runnerHair grow together, as do ghost and
// ghostHair, so one index means the same frame in both.
struct Play {
    std::vector<engine::Vector3> runner;  // the player's runner after each frame of the run
    std::vector<engine::Vector3> ghost;   // the ghost's runner after each of its steps
    std::vector<float> runnerHair, ghostHair;
    std::string summary;
    std::string trace;
};

// Read in binary so that two traces are compared byte for byte. A file that cannot be opened gives
// an empty string.
std::string ReadAll(const fs::path& p_path) {
    std::ifstream in(p_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GhostRaceTest : public ::testing::Test {
protected:
    Play Run(const fs::path& p_data, const std::string& p_replay, bool p_ghost) {
        app::Options o;
        o.dataDir = p_data;
        o.ghost = p_ghost;
        o.input = app::DefaultContentDir() / "replays" / p_replay;
        return Run(o);
    }
    // Plays to the end with the given options and samples each frame. The options are taken by
    // value, so the settings made here do not reach the caller's copy. Every play writes the same
    // trace file, which is why its text is read into the result before returning.
    Play Run(app::Options o) {
        o.headless = true;
        o.maxSeconds = 150;
        o.trace = m_dir / "trace.jsonl";
        Play play;
        {
            // The session lives in a block of its own so that it is destroyed, and its trace file
            // closed, before the trace is read.
            app::GameSession session(o);
            std::size_t ghostSteps = 0;
            while (!session.Done()) {
                // 1/60 is only what this loop asks for; a recording that carries its own frame
                // times answers with those instead.
                session.Step(session.FrameTime(1.0f / 60.0f));
                const app::RunSummary now = session.Summary();
                // Samples only while the latest run is under way. The frame that finishes the run
                // already shows its outcome and is left out, so runner holds one entry fewer than
                // the run has frames.
                if (session.level().player && !now.runs.empty() && now.runs.back().outcome == "unfinished") {
                    play.runner.push_back(session.level().player->transform().position());
                    play.runnerHair.push_back(session.level().hair->normalizedLength());
                }
                // The ghost need not move on every frame, so a sample is taken only when its step
                // count has grown. Otherwise a waiting ghost would add the same position twice and
                // shift all later indices.
                if (const app::GhostRun* ghost = session.race().ghost(); ghost && ghost->steps() > ghostSteps) {
                    ghostSteps = ghost->steps();
                    play.ghost.push_back(ghost->runnerPosition());
                    play.ghostHair.push_back(ghost->hairLength());
                }
            }
            session.Quit();
            nlohmann::json summary = nlohmann::json::parse(session.Summary().ToJson());
            // Real elapsed time differs between two identical plays, so it is dropped before
            // summaries are compared.
            summary.erase("wallSeconds");
            play.summary = summary.dump();
        }
        play.trace = ReadAll(m_dir / "trace.jsonl");
        return play;
    }

    // Declared before m_dir, which is initialised from it: members are built in the order of
    // declaration.
    services_test::TempFolder m_temp;
    fs::path m_dir = m_temp.path();
};

TEST_F(GhostRaceTest, TheGhostReplaysTheBestRunFrameByFrameAndChangesNothingOfThePlayersRun) {
    const fs::path data = m_dir / "data";
    const Play best = Run(data, "end_scene_3.json", true);
    ASSERT_TRUE(fs::exists(data / app::kBestRunFileName));
    const app::RunRecording kept = app::LoadRunRecording(data / app::kBestRunFileName, app::ContentHash());
    // The run kept is the one played, to the end scene it reached.
    EXPECT_NE(best.summary.find("\"endScene\":" + std::to_string(kept.result.endScene)), std::string::npos)
        << best.summary;
    EXPECT_TRUE(best.ghost.empty());  // nothing to race on the first play

    // Copied before the second play, because that play may store coins or a better run. Both plays
    // below thus start from the same stored state and differ only in the ghost.
    fs::copy(data, m_dir / "data2", fs::copy_options::recursive);
    const Play raced = Run(data, "end_scene_3.json", true);
    const Play alone = Run(m_dir / "data2", "end_scene_3.json", false);

    ASSERT_FALSE(raced.ghost.empty());
    // The whole run, to the frame its end scene finished in (the one frame not counted above).
    ASSERT_EQ(raced.ghost.size(), best.runner.size() + 1);
    // The positions are compared for equality, not nearness: the ghost repeats the same inputs and
    // frame times from the same start, so the smallest difference means that its world has
    // drifted. The loop compares the ghost of the second play with the runner of the first.
    for (std::size_t i = 0; i < best.runner.size(); ++i) {
        ASSERT_EQ(raced.ghost[i].x, best.runner[i].x) << "frame " << i;
        ASSERT_EQ(raced.ghost[i].y, best.runner[i].y) << "frame " << i;
        ASSERT_EQ(raced.ghost[i].z, best.runner[i].z) << "frame " << i;
        ASSERT_EQ(raced.ghostHair[i], best.runnerHair[i]) << "frame " << i;
    }
    // From here on the two second plays are compared with each other: racing a ghost must not
    // change the player's summary, trace or path.
    EXPECT_EQ(raced.summary, alone.summary);
    EXPECT_EQ(raced.trace, alone.trace);
    EXPECT_EQ(raced.runner, alone.runner);
    EXPECT_TRUE(alone.ghost.empty());
}

TEST_F(GhostRaceTest, AKeptRunSharedAsTextWatchesToTheSameSummaryAndTraceAsItsFile) {
    const fs::path data = m_dir / "data";
    // The ghost is switched off here, yet the best run is still kept: the option governs the
    // racing, not the storing.
    Run(data, "end_scene_5.json", false);
    const fs::path file = data / app::kBestRunFileName;
    const app::RunRecording kept = app::LoadRunRecording(file, app::ContentHash());
    const std::string text = app::RunToShareText(kept);
    EXPECT_LT(text.size(), fs::file_size(file) / 4);  // small enough for a link
    // Comparing the JSON of both recordings covers every field that is written to a file, without
    // naming them one by one.
    EXPECT_EQ(app::RunRecordingToJson(app::RunFromShareText(text, app::ContentHash())), app::RunRecordingToJson(kept));

    app::Options fromFile;
    fromFile.dataDir = m_dir / "watch1";
    fromFile.watch = file.string();
    // Copied after watch was set, then given its own data folder and source, so the two plays
    // differ in nothing else.
    app::Options fromLink = fromFile;
    fromLink.dataDir = m_dir / "watch2";
    // The watch option takes a link as well as a file path; the shared text is the part after the
    // #.
    fromLink.watch = "http://localhost:8080/index.html#" + text;
    const Play a = Run(fromFile);
    const Play b = Run(fromLink);
    // The two watches could agree and both be wrong, so the end scene is checked against the kept
    // run first.
    EXPECT_NE(a.summary.find("\"endScene\":" + std::to_string(kept.result.endScene)), std::string::npos) << a.summary;
    EXPECT_EQ(a.summary, b.summary);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.runner, b.runner);
    // Watching keeps nothing: no coins, no best run, no reports.
    EXPECT_FALSE(fs::exists(m_dir / "watch1" / app::kBestRunFileName));
    EXPECT_FALSE(fs::exists(m_dir / "watch1" / "settings.json"));

    // In order: a prefix with nothing after it, a text cut in half, one with two characters too
    // many, one with another prefix, and one whose character at index 10 is replaced by a * so
    // that the length stays the same.
    for (const std::string& bad : {std::string("hw1."), text.substr(0, text.size() / 2), text + "AA",
                                   std::string("hw2.AAAA"), text.substr(0, 10) + "*" + text.substr(11)}) {
        try {
            app::RunFromShareText(bad, app::ContentHash());
            ADD_FAILURE() << "accepted: " << bad.substr(0, 40);
        } catch (const app::InputError& e) {
            // Any exception other than InputError escapes and fails the test, so a damaged text
            // must be turned into this error however the reading of it breaks down.
            EXPECT_NE(std::string(e.what()).find("shared run"), std::string::npos) << e.what();
        }
    }
}

TEST_F(GhostRaceTest, ARunAfterARetryReplaysAloneAsItWasPlayed) {
    // PLAY and a run, then RETRY and the same inputs again: the second run begins on a level
    // reloaded over the first one's survivors and with the first run's coins stored.
    std::ifstream in(app::DefaultContentDir() / "replays" / "end_scene_5.json");
    const nlohmann::json one = nlohmann::json::parse(in);
    nlohmann::json events = nlohmann::json::array();
    for (int i = 0; i < 2; ++i)
        for (nlohmann::json e : one["events"]) {
            // e is a copy, so the original events stay as they were for the second round. That
            // round comes 101 seconds later: an event at 0.5 is played again at 101.5, by which
            // time the first run has to be over. The limit of 230 seconds leaves room for both.
            e["t"] = e["t"].get<double>() + i * 101.0;
            // The first round's press starts the game from the start screen; after a finished run
            // the same step is a press of RestartButton.
            if (i > 0 && e.contains("press")) e["press"] = "RestartButton";
            events.push_back(e);
        }
    const fs::path script = m_dir / "two.json";
    std::ofstream(script) << nlohmann::json{{"events", events}}.dump();
    app::Options o;
    o.dataDir = m_dir / "data";
    o.input = script;
    o.ghost = false;
    o.maxSeconds = 230;
    o.headless = true;

    std::vector<engine::Vector3> second;
    std::shared_ptr<const app::RunRecording> run;
    {
        app::GameSession session(o);
        while (!session.Done()) {
            session.Step(session.FrameTime(1.0f / 60.0f));
            const app::RunSummary now = session.Summary();
            // Only frames of the second run count, and again not the one that finishes it.
            if (now.runs.size() == 2 && now.runs.back().outcome == "unfinished" && session.level().player)
                second.push_back(session.level().player->transform().position());
        }
        ASSERT_EQ(session.Summary().runs.size(), 2u) << session.Summary().ToJson();
        // The recording is shared, so it stays valid after the session is destroyed at the end of
        // this block.
        run = session.race().lastRun();
    }
    ASSERT_TRUE(run);
    // One frame time more than the positions sampled: the finishing frame is recorded but was not
    // sampled above.
    ASSERT_EQ(run->input.frameTimes.size(), second.size() + 1);
    EXPECT_GT(run->settings.at("CoinsCount"), 0);  // the first run's coins were there
    // The ghost is given nothing but the recording, so whatever the second run took over from the
    // first must be in it.
    app::GhostRun ghost(run);
    for (std::size_t i = 0; i < second.size(); ++i) {
        // The time asked for lies far beyond the run, yet each call may advance just one frame, or
        // the positions would not line up with the index.
        ASSERT_TRUE(ghost.Follow(1e9));
        ASSERT_EQ(ghost.runnerPosition().z, second[i].z) << "frame " << i;
        ASSERT_EQ(ghost.runnerPosition().x, second[i].x) << "frame " << i;
    }
}

TEST_F(GhostRaceTest, WatchingPausesChangesSpeedAndSeeksByPlayingTheRunAgain) {
    Run(m_dir / "data", "end_scene_3.json", false);
    app::Options o;
    o.headless = true;
    o.dataDir = m_dir / "watch";
    o.watch = (m_dir / "data" / app::kBestRunFileName).string();
    auto session = std::make_unique<app::GameSession>(o);
    app::WatchPlayer watch(*session, [&]() -> app::GameSession& {
        // The old session is destroyed before the new one is built, so that two sessions never use
        // the same data folder at once. Assigning the new one directly would build it while the
        // old one was still alive.
        session.reset();
        session = std::make_unique<app::GameSession>(o);
        return *session;
    });
    // Looks the player up through session on each call, because a seek or restart replaces the
    // session and a stored reference would dangle.
    const auto runner = [&] { return session->level().player->transform().position(); };
    // 120 frames of 1/60 second make 2 seconds. The tolerance of 0.02 is a little more than one
    // frame.
    for (int i = 0; i < 120; ++i) watch.Frame();
    EXPECT_NEAR(watch.runSeconds(), 2.0, 0.02);
    watch.NextSpeed();
    EXPECT_EQ(watch.speed(), 2.0f);
    // At double speed 60 frames cover 2 seconds of the run, which brings it from 2 to 4.
    for (int i = 0; i < 60; ++i) watch.Frame();
    EXPECT_NEAR(watch.runSeconds(), 4.0, 0.02);
    const engine::Vector3 at4 = runner();
    watch.TogglePause();
    // A frame shown while paused must leave the run's time where it is.
    watch.Frame();
    EXPECT_NEAR(watch.runSeconds(), 4.0, 0.02);
    watch.TogglePause();

    // Going back from 4 to 2 seconds cannot be done by stepping the world, so the run is played
    // again from its start.
    watch.SeekTo(2.0);
    EXPECT_NEAR(watch.runSeconds(), 2.0, 0.02);
    // The speed is still 2 after the seek, so 60 frames lead back to 4 seconds, where the runner
    // must stand exactly where it stood the first time.
    for (int i = 0; i < 60; ++i) watch.Frame();
    EXPECT_EQ(runner(), at4);
    watch.Restart();
    EXPECT_LT(watch.runSeconds(), 0.02);
    EXPECT_NEAR(watch.runLength(), app::LoadRunRecording(*o.watch, "").result.seconds, 0.05);
}

// A recording cut short (a shared run may be a part of one) plays on past its last frame to its
// settling; the window and the page watch it through WatchPlayer and must end exactly where a
// headless watch of the same file ends (the page once stepped that tail at the display's pace).
TEST_F(GhostRaceTest, AWatchedRunCutShortEndsWhereTheHeadlessWatchEnds) {
    Run(m_dir / "data", "end_scene_5.json", false);
    nlohmann::json run = nlohmann::json::parse(ReadAll(m_dir / "data" / app::kBestRunFileName));
    // The recording's clock gives the time its first frame starts from. Adding the frame times
    // kept gives the time of the cut: a start at 0.7 with 300 frames of 1/60 would end at 5.7.
    double end = run["clock"]["time"].get<double>();
    nlohmann::json frames = nlohmann::json::array();
    for (std::size_t i = 0; i < 300; ++i) {
        frames.push_back(run["frameTimes"][i]);
        end += run["frameTimes"][i].get<double>();
    }
    run["frameTimes"] = frames;
    nlohmann::json events = nlohmann::json::array();
    // Events at or after the cut are dropped along with the frames they belonged to.
    for (const auto& e : run["events"])
        if (e["t"].get<double>() < end) events.push_back(e);
    run["events"] = events;
    std::ofstream(m_dir / "cut.json") << run.dump();

    app::Options o;
    o.dataDir = m_dir / "headless";
    o.watch = (m_dir / "cut.json").string();
    const Play headless = Run(o);

    // Run set this on its own copy of the options, so it has to be set again here.
    o.headless = true;
    o.dataDir = m_dir / "shown";
    std::string watched;
    {
        app::GameSession session(o);
        // Nothing here seeks or restarts, so the callback can hand back the same session.
        app::WatchPlayer watch(session, [&]() -> app::GameSession& { return session; });
        // The bound ends the loop if the session never reports that it is done; the comparison
        // below then decides.
        for (int frame = 0; !session.Done() && frame < 100000; ++frame) watch.Frame();
        session.Quit();
        nlohmann::json summary = nlohmann::json::parse(session.Summary().ToJson());
        summary.erase("wallSeconds");
        watched = summary.dump();
    }
    EXPECT_GT(nlohmann::json::parse(watched)["frames"].get<int>(), 300);  // it did play past the cut
    EXPECT_EQ(watched, headless.summary);
}

TEST(BestRun, IsTheHigherEndSceneThenMoreCoinsThenLessTime) {
    struct Case {
        app::RunResult a, b;
        bool better;
    };
    // A result is end scene, coins, seconds, and a later field counts only when the earlier ones
    // are equal: {2, 50, 10.0} loses to {3, 0, 90.0} although it has more coins and took less
    // time.
    const Case cases[] = {
        {{3, 0, 90.0}, {2, 50, 10.0}, true},                                          // the end scene first
        {{2, 50, 10.0}, {3, 0, 90.0}, false},  {{3, 12, 90.0}, {3, 11, 10.0}, true},  // then the coins
        {{3, 12, 80.0}, {3, 12, 80.5}, true},                                         // then the time
        {{3, 12, 80.0}, {3, 12, 80.0}, false},                                        // a tie keeps the stored run
        {{0, 40, 20.0}, {-1, 0, 0.0}, true},  // even a defeat beats no end scene
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::BetterRun(c.a, c.b), c.better) << c.a.endScene << "/" << c.a.coins << "/" << c.a.seconds;
}

class RunRecordingInput : public GhostRaceTest {
protected:
    // A small valid recording. The refusal test finds and replaces pieces of its JSON by their
    // exact text, such as the accumulator 0.004 or the 40 coins, so a value changed here must be
    // changed there too.
    static app::RunRecording Sample() {
        app::RunRecording run;
        run.level = app::ContentHash();
        run.clock = {42, 0.7, 0.68, 0.004};
        // At least one word must not be zero: a random state of all zeros is refused on reading.
        run.random.s = {1, 2, 3, 4};
        run.settings = {{"CoinsCount", 40}};
        run.result = {3, 12, 31.25};
        run.input.events.push_back({0.75, app::InputEvent::Kind::Down, 0, {540, 700}, {}});
        run.input.events.push_back({0.8, app::InputEvent::Kind::Drag, 0, {-14, 0}, {}});
        // The odd third length shows whether each frame keeps its own time and is not replaced by
        // a fixed step.
        run.input.frameTimes = {1.0f / 60, 1.0f / 60, 0.0171f};
        return run;
    }
};

TEST_F(RunRecordingInput, RoundTripsExactly) {
    const app::RunRecording run = Sample();
    const app::RunRecording back = app::ParseRunRecording(app::RunRecordingToJson(run), "run.json", run.level);
    // These are exact comparisons, so the numbers must be written with enough digits to read back
    // as the same value. A rounded clock or frame time would let a replay drift.
    EXPECT_EQ(back.clock, run.clock);
    EXPECT_EQ(back.random, run.random);
    EXPECT_EQ(back.settings, run.settings);
    EXPECT_EQ(back.result.seconds, run.result.seconds);
    EXPECT_EQ(back.input.frameTimes, run.input.frameTimes);
    ASSERT_EQ(back.input.events.size(), 2u);
    EXPECT_EQ(back.input.events[1].value.x, -14.0f);
}

// Every kind of finger event keeps its kind through the file and through the shared text: a
// system cancel must not come back as a release (which would whip).
TEST_F(RunRecordingInput, EveryFingerEventKeepsItsKindInTheFileAndTheSharedText) {
    app::RunRecording run = Sample();
    // The three events added share the time 0.8 with the drag before them, so only their order in
    // the list tells them apart. Pointer 3 goes down and is cancelled while pointer 0 is still
    // held, then pointer 0 lifts.
    run.input.events.push_back({0.8, app::InputEvent::Kind::Down, 3, {100, 200}, {}});
    run.input.events.push_back({0.8, app::InputEvent::Kind::Cancel, 3, {}, {}});
    run.input.events.push_back({0.8, app::InputEvent::Kind::Up, 0, {}, {}});
    const std::string file = app::RunRecordingToJson(run);
    for (const app::RunRecording& back : {app::ParseRunRecording(file, "run.json", run.level),
                                          app::RunFromShareText(app::RunToShareText(run), run.level)}) {
        ASSERT_EQ(back.input.events.size(), run.input.events.size());
        for (std::size_t i = 0; i < run.input.events.size(); ++i) {
            EXPECT_EQ(back.input.events[i].kind, run.input.events[i].kind) << "event " << i;
            EXPECT_EQ(back.input.events[i].pointer, run.input.events[i].pointer) << "event " << i;
        }
        // Covers all that the loop does not name: times, positions, frame times, clock and
        // settings.
        EXPECT_EQ(app::RunRecordingToJson(back), file);
    }
}

TEST_F(RunRecordingInput, ABadOneIsRefusedWithWhatIsWrong) {
    const std::string good = app::RunRecordingToJson(Sample());
    // Returns the good text with the first p_from replaced. The piece must match the writer's
    // spacing exactly; if it is not found, the expectation names it and replace then throws, which
    // ends the test.
    auto with = [&](const std::string& p_from, const std::string& p_to) {
        std::string text = good;
        const std::size_t at = text.find(p_from);
        EXPECT_NE(at, std::string::npos) << p_from;
        return text.replace(at, p_from.size(), p_to);
    };
    // Each edit breaks one rule and leaves the rest intact. A -1 put at the front of the list
    // becomes frame time #0, and the quit is inserted at 0.75, the time of the next event, so that
    // the times still do not decrease.
    const std::pair<std::string, std::string> cases[] = {
        {"{\"events\": []}", "not a run recording"},
        {"{\"run\": 1", "best_run.json: "},
        {"[1, 2]", "not a run recording"},
        {with("\"run\":1", "\"run\":7"), "format 7"},
        {with("\"level\":\"", "\"level\":\"x"), "another build of the level"},
        {with("\"random\":[1,2,3,4]", "\"random\":[0,0,0,0]"), "all zero"},
        {with("\"random\":[1,2,3,4]", "\"random\":[1,2,3]"), "four 32-bit words"},
        {with("\"accumulator\":0.004", "\"accumulator\":5"), "clock \"accumulator\""},
        {with("\"CoinsCount\":40", "\"CoinsCount\":4e10"), "setting \"CoinsCount\""},
        {with("\"frameTimes\": [", "\"frameTimes\": [-1,"), "frame time #0"},
        {with("{\"t\":0.75,\"down\"", "{\"t\":0.75,\"quit\":true},{\"t\":0.75,\"down\""), "not a quit"},
    };
    for (const auto& [text, problem] : cases) {
        try {
            app::ParseRunRecording(text, "best_run.json", app::ContentHash());
            ADD_FAILURE() << "accepted: " << text.substr(0, 80);
        } catch (const app::InputError& e) {
            const std::string message = e.what();
            // The name passed to the parser must be in the message, so that a reader learns which
            // file was refused as well as why.
            EXPECT_NE(message.find("best_run.json"), std::string::npos) << message;
            EXPECT_NE(message.find(problem), std::string::npos) << message;
        }
    }
}

TEST_F(RunRecordingInput, AStoredOneThatCannotBeUsedIsReportedAndKeptUntilABetterRun) {
    const fs::path file = m_dir / app::kBestRunFileName;
    std::ofstream(file) << "{\"run\": 1, \"level\": \"another\"}";
    // Set up before the store, which reads the file as it is built; a capture started later would
    // miss the message.
    engine::LogCapture log;
    app::BestRunStore store(file);
    EXPECT_FALSE(store.best());
    EXPECT_TRUE(log.Contains("another build of the level")) << (log.records().empty() ? "" : log.records()[0].message);
    // Refusing the file must leave its bytes untouched: it is replaced only once there is a run to
    // put in its place.
    EXPECT_EQ(ReadAll(file), "{\"run\": 1, \"level\": \"another\"}");

    // With no usable best run the first one offered is accepted, and it overwrites the refused
    // file.
    EXPECT_TRUE(store.Offer(Sample()));
    EXPECT_TRUE(store.saved());
    const app::RunRecording kept = app::LoadRunRecording(file, app::ContentHash());
    EXPECT_EQ(kept.result.coins, 12);
    app::RunRecording worse = Sample();
    // The same end scene with 3 coins against 12 is no better run, so the offer is turned down and
    // the file keeps the 12.
    worse.result.coins = 3;
    EXPECT_FALSE(store.Offer(worse));
    EXPECT_EQ(app::LoadRunRecording(file, app::ContentHash()).result.coins, 12);
    for (const auto& entry : fs::directory_iterator(m_dir))  // no temporary file left behind
        EXPECT_EQ(entry.path().filename(), app::kBestRunFileName);
}

}  // namespace
