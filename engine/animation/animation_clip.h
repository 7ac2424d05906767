#pragma once
// AnimationClip: one motion of an animated object: a length in seconds, whether it loops, the
// events that call named methods when playback crosses their time, and optional transform curves
// for child parts (a swing, a fall). A clip is shared by every controller and animator that uses
// it, so adding an event changes it for all of them.
//
// Events are kept sorted by time; an event added at the time of others goes after them. An event
// fires when playback crosses its time; one outside 0..length never fires.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/animation/transform_curve.h"
#include "engine/scene/asset.h"
#include "engine/scene/value.h"

namespace engine {

struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
};

class AnimationClip final : public Asset {
public:
    // A negative (or NaN) length reads as 0: a pose with no duration.
    AnimationClip(std::string name, float length, bool loop = false);

    const std::string& name() const { return m_name; }
    float length() const { return m_length; }
    bool isLooping() const { return m_loop; }

    void AddEvent(AnimationEvent event);
    void AddEvent(float time, std::string functionName, std::string stringParameter = {});
    std::span<const AnimationEvent> events() const { return m_events; }
    // The argument an event's method gets: its string parameter, ready to pass without copying.
    const Value& eventArgument(std::size_t index) const { return m_arguments[index]; }
    // Grows with every added event; playback uses it to stay on its place when a callback adds one.
    std::uint32_t eventsVersion() const { return m_eventsVersion; }

    // Keys are sorted by time on the way in.
    void AddCurve(TransformCurve curve);
    std::span<const TransformCurve> curves() const { return m_curves; }

private:
    std::string m_name;
    float m_length;
    bool m_loop;
    std::vector<AnimationEvent> m_events;
    std::vector<Value> m_arguments;  // parallel to m_events
    std::uint32_t m_eventsVersion = 0;
    std::vector<TransformCurve> m_curves;
};

}  // namespace engine
