#pragma once
// TimelineAsset: a scripted sequence that a PlayableDirector plays: a duration, signals that call
// named methods at times, activation tracks (a child of the director's object is active during
// its ranges, ends included) and transform tracks (keyframed local position, rotation or scale of
// a child). Paths are child names relative to the director's object; "" is the object itself.
// Signals are kept sorted by time (one added at the time of others goes after them); a signal
// outside 0..duration never fires.
//
// The JSON form (unknown keys are errors):
//   {
//     "duration": 3.0,                                     required, >= 0
//     "signals": [{"time": 2.0, "method": "OnEnScenePlayerHairWhip"},      optional;
//                 {"time": 3.0, "method": "FinishEndScene"}],              0 <= time <= duration
//     "activationTracks": [{"path": "Confetti", "ranges": [{"start": 0.5, "end": 3.0}]}],  optional
//     "transformTracks": [{"path": "Camera", "property": "localPosition",                  optional
//                          "keys": [{"time": 0, "value": [0, 2, -4]}, {"time": 3, "value": [0, 3, -6]}]}]
//   }
// A range needs 0 <= start <= end <= duration; keys are in ascending time within 0..duration.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/transform_curve.h"
#include "engine/scene/asset.h"

namespace engine {

struct TimelineSignal {
    float time = 0.0f;
    std::string method;
};

struct ActivationRange {
    float start = 0.0f;
    float end = 0.0f;
};

struct ActivationTrack {
    std::string path;
    std::vector<ActivationRange> ranges;
    bool ActiveAt(float time) const;
};

class TimelineAsset final : public Asset {
public:
    // A negative (or NaN) duration reads as 0.
    explicit TimelineAsset(std::string name = {}, float duration = 0.0f);

    const std::string& name() const { return m_name; }
    float duration() const { return m_duration; }

    // Builder calls; each returns the asset for chaining.
    TimelineAsset& AddSignal(float time, std::string method);
    TimelineAsset& AddActivationTrack(std::string path, std::vector<ActivationRange> ranges);
    TimelineAsset& AddTransformTrack(TransformCurve track);

    std::span<const TimelineSignal> signals() const { return m_signals; }
    std::span<const ActivationTrack> activationTracks() const { return m_activationTracks; }
    std::span<const TransformCurve> transformTracks() const { return m_transformTracks; }
    // Grows with every added signal; playback uses it to stay on its place when a callback adds one.
    std::uint32_t signalsVersion() const { return m_signalsVersion; }

    // Throws engine::LoadError naming the source and the signal, track or field.
    static std::shared_ptr<TimelineAsset> FromJson(const nlohmann::json& json, std::string_view sourceName);

private:
    std::string m_name;
    float m_duration;
    std::vector<TimelineSignal> m_signals;
    std::uint32_t m_signalsVersion = 0;
    std::vector<ActivationTrack> m_activationTracks;
    std::vector<TransformCurve> m_transformTracks;
};

}  // namespace engine
