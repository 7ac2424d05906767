/*
 * Drives the static Log and checks both ends a line can reach: stderr, read through gtest's
 * capture, and sinks, read through LogCapture or lambdas. A LogCapture records the lines logged
 * during its scope and, unless given false, silences the console until it is destroyed. The
 * console switch and the list of sinks belong to the whole process, so a test that changes them by
 * hand has to put them back before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/log.h"

namespace {

using namespace engine;

TEST(LogCapture, RecordsEveryLevelInOrderWithItsContext) {
    LogCapture capture;
    Log::Info("pool ready");
    Log::Warning("tap window too short", "Player");
    Log::Error("no pooler at index 3");
    Log::Write(LogLevel::Error, "missing clip", "SFXPlayer");

    ASSERT_EQ(capture.records().size(), 4u);
    EXPECT_EQ(capture.records()[1].level, LogLevel::Warning);
    EXPECT_EQ(capture.records()[1].message, "tap window too short");
    EXPECT_EQ(capture.records()[1].context, "Player");
    EXPECT_EQ(capture.records()[0].context, "");
    EXPECT_EQ(capture.Count(LogLevel::Info), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    // Two errors: one through Log::Error, one through Log::Write with the level passed in.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(capture.Contains("pooler at index"));
    EXPECT_FALSE(capture.Contains("SFXPlayer"));  // messages only, not contexts
}

TEST(LogCapture, QuietsTheConsoleAndRestoresItWhenDestroyed) {
    ASSERT_TRUE(Log::consoleEnabled());
    {
        LogCapture outer;
        EXPECT_FALSE(Log::consoleEnabled());
        {
            LogCapture inner;
            Log::Info("both");
            EXPECT_EQ(inner.records().size(), 1u);
        }
        EXPECT_FALSE(Log::consoleEnabled());  // still quiet for the outer capture
        Log::Info("outer only");
        // "both" and "outer only": the inner capture listened alongside the outer one and took no
        // line from it.
        EXPECT_EQ(outer.records().size(), 2u);
    }
    EXPECT_TRUE(Log::consoleEnabled());

    LogCapture loud(false);
    EXPECT_TRUE(Log::consoleEnabled());
}

TEST(Log, ConsoleLinesNameTheLevelAndTheContext) {
    // GetCapturedStderr ends the capture it reads, so every check here starts its own.
    testing::internal::CaptureStderr();
    Log::Warning("text");
    Log::Error("broken set-up", "CoinsManager");
    Log::Info("notice");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "warning: text\nerror: broken set-up (CoinsManager)\ninfo: notice\n");

    // A note goes to the console alone: no sink (and so no trace) hears it.
    LogCapture sinks(false);
    testing::internal::CaptureStderr();
    Log::Note("paused", "Window");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "info: paused (Window)\n");
    EXPECT_TRUE(sinks.records().empty());

    Log::SetConsoleEnabled(false);
    testing::internal::CaptureStderr();
    Log::Error("unseen");
    Log::Note("unseen too");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Left off, the switch would fail any later test in this process that expects the console to
    // be on.
    Log::SetConsoleEnabled(true);
}

TEST(LogSink, SinksAddedOrRemovedDuringALineTakeEffectAfterIt) {
    LogCapture capture;
    std::vector<std::string> first, second;
    int secondId = 0;
    // Declared ahead of the sink because the lambda holds it by reference and reads it only when a
    // line arrives, after AddSink has returned the id.
    int firstId = 0;
    firstId = Log::AddSink([&](const LogRecord& r) {
        first.push_back(r.message);
        Log::RemoveSink(firstId);  // removes itself while running
        secondId = Log::AddSink([&](const LogRecord& r2) { second.push_back(r2.message); });
    });

    // "one" reaches only the first sink, "two" only the second, "three" neither; the capture hears
    // them all, hence three records.
    Log::Info("one");
    Log::Info("two");
    Log::RemoveSink(secondId);
    Log::Info("three");
    Log::RemoveSink(12345);  // unknown ids are ignored

    EXPECT_EQ(first, std::vector<std::string>{"one"});
    EXPECT_EQ(second, std::vector<std::string>{"two"});
    EXPECT_EQ(capture.records().size(), 3u);
}

TEST(LogSink, LineLoggedFromInsideASinkGoesToTheConsoleOnly) {
    LogCapture capture;
    int calls = 0;
    const int id = Log::AddSink([&](const LogRecord&) {
        ++calls;
        Log::Error("sink failed");  // would recurse forever if delivered to sinks
    });
    // The capture has silenced the console, so it is switched on just for this line.
    Log::SetConsoleEnabled(true);
    testing::internal::CaptureStderr();
    Log::Info("hello");
    const std::string console = testing::internal::GetCapturedStderr();
    Log::SetConsoleEnabled(false);
    Log::RemoveSink(id);

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.records().size(), 1u);
    // The outer line comes first: the console is written before the sinks run.
    EXPECT_EQ(console, "info: hello\nerror: sink failed\n");
}

}  // namespace
