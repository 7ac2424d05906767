/*
 * Runs the same few game calls through the recording, null and local PublisherSdk and checks what
 * each leaves behind: a list of SdkCall values, nothing, or a file of JSON lines. Whichever of
 * them is called, a record also goes to Trace. The current SDK and the trace sink are process-wide
 * pointers to things the tests own, so they are reset before those objects go out of scope.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/log.h"
#include "engine/services/publisher_sdk.h"
#include "engine/services/trace.h"
#include "services_temp_folder.h"

namespace {

using namespace engine;
using nlohmann::json;

// The game's calls for one run of level 1.
void PlayOneRun(PublisherSdk& p_sdk) {
    p_sdk.Setup();
    p_sdk.MissionStarted(1, {{"Game 1 start", "Level 1"}});
    p_sdk.MissionCompleted({{"Game 1 Victory", "Level 1"}});
    p_sdk.MissionFailed({{"Game 1 Fails", "Level 1"}});
}

// The exact bytes of one run, so key order, spacing and the closing newline are pinned too. A
// field the call doesn't carry is left out: "mission" appears only for MissionStarted.
const char* const kRunLines =
    "{\"call\":\"Setup\"}\n"
    "{\"call\":\"MissionStarted\",\"mission\":1,\"params\":{\"Game 1 start\":\"Level 1\"}}\n"
    "{\"call\":\"MissionCompleted\",\"params\":{\"Game 1 Victory\":\"Level 1\"}}\n"
    "{\"call\":\"MissionFailed\",\"params\":{\"Game 1 Fails\":\"Level 1\"}}\n";

TEST(RecordingPublisherSdk, KeepsEveryCallInOrder) {
    RecordingPublisherSdk sdk;
    PlayOneRun(sdk);
    // In a recorded call the mission is 0 where the call takes none, unlike the file, which omits
    // it.
    const std::vector<SdkCall> expected = {
        {"Setup", 0, {}},
        {"MissionStarted", 1, {{"Game 1 start", "Level 1"}}},
        {"MissionCompleted", 0, {{"Game 1 Victory", "Level 1"}}},
        {"MissionFailed", 0, {{"Game 1 Fails", "Level 1"}}},
    };
    EXPECT_EQ(sdk.calls(), expected);
}

TEST(PublisherSdk, CurrentIsTheNullSdkUntilReplaced) {
    PublisherSdk& fallback = PublisherSdk::Current();
    EXPECT_NE(dynamic_cast<NullPublisherSdk*>(&fallback), nullptr);
    PlayOneRun(fallback);  // does nothing, harmlessly

    RecordingPublisherSdk mine;
    EXPECT_EQ(PublisherSdk::SetCurrent(&mine), &fallback);
    PublisherSdk::Current().Setup();
    EXPECT_EQ(mine.calls().size(), 1u);
    // Null brings the fallback back, and the replaced SDK is returned. Without this reset
    // Current() would refer to a destroyed local after the test.
    EXPECT_EQ(PublisherSdk::SetCurrent(nullptr), &mine);
    EXPECT_EQ(&PublisherSdk::Current(), &fallback);
}

TEST(LocalPublisherSdk, AppendsOneJsonLinePerCallAcrossRuns) {
    services_test::TempFolder folder;
    const auto path = folder / "data" / "analytics.jsonl";  // folder made on first call
    {
        LocalPublisherSdk sdk(path);
        PlayOneRun(sdk);
        // Read while the SDK is still alive, so the lines can't be there merely because its
        // destructor closed the file.
        EXPECT_EQ(services_test::ReadBytes(path), kRunLines) << "flushed per line";
    }
    // A second SDK on the same path adds to the file instead of truncating it, giving eight lines.
    LocalPublisherSdk next(path);
    PlayOneRun(next);
    EXPECT_EQ(services_test::ReadBytes(path), std::string(kRunLines) + kRunLines);
}

TEST(LocalPublisherSdk, AFileThatCannotBeOpenedIsReportedOnceAndTheGameGoesOn) {
    services_test::TempFolder folder;
    // An ordinary file stands where the parent folder should be, so the folder can't be made and
    // the open fails.
    services_test::WriteBytes(folder / "blocker", "x");
    const auto path = folder / "blocker" / "analytics.jsonl";
    LogCapture log;
    LocalPublisherSdk sdk(path);
    PlayOneRun(sdk);
    // Four calls were made, yet only the first failure is logged.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(path.string()));
}

TEST(PublisherSdk, EveryCallGoesToTheTrace) {
    services_test::TempFolder folder;
    std::vector<json> records;
    Trace::SetSink([&](const json& r) { records.push_back(r); });
    NullPublisherSdk null;
    RecordingPublisherSdk recording;
    LocalPublisherSdk local(folder / "analytics.jsonl");
    for (PublisherSdk* sdk : std::vector<PublisherSdk*>{&null, &recording, &local}) {
        // Emptied for every SDK so that records 0 and 1 are its own two calls.
        records.clear();
        sdk->MissionStarted(12, {{"Game 12 start", "Level 12"}});
        sdk->Setup();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0], (json{{"kind", "sdk"},
                                    {"call", "MissionStarted"},
                                    {"mission", 12},
                                    {"params", {{"Game 12 start", "Level 12"}}}}));
        EXPECT_EQ(records[1], (json{{"kind", "sdk"}, {"call", "Setup"}}));
    }
    // The sink writes into the local vector by reference and must be gone before the vector is.
    Trace::SetSink({});
}

TEST(LocalPublisherSdk, ParametersThatAreNotUtf8AreWrittenWithoutThrowing) {
    services_test::TempFolder folder;
    LocalPublisherSdk sdk(folder / "analytics.jsonl");
    sdk.MissionFailed({{"Game \xff", "Level 1"}});
    const json line = json::parse(services_test::ReadBytes(folder / "analytics.jsonl"));
    // The byte 0xFF can't occur in UTF-8; it is replaced by U+FFFD, whose encoding is EF BF BD,
    // and the line still parses.
    EXPECT_EQ(line["params"].begin().key(), "Game \xEF\xBF\xBD");
}

// A pipe in the file's place is refused at once (an open for writing would wait for a reader
// for ever); a killed game's half line is ended before the next record; a file deleted with its
// folder during play is made again instead of written into nothing.
TEST(LocalPublisherSdk, APipeIsRefusedAHalfLineIsEndedAndADeletedFileIsMadeAgain) {
    services_test::TempFolder folder;
    const auto pipe = folder / "pipe.jsonl";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    LogCapture log;
    {
        LocalPublisherSdk sdk(pipe);
        sdk.Setup();
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("it is a pipe")) << (log.records().empty() ? "" : log.records()[0].message);
    }

    const auto path = folder / "data" / "analytics.jsonl";
    std::filesystem::create_directories(path.parent_path());
    // No newline at the end, as if the process had died while writing.
    services_test::WriteBytes(path, "{\"call\":\"Mission");
    LocalPublisherSdk sdk(path);
    sdk.Setup();
    EXPECT_EQ(services_test::ReadBytes(path), "{\"call\":\"Mission\n{\"call\":\"Setup\"}\n");
    // The same SDK object lives on, so its next call has to notice that the path no longer leads
    // to its file.
    std::filesystem::remove_all(folder / "data");
    sdk.Setup();
    EXPECT_EQ(services_test::ReadBytes(path), "{\"call\":\"Setup\"}\n");
    // Still just the pipe's error: neither the half line nor the deleted folder is reported as
    // one.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

}  // namespace
