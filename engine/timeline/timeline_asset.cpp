/*
 * Builds timelines through the Add calls, either directly from code or from JSON. FromJson checks
 * the data against the duration and then uses the same Add calls, which themselves accept times
 * outside it. Signals and transform keys are put in time order as they are added, because playback
 * relies on sorted signals; activation ranges stay as given.
 */
#include "engine/timeline/timeline_asset.h"

#include <algorithm>

#include "engine/animation/asset_json.h"
#include "engine/services/json_limits.h"

namespace engine {

// Ranges may overlap or come in any order, since one match is enough. A track without ranges is
// inactive at every time, so playback keeps its target switched off.
bool ActivationTrack::ActiveAt(float time) const {
    for (const ActivationRange& r : ranges)
        if (time >= r.start && time <= r.end) return true;
    return false;
}

// The comparison is false for NaN too, so one test covers both bad cases.
TimelineAsset::TimelineAsset(std::string name, float duration)
    : m_name(std::move(name)), m_duration(duration > 0.0f ? duration : 0.0f) {}

TimelineAsset& TimelineAsset::AddSignal(float time, std::string method) {
    if (time != time) time = -1.0f;  // NaN would break the order; it never fires
    // upper_bound gives the place after equal times: a signal at 2 added to 1, 2, 3 lands at index
    // 2, before the 3. Signals of one time are therefore called in the order they were added, and
    // FireSignals needs this to find its place again.
    const auto at = std::upper_bound(m_signals.begin(), m_signals.end(), time,
                                     [](float t, const TimelineSignal& s) { return t < s.time; });
    m_signals.insert(at, TimelineSignal{time, std::move(method)});
    // Tells a running FireSignals that its index and references into the list may no longer hold.
    ++m_signalsVersion;
    return *this;
}

TimelineAsset& TimelineAsset::AddActivationTrack(std::string path, std::vector<ActivationRange> ranges) {
    m_activationTracks.push_back(ActivationTrack{std::move(path), std::move(ranges)});
    return *this;
}

TimelineAsset& TimelineAsset::AddTransformTrack(TransformCurve track) {
    // Stable, so keys that share a time keep the order they were given in.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    m_transformTracks.push_back(std::move(track));
    return *this;
}

std::shared_ptr<TimelineAsset> TimelineAsset::FromJson(const nlohmann::json& json, std::string_view sourceName) {
    namespace aj = asset_json;
    const std::string source(sourceName);
    aj::ExpectObject(json, source, {"duration", "signals", "activationTracks", "transformTracks"});
    const std::string durationPlace = aj::FieldPlace(source, "duration");
    const float duration = aj::Float(aj::Require(json, "duration", source), durationPlace);
    if (duration < 0.0f) aj::Fail(durationPlace, "duration must be 0 or more");
    // Held only here until the end, so a failure on the way throws and the caller never gets a
    // half-filled asset.
    auto asset = std::make_shared<TimelineAsset>(source, duration);
    asset->SetAssetPath(source);
    // Shared end of the range errors; for a duration of 3 it reads " lies outside the timeline
    // (0..3.0)".
    const std::string range = " lies outside the timeline (0.." + nlohmann::json(duration).dump() + ")";

    if (const auto* signals = aj::Find(json, "signals")) {
        aj::Array(*signals, aj::FieldPlace(source, "signals"));
        for (std::size_t i = 0; i < signals->size(); ++i) {
            const std::string at = source + ": signal " + std::to_string(i);
            const auto& s = (*signals)[i];
            aj::ExpectObject(s, at, {"time", "method"});
            const float time = aj::Float(aj::Require(s, "time", at), aj::FieldPlace(at, "time"));
            // Both ends are allowed, so a signal may sit exactly at 0 or at the duration.
            if (time < 0.0f || time > duration)
                aj::Fail(aj::FieldPlace(at, "time"), "time " + json_limits::Shown(s["time"]) + range);
            std::string method = aj::String(aj::Require(s, "method", at), aj::FieldPlace(at, "method"));
            if (method.empty()) aj::Fail(aj::FieldPlace(at, "method"), "a signal needs a method name");
            // The JSON may list signals in any order: 3.0 before 2.0 is stored as 2.0, 3.0.
            asset->AddSignal(time, std::move(method));
        }
    }
    if (const auto* tracks = aj::Find(json, "activationTracks")) {
        aj::Array(*tracks, aj::FieldPlace(source, "activationTracks"));
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            const std::string at = source + ": activation track " + std::to_string(i);
            const auto& t = (*tracks)[i];
            aj::ExpectObject(t, at, {"path", "ranges"});
            std::string path = aj::OptString(t, "path", at);
            const auto& ranges = aj::Array(aj::Require(t, "ranges", at), aj::FieldPlace(at, "ranges"));
            std::vector<ActivationRange> read;
            for (std::size_t k = 0; k < ranges.size(); ++k) {
                const std::string rp = at + ": range " + std::to_string(k);
                aj::ExpectObject(ranges[k], rp, {"start", "end"});
                ActivationRange r;
                r.start = aj::Float(aj::Require(ranges[k], "start", rp), aj::FieldPlace(rp, "start"));
                r.end = aj::Float(aj::Require(ranges[k], "end", rp), aj::FieldPlace(rp, "end"));
                if (r.start < 0.0f || r.start > duration)
                    aj::Fail(aj::FieldPlace(rp, "start"), "start " + json_limits::Shown(ranges[k]["start"]) + range);
                // Relies on the start having passed its own check. With a duration of 3, 0.5 to
                // 3.0 passes and 2.0 to 1.0 fails; equal start and end pass and cover a single
                // instant.
                if (r.end < r.start || r.end > duration)
                    aj::Fail(aj::FieldPlace(rp, "end"), "end " + json_limits::Shown(ranges[k]["end"]) +
                                                            " must lie between the start and the duration");
                read.push_back(r);
            }
            asset->AddActivationTrack(std::move(path), std::move(read));
        }
    }
    if (const auto* tracks = aj::Find(json, "transformTracks")) {
        aj::Array(*tracks, aj::FieldPlace(source, "transformTracks"));
        // The index goes into the place text so that an error can name the track.
        for (std::size_t i = 0; i < tracks->size(); ++i)
            asset->AddTransformTrack(
                aj::Curve((*tracks)[i], source + ": transform track " + std::to_string(i), duration));
    }
    return asset;
}

}  // namespace engine
