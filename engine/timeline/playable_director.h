#pragma once
// PlayableDirector: plays one TimelineAsset on its scene object. The TimelineSystem advances it
// once a frame, after the animators: it applies the tracks at the new time, then fires the
// signals whose times playback crossed, in (previous, current]; a signal at time 0 fires on the
// first update after Play. Signals call the named method on every behaviour of the director's own
// object that has it (none having it is a logged error). At the duration the director stops:
// signals at the duration fire first, then it is paused at time 0 and its tracks are left as
// last applied; the asset stays held.
//
// A signal's callback may Stop, Play again or swap the asset (the rest of that update is
// dropped), or deactivate or destroy the object. An inactive director keeps its place and goes
// on when active again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {

class TimelineSystem;
class SceneObject;
class Transform;

enum class PlayState { Paused, Playing };

class PlayableDirector final : public Behaviour {
    ENGINE_COMPONENT(PlayableDirector, Behaviour)

public:
    // Plays the asset when the director is created (first active), if it has one.
    bool playOnAwake = false;

    const std::shared_ptr<TimelineAsset>& playableAsset() const { return m_playableAsset; }
    // A different asset stops what plays (time 0, paused); the same asset changes nothing.
    void SetPlayableAsset(std::shared_ptr<TimelineAsset> asset);

    // From time 0, also when already playing. Without an asset: a warning, and nothing plays.
    void Play();
    // Paused at time 0.
    void Stop();
    double time() const { return m_time; }
    PlayState state() const { return m_playing ? PlayState::Playing : PlayState::Paused; }
    // The asset's duration; 0 without one.
    double duration() const { return m_playableAsset ? m_playableAsset->duration() : 0.0; }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class TimelineSystem;
    // The system's once-a-frame step. The signal being called is copied into the system's
    // buffer: a callback may reshape the asset's list or destroy this director.
    void Advance(float dt, std::string& signalName);
    // False when the director was destroyed, restarted or stopped on the way.
    bool ApplyTracks(const Ref<PlayableDirector>& self, const TimelineAsset& asset, float time);
    bool FireSignals(const Ref<PlayableDirector>& self, const TimelineAsset& asset, double from, double to,
                     bool includeFrom, std::string& signalName);

    std::shared_ptr<TimelineAsset> m_playableAsset;
    bool m_playing = false;
    bool m_startPending = false;
    double m_time = 0.0;
    std::uint32_t m_playSerial = 0;

    std::vector<Ref<SceneObject>> m_activationTargets;
    std::vector<Ref<Transform>> m_transformTargets;
    std::uint32_t m_targetsSerial = 0;
    std::int32_t m_systemIndex = -1;
};

}  // namespace engine
