/*
 * Plays a timeline in steps driven by the TimelineSystem, which knows the director while it is
 * active. Advance moves the time, applies the tracks at the new time, calls the signals that were
 * crossed and stops at the duration. Switching objects and calling signals can run game code that
 * stops, restarts or destroys the director, so ApplyTracks and FireSignals return false when the
 * rest of the step must be dropped. They notice a restart by m_playSerial, which both Play and
 * Stop raise.
 */
#include "engine/timeline/playable_director.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/named_call.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/timeline/timeline_system.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(PlayableDirector, "engine.PlayableDirector")
void PlayableDirector::Reflect(TypeBuilder<PlayableDirector>& type) {
    type.fields.add("playableAsset", &PlayableDirector::m_playableAsset);
    type.fields.add("playOnAwake", &PlayableDirector::playOnAwake);
}

namespace {
std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
const Value kNoArgument{};
}  // namespace

void PlayableDirector::SetPlayableAsset(std::shared_ptr<TimelineAsset> asset) {
    if (asset == m_playableAsset) return;
    // Raises the serial even when nothing is playing, so targets found for the old asset are not
    // reused for the new one, even if both have as many tracks.
    Stop();
    m_playableAsset = std::move(asset);
}

void PlayableDirector::Play() {
    if (!m_playableAsset) {
        Log::Warning("PlayableDirector has no timeline asset to play", sceneObject().name());
        return;
    }
    m_playing = true;
    // Lets the first step include its starting time; otherwise a signal at time 0 would be
    // skipped, as a step normally excludes where it starts.
    m_startPending = true;
    m_time = 0.0;
    ++m_playSerial;
}

void PlayableDirector::Stop() {
    m_playing = false;
    m_startPending = false;
    m_time = 0.0;
    ++m_playSerial;
}

void PlayableDirector::OnCreate() {
    // Testing the asset here keeps Play from warning about a director that simply has none yet.
    if (playOnAwake && m_playableAsset) Play();
}

void PlayableDirector::OnActivate() { world().GetSystem<TimelineSystem>().Add(*this); }

void PlayableDirector::OnDeactivate() {
    if (auto* system = world().FindSystem<TimelineSystem>()) system->Remove(*this);
}

bool PlayableDirector::ApplyTracks(const Ref<PlayableDirector>& self, const TimelineAsset& asset, float time) {
    const auto activation = asset.activationTracks();
    const auto transforms = asset.transformTracks();
    if (activation.empty() && transforms.empty()) return true;
    // Targets are looked up once per playback, so a missing child is warned about once and not
    // every frame. The size checks catch tracks added to the asset while it plays.
    if (m_targetsSerial != m_playSerial || m_activationTargets.size() != activation.size() ||
        m_transformTargets.size() != transforms.size()) {
        m_targetsSerial = m_playSerial;
        auto missing = [&](const std::string& path) {
            Log::Warning("Timeline " + Quoted(asset.name()) + " animates " + Quoted(path) + ", which " +
                             Quoted(sceneObject().name()) + " does not have",
                         sceneObject().name());
        };
        m_activationTargets.resize(activation.size());
        for (std::size_t i = 0; i < activation.size(); ++i) {
            Transform* t = FindCurveTarget(transform(), activation[i].path);
            m_activationTargets[i] = t ? &t->sceneObject() : nullptr;
            if (!t) missing(activation[i].path);
        }
        m_transformTargets.resize(transforms.size());
        for (std::size_t i = 0; i < transforms.size(); ++i) {
            m_transformTargets[i] = FindCurveTarget(transform(), transforms[i].path);
            if (!m_transformTargets[i]) missing(transforms[i].path);
        }
    }
    const std::uint32_t serial = m_playSerial;
    // Curves go first, so an object switched on below already has its pose for this time when its
    // lifecycle code runs.
    for (std::size_t i = 0; i < transforms.size(); ++i)
        if (Transform* t = m_transformTargets[i].get()) transforms[i].ApplyTo(*t, time);
    for (std::size_t i = 0; i < activation.size(); ++i) {
        SceneObject* target = m_activationTargets[i].get();
        const bool active = activation[i].ActiveAt(time);
        if (!target || target->activeSelf() == active) continue;
        target->SetActive(active);  // runs lifecycle moments, which may reach back to us
        // self is tested first because m_playSerial may not be read once the director is
        // destroyed.
        if (!self || m_playSerial != serial) return false;
    }
    return true;
}

