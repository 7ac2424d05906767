/*
 * Delivers log lines to stderr, then to the added sinks and, when tracing is on, to the trace.
 * Info, Warning and Error all pass through Write, which works on one process-wide LogState; Note
 * bypasses it and reaches stderr alone. While Write is delivering, the writing flag turns sink
 * changes into deferred ones, and its Delivery guard applies them at the end. LogCapture is a sink
 * like the rest, tied to its own lifetime.
 */
#include "engine/services/log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/services/trace.h"

namespace engine {

namespace {

struct SinkEntry {
    int id;
    std::function<void(const LogRecord&)> fn;
    bool removed;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    std::vector<SinkEntry> added;  // sinks added while a line is being delivered
    int nextId = 1;
    bool console = true;
    bool writing = false;
    bool muted = false;
};

// A function-local static is built on first use, so a line logged from another file's static
// initialiser finds the state ready.
LogState& State() {
    static LogState state;
    return state;
}

void WriteConsole(const LogRecord& p_record) {
    // A string_view need not end in a null, so the level is printed with its length as the
    // precision.
    const std::string_view level = LogLevelName(p_record.level);
    if (p_record.context.empty()) {
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(level.size()), level.data(), p_record.message.c_str());
    } else {
        std::fprintf(stderr, "%.*s: %s (%s)\n", static_cast<int>(level.size()), level.data(), p_record.message.c_str(),
                     p_record.context.c_str());
    }
}

}  // namespace

std::string_view LogLevelName(LogLevel p_level) {
    switch (p_level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "info";
}

void Log::Info(std::string_view p_message, std::string_view p_context) { Write(LogLevel::Info, p_message, p_context); }

void Log::Warning(std::string_view p_message, std::string_view p_context) {
    Write(LogLevel::Warning, p_message, p_context);
}

void Log::Error(std::string_view p_message, std::string_view p_context) {
    Write(LogLevel::Error, p_message, p_context);
}

void Log::Note(std::string_view p_message, std::string_view p_context) {
    if (State().console && !State().muted) {
        WriteConsole(LogRecord{LogLevel::Info, std::string(p_message), std::string(p_context)});
    }
}

void Log::Write(LogLevel p_level, std::string_view p_message, std::string_view p_context) {
    LogState& state = State();
    if (state.muted) {
        return;
    }
    // Built after the mute check, so a muted line copies no text.
    const LogRecord record{p_level, std::string(p_message), std::string(p_context)};
    if (state.console) {
        WriteConsole(record);
    }
    // True when a sink logs in turn; the nested line has had its chance at the console and stops
    // here.
    if (state.writing) {
        return;
    }

    // Flags, compacts and merges back even if a sink throws.
    struct Delivery {
        LogState& state;
        explicit Delivery(LogState& s) : state(s) { state.writing = true; }
        // Runs after the trace too, since the guard lives to the end of Write. Removed entries go
        // first, then the added ones join at the back, which keeps the order of adding. With sinks
        // 1 and 2, a delivery that removes 1 and adds 3 leaves 2, 3.
        ~Delivery() {
            state.writing = false;
            std::erase_if(state.sinks, [](const SinkEntry& e) { return e.removed; });
            for (SinkEntry& e : state.added) {
                if (!e.removed) {
                    state.sinks.push_back(std::move(e));
                }
            }
            state.added.clear();
        }
    } delivery(state);

    // Indexing, not iterators: entries are only flagged during delivery, never moved.
    for (std::size_t i = 0; i < state.sinks.size(); ++i) {
        // Checked per entry, because an earlier sink may have removed a later one during this same
        // line.
        if (!state.sinks[i].removed) {
            state.sinks[i].fn(record);
        }
    }
    if (Trace::enabled()) {
        nlohmann::json fields{{"level", LogLevelName(p_level)}, {"message", record.message}};
        if (!record.context.empty()) {
            fields["context"] = record.context;
        }
        Trace::Emit("log", std::move(fields));
    }
}

bool Log::SetMuted(bool p_muted) { return std::exchange(State().muted, p_muted); }

int Log::AddSink(std::function<void(const LogRecord&)> p_sink) {
    LogState& state = State();
    const int id = state.nextId++;
    (state.writing ? state.added : state.sinks).push_back({id, std::move(p_sink), false});
    return id;
}

void Log::RemoveSink(int p_id) {
    LogState& state = State();
    auto matches = [p_id](const SinkEntry& e) { return e.id == p_id; };
    // A sink added during the current delivery is still in the second list and can be removed
    // before it gets a line.
    for (std::vector<SinkEntry>* list : {&state.sinks, &state.added}) {
        auto it = std::find_if(list->begin(), list->end(), matches);
        if (it == list->end()) {
            continue;
        }
        // Erasing now would shift the entries that Write is indexing and could destroy a function
        // still on the call stack.
        if (state.writing) {
            it->removed = true;  // it may be the sink that is running now
        } else {
            list->erase(it);
        }
        return;
    }
}

void Log::SetConsoleEnabled(bool p_enabled) { State().console = p_enabled; }

bool Log::consoleEnabled() { return State().console; }

// The sink holds a pointer to this object, and m_records is declared before m_sinkId, so the
// vector exists before the sink can fill it. The console setting is read before the body changes
// it.
LogCapture::LogCapture(bool p_quietConsole)
    : m_sinkId(Log::AddSink([this](const LogRecord& r) { m_records.push_back(r); })),
      m_consoleWas(Log::consoleEnabled()) {
    if (p_quietConsole) {
        Log::SetConsoleEnabled(false);
    }
}

// Overlapping quiet captures need to end in reverse order: if the outer ends first, it turns the
// console back on, and the inner then restores the false it had saved.
LogCapture::~LogCapture() {
    Log::RemoveSink(m_sinkId);
    Log::SetConsoleEnabled(m_consoleWas);
}

std::size_t LogCapture::Count(LogLevel p_level) const {
    return static_cast<std::size_t>(std::count_if(m_records.begin(), m_records.end(),
                                                  [p_level](const LogRecord& r) { return r.level == p_level; }));
}

// Searches messages, not contexts. Case matters, and an empty text matches as soon as one record
// exists.
bool LogCapture::Contains(std::string_view p_text) const {
    return std::any_of(m_records.begin(), m_records.end(),
                       [p_text](const LogRecord& r) { return r.message.find(p_text) != std::string::npos; });
}

}  // namespace engine
