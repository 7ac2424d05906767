#pragma once
// Log: info, warning and error lines, sent to the console (stderr), to every added sink and,
// when it is on, to the trace (kind "log"). Main thread only.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// "info", "warning" or "error": the level as it reads in console lines and trace records.
std::string_view LogLevelName(LogLevel p_level);

struct LogRecord {
    LogLevel level;
    std::string message;
    std::string context;  // name of the object the line is about; may be empty
};

class Log {
public:
    Log() = delete;

    static void Info(std::string_view p_message, std::string_view p_context = {});
    static void Warning(std::string_view p_message, std::string_view p_context = {});
    static void Error(std::string_view p_message, std::string_view p_context = {});
    // A line written from inside a sink (or the trace sink) goes to the console only, so a
    // failing sink that logs its failure cannot loop.
    static void Write(LogLevel p_level, std::string_view p_message, std::string_view p_context = {});
    // An info line for the person at the console only, never to the sinks or the trace: a
    // platform's notes about itself (paused, no sound, a screenshot's path), which are not part
    // of the play, so that a replay's trace does not differ from the play's by them.
    static void Note(std::string_view p_message, std::string_view p_context = {});

    // Sinks get every line in the order they were added. The record is transient: copy what
    // you keep. Adding or removing sinks from inside a sink takes effect after the line.
    static int AddSink(std::function<void(const LogRecord&)> p_sink);
    static void RemoveSink(int p_id);  // unknown ids are ignored

    // The console sink: one stderr line per record, "warning: text" or "warning: text (context)".
    static void SetConsoleEnabled(bool p_enabled);
    // Drops every line (console, sinks, trace) while set: a second, silent simulation's. Returns
    // the previous setting.
    static bool SetMuted(bool p_muted);
    static bool consoleEnabled();
};

// Records every line while alive and, by default, keeps the console quiet; restores both on
// destruction. For tests.
class LogCapture {
public:
    explicit LogCapture(bool p_quietConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& records() const { return m_records; }
    std::size_t Count(LogLevel p_level) const;
    // True if any recorded message contains the text.
    bool Contains(std::string_view p_text) const;
    void Clear() { m_records.clear(); }

private:
    std::vector<LogRecord> m_records;
    int m_sinkId;
    bool m_consoleWas;
};

}  // namespace engine
