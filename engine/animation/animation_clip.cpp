/*
 * Fills a clip with events and curves in time order. Each event's argument is built once and kept
 * at the same index as the event, so playback can pass it on without a copy.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

namespace engine {

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : m_name(std::move(name)), m_length(length > 0.0f ? length : 0.0f), m_loop(loop) {}

void AnimationClip::AddEvent(AnimationEvent event) {
    if (event.time != event.time) event.time = -1.0f;  // NaN would break the order; it never fires
    // Adding 0.5 to events at 0.2, 0.5 and 0.9 gives index 2, behind its equal.
    const auto at = std::upper_bound(m_events.begin(), m_events.end(), event.time,
                                     [](float t, const AnimationEvent& e) { return t < e.time; });
    const auto index = at - m_events.begin();
    // This copy must come before the move below, which takes the string away.
    m_arguments.insert(m_arguments.begin() + index, Value{event.stringParameter});
    m_events.insert(at, std::move(event));
    ++m_eventsVersion;
}

void AnimationClip::AddEvent(float time, std::string functionName, std::string stringParameter) {
    AddEvent(AnimationEvent{time, std::move(functionName), std::move(stringParameter)});
}

void AnimationClip::AddCurve(TransformCurve curve) {
    // The stable sort keeps keys of equal time in the order they were given.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    m_curves.push_back(std::move(curve));
}

}  // namespace engine
