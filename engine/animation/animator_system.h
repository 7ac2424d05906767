#pragma once
// AnimatorSystem: advances every active and enabled Animator once a frame, in the animate phase
// (Order 0: before the timeline directors), by the frame's delta time, in the order the animators
// became active. Animators that become active during the pass start with the next frame; those
// that go inactive during it are skipped. No allocation per frame once the list has its size.
//
// Sleep: an animator that rests culled (its clip posing nothing, see Animator::cullDistance) with
// its z farther than the cull distance from the camera's leaves the walk, so a long level costs
// what stands near the camera. The system keeps a record of each pass's step; a sleeper's clock
// and cull checks are replayed from it, step by step as the walk would have made them, when the
// camera's z comes within reach, its transform moves, a parameter or the state is set, or its time
// is read. It then rejoins the walk at its own place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/slot_list.h"
#include "engine/scene/value.h"
#include "engine/scene/world_system.h"

namespace engine {

class Animator;
class Transform;

class AnimatorSystem final : public WorldSystem {
public:
    AnimatorSystem();
    ~AnimatorSystem() override;
    int Order() const override { return 0; }
    void OnAnimate(World& world) override;

    // Awake and asleep.
    std::size_t animatorCount() const { return m_animators.count() + m_ahead.size() + m_behind.size(); }
    std::size_t sleeperCount() const { return m_ahead.size() + m_behind.size(); }
    // Off: no animator sleeps (an unculled twin for tests); those asleep wake at the next pass.
    void SetSleepAllowed(bool p_allowed) { m_sleepAllowed = p_allowed; }

    // Beyond the cull distance, the z distance a sleeper keeps from the camera's.
    static constexpr float kSleepMargin = 1.0f;
    // Runs of equal steps the record holds before the sleepers are woken and it starts again.
    static constexpr std::size_t kRecordedRuns = 4096;

private:
    friend class Animator;
    // Passes with the same step on consecutive frames.
    struct StepRun {
        double step;
        std::uint64_t firstPass;
        std::uint64_t firstFrame;
    };

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Wake(Animator& animator);
    void CatchUp(Animator& animator);
    void Join(Animator& animator);
    bool TrySleep(Animator& animator, float p_eyeZ);
    void Unlist(Animator& animator);
    void WakeAll();
    void NoteStep(double p_step, std::uint64_t p_frame);
    static bool ByOrder(const Animator& a, const Animator& b);
    static bool FartherAhead(const Animator* a, const Animator* b);
    static bool NearerBehind(const Animator* a, const Animator* b);

    SlotList<Animator> m_animators;            // a hole where one left during a pass
    std::vector<Animator*> m_ahead;            // by wake z, farthest first: the next to wake is last
    std::vector<Animator*> m_behind;           // by wake z, nearest last
    std::vector<Animator*> m_joinAfterPass;    // woken during the pass, its step still to come
    std::vector<Animator*> m_joinedAfterPass;  // woken during the pass, its step made
    std::uint64_t m_walkOrder = 0;             // the place being stepped in the walk
    std::vector<StepRun> m_runs;
    std::uint64_t m_passes = 0;      // passes begun
    std::uint64_t m_passesDone = 0;  // passes whose walk is over
    std::uint64_t m_nextOrder = 0;
    bool m_sleepAllowed = true;
    bool m_running = false;
    std::int64_t m_lastFrame = -1;
    std::string m_eventName;  // the clip event being called, kept here to outlive its animator
    Value m_eventArgument;
};

}  // namespace engine
