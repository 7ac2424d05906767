/*
 * Turns progress calls into SdkCall values and hands them to the trace and, depending on the SDK
 * installed, to a list in memory or a local file. Callers reach that SDK through Current, backed
 * by one unowned process-wide pointer. The local SDK funnels its calls into Append, which traces
 * first, then opens the file if needed and writes one JSON line. After the first open or write
 * failure m_failed stays set, and only the trace is still served.
 */
#include "engine/services/publisher_sdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/services/json_limits.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "engine/services/trace.h"

namespace engine {

namespace {

PublisherSdk* g_current = nullptr;  // nullptr: the null SDK

PublisherSdk& NullSdk() {
    static NullPublisherSdk sdk;
    return sdk;
}

SdkCall MakeCall(std::string_view p_kind, std::int32_t p_mission = 0, const ParamMap& p_params = {}) {
    return SdkCall{std::string(p_kind), p_mission, p_params};
}

void TraceCall(const SdkCall& p_call) {
    // Checked first so that no JSON is built when tracing is off.
    if (Trace::enabled()) {
        Trace::Emit("sdk", ToJson(p_call));
    }
}

}  // namespace

PublisherSdk::~PublisherSdk() = default;

PublisherSdk& PublisherSdk::Current() { return g_current != nullptr ? *g_current : NullSdk(); }

// The pointer returned is never null: with nothing installed it is the null SDK's own address.
// Passing that back later has the same effect as nullptr.
PublisherSdk* PublisherSdk::SetCurrent(PublisherSdk* p_sdk) {
    PublisherSdk* previous = &Current();
    g_current = p_sdk;
    return previous;
}

nlohmann::json ToJson(const SdkCall& p_call) {
    nlohmann::json line{{"call", p_call.kind}};
    if (p_call.kind == "MissionStarted") {
        line["mission"] = p_call.mission;
    }
    // Params are written even when empty, as {}, so a reader finds the key in each mission line.
    if (p_call.kind != "Setup") {
        line["params"] = p_call.params;
    }
    return line;
}

void NullPublisherSdk::Setup() { TraceCall(MakeCall("Setup")); }

void NullPublisherSdk::MissionStarted(std::int32_t p_mission, const ParamMap& p_params) {
    TraceCall(MakeCall("MissionStarted", p_mission, p_params));
}

void NullPublisherSdk::MissionCompleted(const ParamMap& p_params) {
    TraceCall(MakeCall("MissionCompleted", 0, p_params));
}

void NullPublisherSdk::MissionFailed(const ParamMap& p_params) { TraceCall(MakeCall("MissionFailed", 0, p_params)); }

void RecordingPublisherSdk::Setup() {
    m_calls.push_back(MakeCall("Setup"));
    TraceCall(m_calls.back());
}

void RecordingPublisherSdk::MissionStarted(std::int32_t p_mission, const ParamMap& p_params) {
    m_calls.push_back(MakeCall("MissionStarted", p_mission, p_params));
    TraceCall(m_calls.back());
}

void RecordingPublisherSdk::MissionCompleted(const ParamMap& p_params) {
    m_calls.push_back(MakeCall("MissionCompleted", 0, p_params));
    TraceCall(m_calls.back());
}

void RecordingPublisherSdk::MissionFailed(const ParamMap& p_params) {
    m_calls.push_back(MakeCall("MissionFailed", 0, p_params));
    TraceCall(m_calls.back());
}

LocalPublisherSdk::LocalPublisherSdk(std::filesystem::path p_path) : m_path(std::move(p_path)) {}

LocalPublisherSdk::~LocalPublisherSdk() {
    // The descriptor is -1 until the first open and after a refused one.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::filesystem::path LocalPublisherSdk::DefaultPath() { return UserDataPath("analytics.jsonl"); }

void LocalPublisherSdk::Setup() { Append(MakeCall("Setup")); }

void LocalPublisherSdk::MissionStarted(std::int32_t p_mission, const ParamMap& p_params) {
    Append(MakeCall("MissionStarted", p_mission, p_params));
}

void LocalPublisherSdk::MissionCompleted(const ParamMap& p_params) {
    Append(MakeCall("MissionCompleted", 0, p_params));
}

void LocalPublisherSdk::MissionFailed(const ParamMap& p_params) { Append(MakeCall("MissionFailed", 0, p_params)); }

namespace {

// write may take fewer bytes than asked, so the loop goes on with the rest: if 60 of 100 bytes are
// taken, the next call starts at byte 60. An interrupting signal leads to a retry, not a failure.
bool WriteAll(int p_fd, std::string_view p_bytes) {
    while (!p_bytes.empty()) {
        const ssize_t n = ::write(p_fd, p_bytes.data(), p_bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p_bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

// On success m_fd is open on a regular file; on failure it is -1 and m_failed is set, so Append
// does not try again.
bool LocalPublisherSdk::Open() {
    const auto fail = [this](const std::string& p_why) {
        // Set before logging, so that an SDK call made by a log sink leaves Append early instead
        // of trying the open again.
        m_failed = true;
        Log::Error("cannot open analytics file \"" + m_path.string() + "\" (" + p_why +
                   "); analytics calls are not written");
        return false;
    };
    if (m_path.has_parent_path()) {
        std::error_code ignored;  // a real problem shows in the open below
        std::filesystem::create_directories(m_path.parent_path(), ignored);
    }
    // Read access is for the check of the last byte. O_APPEND puts each write at the current end,
    // even when another process has grown the file. O_NONBLOCK keeps the open from waiting on a
    // special file before fstat can look at it.
    m_fd = ::open(m_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (m_fd < 0) {
        return fail(std::strerror(errno));
    }
    struct stat info {};
    // Null means the file can be used; otherwise this is the phrase that ends the error message.
    const char* kind = ::fstat(m_fd, &info) != 0 ? "cannot be examined" : json_limits::NotRegular(info.st_mode);
    if (kind != nullptr) {
        ::close(m_fd);
        m_fd = -1;
        return fail(std::string("it is ") + kind);
    }
    // Starts as a newline, so that an empty file or a failed read counts as properly ended.
    char last = '\n';
    if (info.st_size > 0 && ::pread(m_fd, &last, 1, info.st_size - 1) == 1 && last != '\n') {
        WriteAll(m_fd, "\n");  // a killed game's half line ends here
    }
    return true;
}

void LocalPublisherSdk::Append(const SdkCall& p_call) {
    const nlohmann::json line = ToJson(p_call);
    if (Trace::enabled()) {
        Trace::Emit("sdk", line);
    }
    if (m_failed) {
        return;
    }
    // A link count of 0 means no folder entry leads to the open file any more. A file that was
    // only renamed keeps its link and goes on being written.
    struct stat info {};
    if (m_fd >= 0 && ::fstat(m_fd, &info) == 0 && info.st_nlink == 0) {
        ::close(m_fd);  // deleted (or its folder): made again rather than written into nothing
        m_fd = -1;
    }
    if (m_fd < 0 && !Open()) {
        return;
    }
    // Parameter texts are the caller's: replace invalid UTF-8 rather than throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Joined to the same buffer, so the record and its line end normally go out in a single write.
    text.push_back('\n');
    if (!WriteAll(m_fd, text)) {
        // Saved first, because building the message may change errno.
        const int error = errno;
        m_failed = true;
        Log::Error("cannot write analytics file \"" + m_path.string() + "\" (" + std::strerror(error) +
                   "); analytics calls are no longer written");
    }
}

}  // namespace engine
