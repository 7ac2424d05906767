#include "engine/services/publisher_sdk.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "engine/services/trace.h"

namespace engine {

namespace {

PublisherSdk* g_current = nullptr;  // nullptr: the null SDK

PublisherSdk& NullSdk()
{
    static NullPublisherSdk sdk;
    return sdk;
}

SdkCall MakeCall(std::string_view p_kind, std::int32_t p_mission = 0, const ParamMap& p_params = {})
{
    return SdkCall{std::string(p_kind), p_mission, p_params};
}

void TraceCall(const SdkCall& p_call)
{
    if (Trace::enabled()) {
        Trace::Emit("sdk", ToJson(p_call));
    }
}

}  // namespace

PublisherSdk::~PublisherSdk() = default;

PublisherSdk& PublisherSdk::Current()
{
    return g_current != nullptr ? *g_current : NullSdk();
}

PublisherSdk* PublisherSdk::SetCurrent(PublisherSdk* p_sdk)
{
    PublisherSdk* previous = &Current();
    g_current = p_sdk;
    return previous;
}

nlohmann::json ToJson(const SdkCall& p_call)
{
    nlohmann::json line{{"call", p_call.kind}};
    if (p_call.kind == "MissionStarted") {
        line["mission"] = p_call.mission;
    }
    if (p_call.kind != "Setup") {
        line["params"] = p_call.params;
    }
    return line;
}

void NullPublisherSdk::Setup()
{
    TraceCall(MakeCall("Setup"));
}

void NullPublisherSdk::MissionStarted(std::int32_t p_mission, const ParamMap& p_params)
{
    TraceCall(MakeCall("MissionStarted", p_mission, p_params));
}

void NullPublisherSdk::MissionCompleted(const ParamMap& p_params)
{
    TraceCall(MakeCall("MissionCompleted", 0, p_params));
}

void NullPublisherSdk::MissionFailed(const ParamMap& p_params)
{
    TraceCall(MakeCall("MissionFailed", 0, p_params));
}

void RecordingPublisherSdk::Setup()
{
    m_calls.push_back(MakeCall("Setup"));
    TraceCall(m_calls.back());
}

void RecordingPublisherSdk::MissionStarted(std::int32_t p_mission, const ParamMap& p_params)
{
    m_calls.push_back(MakeCall("MissionStarted", p_mission, p_params));
    TraceCall(m_calls.back());
}

void RecordingPublisherSdk::MissionCompleted(const ParamMap& p_params)
{
    m_calls.push_back(MakeCall("MissionCompleted", 0, p_params));
    TraceCall(m_calls.back());
}

void RecordingPublisherSdk::MissionFailed(const ParamMap& p_params)
{
    m_calls.push_back(MakeCall("MissionFailed", 0, p_params));
    TraceCall(m_calls.back());
}

LocalPublisherSdk::LocalPublisherSdk(std::filesystem::path p_path) : m_path(std::move(p_path)) {}

LocalPublisherSdk::~LocalPublisherSdk()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

std::filesystem::path LocalPublisherSdk::DefaultPath()
{
    return UserDataPath("analytics.jsonl");
}

void LocalPublisherSdk::Setup()
{
    Append(MakeCall("Setup"));
}

void LocalPublisherSdk::MissionStarted(std::int32_t p_mission, const ParamMap& p_params)
{
    Append(MakeCall("MissionStarted", p_mission, p_params));
}

void LocalPublisherSdk::MissionCompleted(const ParamMap& p_params)
{
    Append(MakeCall("MissionCompleted", 0, p_params));
}

void LocalPublisherSdk::MissionFailed(const ParamMap& p_params)
{
    Append(MakeCall("MissionFailed", 0, p_params));
}

void LocalPublisherSdk::Append(const SdkCall& p_call)
{
    const nlohmann::json line = ToJson(p_call);
    if (Trace::enabled()) {
        Trace::Emit("sdk", line);
    }
    if (m_failed) {
        return;
    }
    if (m_file == nullptr) {
        if (m_path.has_parent_path()) {
            std::error_code ignored;  // a real problem shows in the open below
            std::filesystem::create_directories(m_path.parent_path(), ignored);
        }
        m_file = std::fopen(m_path.c_str(), "ab");
        if (m_file == nullptr) {
            const int error = errno;
            m_failed = true;
            Log::Error("cannot open analytics file \"" + m_path.string() + "\" (" + std::strerror(error) +
                       "); analytics calls are not written");
            return;
        }
    }
    // Parameter texts are the caller's: replace invalid UTF-8 rather than throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size() || std::fflush(m_file) != 0) {
        const int error = errno;
        m_failed = true;
        Log::Error("cannot write analytics file \"" + m_path.string() + "\" (" + std::strerror(error) +
                   "); analytics calls are no longer written");
    }
}

}  // namespace engine