// Fires signals in (from, to], or [from, to] with includeFrom. A step from 1.0 to 1.5 fires those
// at 1.25 and 1.5 but not at 1.0; the next step, from 1.5, does not repeat the one at 1.5.
bool PlayableDirector::FireSignals(const Ref<PlayableDirector>& self, const TimelineAsset& asset, double from,
                                   double to, bool includeFrom, std::string& signalName) {
    const std::uint32_t serial = m_playSerial;
    const double duration = asset.duration();
    for (std::size_t i = 0; i < asset.signals().size(); ++i) {
        const TimelineSignal& s = asset.signals()[i];
        if (s.time < 0.0f || static_cast<double>(s.time) > duration) continue;
        const double at = s.time;
        // Signals are sorted by time, so the ones after this are too late as well.
        if (at > to) break;
        if (!(at > from || (includeFrom && at == from))) continue;

        const float signalTime = s.time;
        const auto signals = asset.signals();
        auto firstAt = [](std::span<const TimelineSignal> list, float t) {
            return static_cast<std::size_t>(
                std::lower_bound(list.begin(), list.end(), t,
                                 [](const TimelineSignal& x, float v) { return x.time < v; }) -
                list.begin());
        };
        const std::size_t sameTimeBefore = i - firstAt(signals, signalTime);
        const std::uint32_t version = asset.signalsVersion();
        signalName.assign(s.method);
        SceneObject& owner = sceneObject();
        if (!CallNamedMethod(owner, signalName, kNoArgument))
            Log::Error("Timeline signal " + Quoted(signalName) + " of " + Quoted(asset.name()) + " has no receiver",
                       owner.name());
        if (!self || m_playSerial != serial) return false;
        if (!isActiveAndEnabled()) {
            // The next step excludes its start, so this signal is not called twice, while those at
            // later times still get their turn.
            m_time = at;  // go on from here when active again
            return false;
        }
        // Finds the called signal again by its rank among those of equal time, since additions go
        // after their equals. With times 1, 2, 2 and i = 2 the rank is 1; if the callback adds one
        // at 0.5, the first 2 moves to index 2 and i becomes 3, the same signal.
        if (asset.signalsVersion() != version) i = firstAt(asset.signals(), signalTime) + sameTimeBefore;
    }
    return true;
}

void PlayableDirector::Advance(float dt, std::string& signalName) {
    if (!m_playing) return;
    const std::shared_ptr<TimelineAsset> keep = m_playableAsset;  // a callback may swap it
    if (!keep) {
        Stop();
        return;
    }
    const Ref<PlayableDirector> self(this);
    const double duration = keep->duration();
    const bool includeFrom = m_startPending;
    // Cleared before any game code runs, so that a Play from a callback can set it again for its
    // own first step.
    m_startPending = false;
    const double from = m_time;
    // A NaN, infinite or negative dt counts as 0, so time never runs backwards.
    const double step = std::isfinite(dt) && dt > 0.0f ? static_cast<double>(dt) : 0.0;
    // With a duration of 3, a step of 0.25 from 2.9 ends at 3, not 3.15, and the Stop below
    // follows.
    const double to = std::min(from + step, duration);
    m_time = to;
    if (!ApplyTracks(self, *keep, static_cast<float>(to))) return;
    if (!isActiveAndEnabled()) {  // a track switched our own object off: the signals wait for us
        // Takes the whole step back: after a step from 1.0 to 1.25 the time is 1.0 again, so a
        // signal at 1.2 fires once the director is active.
        m_time = from;
        m_startPending = includeFrom;
        return;
    }
    if (!FireSignals(self, *keep, from, to, includeFrom, signalName)) return;
    // Reached only with the serial unchanged, so this cannot cut short a playback started by a
    // callback.
    if (to >= duration) Stop();
}

}  // namespace engine
