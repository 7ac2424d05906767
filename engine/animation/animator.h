#pragma once
// Animator: runs an AnimatorController on its scene object. The AnimatorSystem advances it once a
// frame (after OnUpdate and the delayed calls): it takes transitions, fires the current clip's
// events as playback crosses their times and poses the child parts that the clip's curves name.
//
// Playback rules:
// - Time runs at the state's speed. Events fire for times in (previous, current]; an event at
//   time 0 fires when the state is entered (at the next update, also after Play); a looping clip
//   fires its events again on every loop. Events are called in time order, on every behaviour of
//   this object whose class has the named method; none having it is a logged error.
// - A transition without exit time fires as soon as its conditions hold; one with exit time when
//   playback reaches that point, within the frame: events after the point are not fired in the
//   old state, and the new state plays the rest of the frame. Triggers are consumed by the
//   transition that tests them. At most kMaxSwitchesPerUpdate state changes happen in one update,
//   so that a cycle of transitions whose conditions all hold cannot hang the frame.
// - An event's callback may set parameters (seen by the next transition check), call Play
//   (later events of the old state are skipped), or deactivate or destroy the object (the update
//   ends there).
// - Parameters and the state outlive deactivation. Replacing `controller` restarts in the new
//   controller's default state with its default parameter values.
// - Unknown parameter or state names, and parameters used as the wrong type, log one warning per
//   animator and name, naming the object; the call is then ignored (getters answer false or 0).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/value.h"

namespace engine {

class AnimatorSystem;
class Transform;

class Animator final : public Behaviour {
    ENGINE_COMPONENT(Animator, Behaviour)

public:
    static constexpr int kMaxSwitchesPerUpdate = 8;

    // Set it before the animator is active, or on one without a cull distance: a sleeping one
    // (see cullDistance) looks at it only once it wakes.
    std::shared_ptr<AnimatorController> controller;
    // Beyond this distance from the main camera the clip's curves are not applied (0: always
    // applied). The clock, transitions and events go on, and since a curve's value depends only on
    // the clip time, the pose is exact again the first frame the object is back in range. Meant
    // for the many figures of a long level that stand past the fog. A culled animator measures
    // its distance again only every kCullRecheckFrames frames, so one that comes into range may
    // stand that many frames more before it moves. A culled animator also sleeps while its z stands
    // farther than the cull distance from the camera's: it leaves the system's walk and is looked
    // at again only when the camera comes near or its transform moves (see AnimatorSystem).
    float cullDistance = 0.0f;
    static constexpr std::uint64_t kCullRecheckFrames = 8;

private:
    // What the system's look at a standing animator reads each frame, kept together after the
    // controller and the cull distance, so that it costs one or two cache lines however many
    // animators a level holds.
    //
    // Resting: the last update found no transition ready in this state with these parameters,
    // and the state has no exit times; while its clip has no events and no curves (or it is
    // culled), an update then only moves the clock (most figures of a level stand in a looping
    // pose), exactly as the full update would move it.
    mutable std::shared_ptr<AnimatorController> m_bound;
    mutable double m_time = 0.0;  // seconds of clip time since the state was entered
    const AnimationClip* m_restClip = nullptr;
    double m_restRate = 0.0;
    std::uint64_t m_culledUntil = 0;  // the frame before which a culled animator stays culled
    mutable std::uint32_t m_stateSerial = 0;
    mutable std::uint32_t m_paramVersion = 0;  // grows with every parameter write
    std::uint32_t m_restSerial = 0;
    std::uint32_t m_restParams = 0;
    mutable int m_state = -1;
    mutable bool m_enterPending = false;
    bool m_resting = false;

public:
    void SetBool(std::string_view name, bool value);
    // Also reads a trigger: whether it is set.
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Whether the controller declares the parameter; never warns.
    bool parameterExists(std::string_view name) const;

