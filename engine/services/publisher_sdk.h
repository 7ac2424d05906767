#pragma once
// Publisher SDK: where the game reports its progress (set-up, mission started, completed,
// failed). Every implementation here also sends each call to the trace (kind "sdk"). Nothing
// is returned or read back. Main thread only.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using ParamMap = std::map<std::string, std::string>;

class PublisherSdk {
public:
    virtual ~PublisherSdk();

    virtual void Setup() = 0;
    virtual void MissionStarted(std::int32_t p_mission, const ParamMap& p_params) = 0;
    virtual void MissionCompleted(const ParamMap& p_params) = 0;
    virtual void MissionFailed(const ParamMap& p_params) = 0;

    // The SDK in use; a NullPublisherSdk until SetCurrent installs another.
    static PublisherSdk& Current();
    // Returns the previous SDK; nullptr restores the null one. The caller keeps ownership and
    // must restore before the SDK dies.
    static PublisherSdk* SetCurrent(PublisherSdk* p_sdk);
};

// One call as made: kind is "Setup", "MissionStarted", "MissionCompleted" or "MissionFailed";
// mission is 0 except for MissionStarted.
struct SdkCall {
    std::string kind;
    std::int32_t mission = 0;
    ParamMap params;
    friend bool operator==(const SdkCall&, const SdkCall&) = default;
};

// {"call": kind, "mission": n (MissionStarted only), "params": {...} (all but Setup)}.
nlohmann::json ToJson(const SdkCall& p_call);

// Does nothing but trace.
class NullPublisherSdk final : public PublisherSdk {
public:
    void Setup() override;
    void MissionStarted(std::int32_t p_mission, const ParamMap& p_params) override;
    void MissionCompleted(const ParamMap& p_params) override;
    void MissionFailed(const ParamMap& p_params) override;
};

// Keeps every call, for tests.
class RecordingPublisherSdk final : public PublisherSdk {
public:
    void Setup() override;
    void MissionStarted(std::int32_t p_mission, const ParamMap& p_params) override;
    void MissionCompleted(const ParamMap& p_params) override;
    void MissionFailed(const ParamMap& p_params) override;

    const std::vector<SdkCall>& calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    std::vector<SdkCall> m_calls;
};

// The shipped SDK: appends one JSON line per call to a local file, e.g.
//   {"call":"MissionStarted","mission":1,"params":{"Game 1 start":"Level 1"}}
// The file (and its folder) is opened on the first call, in append mode, one write per line.
// A file deleted meanwhile (its folder too) is made again; a half-written last line left by a
// killed game is ended first, so that the next record stands on a line of its own. Anything but
// a regular file in its place is refused at once, without blocking. A failure to open or write
// is logged once as an error; the calls still reach the trace.
class LocalPublisherSdk final : public PublisherSdk {
public:
    explicit LocalPublisherSdk(std::filesystem::path p_path);
    ~LocalPublisherSdk() override;
    LocalPublisherSdk(const LocalPublisherSdk&) = delete;
    LocalPublisherSdk& operator=(const LocalPublisherSdk&) = delete;

    // The game's data folder (see UserDataPath) + "analytics.jsonl".
    static std::filesystem::path DefaultPath();

    void Setup() override;
    void MissionStarted(std::int32_t p_mission, const ParamMap& p_params) override;
    void MissionCompleted(const ParamMap& p_params) override;
    void MissionFailed(const ParamMap& p_params) override;

    const std::filesystem::path& path() const { return m_path; }

private:
    void Append(const SdkCall& p_call);
    bool Open();

    std::filesystem::path m_path;
    int m_fd = -1;
    bool m_failed = false;
};

}  // namespace engine
