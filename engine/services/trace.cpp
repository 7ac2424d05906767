/*
 * Keeps the current sink and clock in one shared state and turns each emitted event into a JSON
 * record for that sink. Emit makes the fields an object, adds the kind and the clock, then calls
 * the sink. TraceFile installs a sink that forwards to its own Write, and on destruction removes
 * it only if no other SetSink came after.
 */
#include "engine/services/trace.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "engine/services/log.h"

namespace engine {

namespace {

struct TraceState {
    // Shared so that a sink replaced while it runs lives until it returns.
    std::shared_ptr<const Trace::Sink> sink;
    // Goes up on clearing as well as on setting, so equality proves that nobody has touched the
    // sink since.
    std::uint64_t generation = 0;
    bool hasClock = false;
    std::int64_t frame = 0;
    double time = 0.0;
};

TraceState& State() {
    static TraceState state;
    return state;
}

}  // namespace

void Trace::SetSink(Sink p_sink) {
    TraceState& state = State();
    ++state.generation;
    if (p_sink) {
        state.sink = std::make_shared<const Sink>(std::move(p_sink));
        g_traceOn = true;
    } else {
        state.sink.reset();
        g_traceOn = false;
    }
}

void Trace::Emit(std::string_view p_kind, nlohmann::json p_fields) {
    TraceState& state = State();
    if (!enabled() || !state.sink) {
        return;
    }
    if (p_fields.is_null()) {
        p_fields = nlohmann::json::object();
    } else if (!p_fields.is_object()) {
        p_fields = nlohmann::json{{"value", std::move(p_fields)}};
    }
    // Assigned after the caller's fields, so a field of the caller's with the same name is
    // overwritten; the clock fields below do the same.
    p_fields["kind"] = p_kind;
    if (state.hasClock) {
        p_fields["frame"] = state.frame;
        p_fields["time"] = state.time;
    }
    const std::shared_ptr<const Sink> sink = state.sink;
    (*sink)(p_fields);
}

void Trace::SetClock(std::int64_t p_frame, double p_time) {
    TraceState& state = State();
    state.hasClock = true;
    state.frame = p_frame;
    state.time = p_time;
}

void Trace::ClearClock() { State().hasClock = false; }

std::uint64_t Trace::sinkGeneration() { return State().generation; }

TraceFile::TraceFile(const std::filesystem::path& p_path) : m_path(p_path) {
    m_file = std::fopen(m_path.c_str(), "wb");
    if (m_file == nullptr) {
        m_failed = true;
        Log::Error("cannot open trace file \"" + m_path.string() + "\": " + std::strerror(errno));
        return;
    }
    Trace::SetSink([this](const nlohmann::json& p_record) { Write(p_record); });
    // Read after SetSink, which raises the count; an earlier reading would never match in the
    // destructor, and a sink pointing at a destroyed object would stay installed.
    m_generation = Trace::sinkGeneration();
}

TraceFile::~TraceFile() {
    if (m_file == nullptr) {
        return;
    }
    if (Trace::sinkGeneration() == m_generation) {
        Trace::SetSink({});
    }
    std::fclose(m_file);
}

void TraceFile::Write(const nlohmann::json& p_record) {
    // After one failure later records are dropped, which also ends the recursion through the log.
    if (m_file == nullptr || m_failed) {
        return;
    }
    // Text we did not make (log messages, names) may hold invalid UTF-8: replace, never throw.
    std::string line = p_record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line.push_back('\n');
    if (std::fwrite(line.data(), 1, line.size(), m_file) != line.size() || std::fflush(m_file) != 0) {
        m_failed = true;  // before logging: the log line comes back here through the trace
        Log::Error("cannot write trace file \"" + m_path.string() + "\": " + std::strerror(errno));
    }
}

}  // namespace engine
