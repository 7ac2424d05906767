/*
 * Checks how trace records travel from Emit() or a log call to the one sink that is set. The sink
 * and the clock are shared by the whole process, so the fixture installs a collecting sink and
 * clears both afterwards. The TraceFile tests use a file as the sink instead, and check that it
 * stops tracing when destroyed unless another sink has taken over.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "engine/services/trace.h"
#include "services_temp_folder.h"

namespace {

using namespace engine;
using nlohmann::json;

// Collects trace records and turns the trace off again at the end.
class TraceTest : public testing::Test {
protected:
    void SetUp() override {
        Trace::SetSink([this](const json& r) { records.push_back(r); });
    }
    void TearDown() override {
        Trace::SetSink({});
        Trace::ClearClock();
    }
    std::vector<json> records;
};

TEST_F(TraceTest, RecordsCarryTheirKindAndTheClockOnceSet) {
    ASSERT_TRUE(Trace::enabled());
    Trace::Emit("event", {{"name", "OnWhipStart"}});
    Trace::SetClock(42, 0.7);
    Trace::Emit("scene", {{"name", "Game_Scene"}});
    Trace::Emit("bare");
    // A payload that isn't an object has no fields to merge, so it is stored under "value".
    Trace::Emit("odd", json::array({1, 2}));

    ASSERT_EQ(records.size(), 4u);
    // The clock wasn't set yet, so this record has neither frame nor time.
    EXPECT_EQ(records[0], (json{{"kind", "event"}, {"name", "OnWhipStart"}}));
    EXPECT_EQ(records[1], (json{{"kind", "scene"}, {"name", "Game_Scene"}, {"frame", 42}, {"time", 0.7}}));
    EXPECT_EQ(records[2], (json{{"kind", "bare"}, {"frame", 42}, {"time", 0.7}}));
    EXPECT_EQ(records[3]["value"], json::array({1, 2}));
}

TEST_F(TraceTest, AnEmptySinkTurnsTheTraceOff) {
    Trace::SetSink({});
    EXPECT_FALSE(Trace::enabled());
    EXPECT_FALSE(g_traceOn);  // the switch read on hot paths
    Trace::Emit("event", {{"name", "x"}});
    EXPECT_TRUE(records.empty());
}

TEST_F(TraceTest, LogLinesGoToTheTrace) {
    // Capturing the log doesn't keep its lines from the trace.
    LogCapture quiet;
    Log::Warning("no handler", "HUD");
    Log::Info("plain");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (json{{"kind", "log"}, {"level", "warning"}, {"message", "no handler"}, {"context", "HUD"}}));
    EXPECT_EQ(records[1], (json{{"kind", "log"}, {"level", "info"}, {"message", "plain"}}));
}

TEST_F(TraceTest, ReplacingTheSinkFromInsideItIsSafe) {
    std::vector<std::string> later;
    // "a" goes to the first sink, which replaces itself halfway and must still be able to add its
    // second copy. "b" then reaches only the new sink, so records holds two entries and later
    // holds one.
    Trace::SetSink([&](const json& r) {
        records.push_back(r);  // captured state of the running sink must survive the swap
        Trace::SetSink([&](const json& r2) { later.push_back(r2["kind"]); });
        records.push_back(r);
    });
    Trace::Emit("a");
    Trace::Emit("b");
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(later, std::vector<std::string>{"b"});
}

TEST(TraceFile, WritesOneCompactLinePerRecordWhileAlive) {
    services_test::TempFolder folder;
    const auto path = folder / "out.jsonl";
    {
        TraceFile file(path);
        ASSERT_TRUE(file.isOpen());
        EXPECT_TRUE(Trace::enabled());
        Trace::Emit("event", {{"name", "OnHatPickup"}});
        LogCapture quiet;
        Log::Error("bad \xff byte");  // invalid UTF-8 must not throw
        // Read while the TraceFile is still open, so the line must already have left its buffer.
        EXPECT_EQ(services_test::ReadBytes(path).find("OnHatPickup") != std::string::npos, true) << "flushed per line";
    }
    EXPECT_FALSE(Trace::enabled());

    std::istringstream lines(services_test::ReadBytes(path));
    std::string line;
    std::vector<json> parsed;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.find('\n'), std::string::npos);
        // Only indented output puts a space after a key's colon; the texts traced here contain no
        // such pair themselves.
        EXPECT_EQ(line.find(": "), std::string::npos) << "compact: " << line;
        parsed.push_back(json::parse(line));
    }
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0], (json{{"kind", "event"}, {"name", "OnHatPickup"}}));
    EXPECT_EQ(parsed[1]["level"], "error");
    // The invalid byte becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(parsed[1]["message"], "bad \xEF\xBF\xBD byte");
}

TEST(TraceFile, LeavesASinkSetAfterItAlone) {
    services_test::TempFolder folder;
    std::vector<json> records;
    {
        TraceFile file(folder / "out.jsonl");
        // Takes the place of the file's sink, so the file's destructor must not clear it.
        Trace::SetSink([&](const json& r) { records.push_back(r); });
    }
    EXPECT_TRUE(Trace::enabled());
    Trace::Emit("after");
    EXPECT_EQ(records.size(), 1u);
    // The sink refers to a local vector and must be gone before that is.
    Trace::SetSink({});
}

TEST(TraceFile, AFileThatCannotBeOpenedIsReportedAndLeavesTheTraceOff) {
    services_test::TempFolder folder;
    LogCapture capture;
    // The parent folder is never created, so opening fails.
    const auto path = folder / "missing-folder" / "out.jsonl";
    TraceFile file(path);
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(Trace::enabled());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(path.string()));
}

}  // namespace