    // Switches at once to the state, at its time 0; its time-0 events fire at the next update.
    void Play(std::string_view stateName);
    // Empty when there is no controller.
    const std::string& currentStateName() const;
    // Index into the controller's states, or -1.
    int currentState() const;
    // Playback time over the clip's length; the whole part counts completed loops. It goes on
    // growing past 1 for a clip that does not loop.
    float normalizedTime() const;
    bool IsInState(std::string_view stateName) const;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class AnimatorSystem;
    struct Slot {
        bool b = false;
        float f = 0.0f;
        int i = 0;
    };
    enum class WarnKind { NoController, NoParameter, WrongType, NoState, NoCurveTarget, SwitchLimit };
    struct Warned {
        WarnKind kind;
        std::string name;
    };

    bool Bind() const;
    void Enter(int state) const;
    Slot* Lookup(std::string_view name, AnimatorParameterType type, bool triggerReadsAsBool = false) const;
    void WarnOnce(WarnKind kind, std::string_view name, const std::string& message) const;

    // The system's once-a-frame step. The event being called is copied into the system's
    // buffers: a callback may reshape the clip's list or destroy this animator.
    void Advance(float dt, std::string& eventName, Value& eventArgument);
    bool StillRunning(const AnimatorController& running) const;
    double StateLength(const AnimatorState& state) const;
    bool StateLoops(const AnimatorState& state) const;
    bool Allowed(const AnimatorTransition& t) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitReachedNow(const AnimatorTransition& t, const AnimatorState& state) const;
    double NextExitPoint(const AnimatorTransition& t, const AnimatorState& state) const;
    const AnimatorTransition* ReadyTransition(const AnimatorController& c) const;
    void Take(const AnimatorTransition& t);
    // Fires the current clip's events in (from, to] ([from, to] with includeFrom); returns the
    // time reached, which is short of `to` when a callback changed the state or stopped us.
    double FireEvents(const Ref<Animator>& self, const AnimatorController& c, double from, double to, bool includeFrom,
                      std::string& eventName, Value& eventArgument);
    void ApplyCurves(const AnimatorController& c);
    bool HasExitTimes(const AnimatorController& c) const;
    bool OutOfView(const Vector3* p_viewer, std::uint64_t p_frame);

    mutable std::vector<Slot> m_values;
    mutable std::vector<Warned> m_warned;
    // The system's first try each frame; false when the full update must run. p_dt: the
    // frame's step, already made 0 when it is not a positive number; p_viewer: the main camera's
    // position, null without one; p_frame: the world's frame count.
    bool RestStep(double p_dt, const Vector3* p_viewer, std::uint64_t p_frame) {
        if (!m_resting || m_restSerial != m_stateSerial || m_restParams != m_paramVersion || m_enterPending ||
            controller != m_bound)
            return false;
        if (const AnimationClip* clip = m_restClip) {
            if (!clip->events().empty()) return false;
            if (!clip->curves().empty() && !OutOfView(p_viewer, p_frame)) return false;
        }
        if (p_dt > 0.0 && m_restRate > 0.0) m_time = m_time + p_dt * m_restRate;
        return true;
    }

    std::vector<Ref<Transform>> m_curveTargets;
    std::uint32_t m_curveSerial = 0;
    std::int32_t m_systemIndex = -1;

    // Asleep (see AnimatorSystem): the clock and the cull checks are brought up to date from the
    // system's record of steps when it wakes, or when its time is read.
    enum class Sleep : std::uint8_t { Awake, Ahead, Behind };
    void Wake() const;     // back into the walk, exactly as if it had rested all along
    void CatchUp() const;  // clock and cull checks up to date, still asleep
    AnimatorSystem* m_system = nullptr;
    std::uint64_t m_order = 0;              // when it joined the system: its place in the walk
    mutable std::uint64_t m_sleptPass = 0;  // the last pass its clock has seen
    float m_wakeZ = 0.0f;
    Sleep m_sleep = Sleep::Awake;
};

}  // namespace engine
