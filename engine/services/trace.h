#pragma once
// Trace: one JSON record per thing that happened (event raised, sound, log line, SDK call,
// scene load), handed to a single sink; off unless a sink is set. Main thread only.
//
//     if (engine::Trace::enabled()) engine::Trace::Emit("sound", {{"clip", name}});
//
// Check enabled() first on hot paths so nothing is built while the trace is off.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/services/trace_switch.h"

namespace engine {

class Trace {
public:
    using Sink = std::function<void(const nlohmann::json&)>;

    Trace() = delete;

    // An empty function turns the trace off. Safe to call from inside the sink.
    static void SetSink(Sink p_sink);
    static bool enabled() { return g_traceOn; }

    // Sends p_fields (an object; anything else is wrapped as {"value": ...}) with "kind" and,
    // once SetClock has been called, "frame" and "time". Does nothing while the trace is off.
    static void Emit(std::string_view p_kind, nlohmann::json p_fields = nlohmann::json::object());

    // The frame number and game time stamped on every following record.
    static void SetClock(std::int64_t p_frame, double p_time);
    static void ClearClock();

private:
    friend class TraceFile;
    static std::uint64_t sinkGeneration();  // changes with every SetSink
};

// Opens p_path (truncating it) and, while alive, is the trace's sink: one compact JSON line per
// record, flushed as written so a crashed run keeps its trace. A failure to open or write is
// logged once; the game goes on without the file.
class TraceFile {
public:
    explicit TraceFile(const std::filesystem::path& p_path);
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    const std::filesystem::path& path() const { return m_path; }

    void Write(const nlohmann::json& p_record);

private:
    std::filesystem::path m_path;
    std::FILE* m_file = nullptr;
    std::uint64_t m_generation = 0;  // of our SetSink, to leave a later sink alone
    bool m_failed = false;
};

}  // namespace engine
