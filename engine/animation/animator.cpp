/*
 * Plays a controller's state machine on one scene object. Callers set parameters or name a state;
 * Advance then spends the frame's time in steps that end at an exit point or at the frame's end,
 * firing events on the way, and finally poses the child parts. Bind sets up state and parameter
 * values on first use. Event callbacks may switch state, swap the controller or destroy the
 * animator, so playback checks for these after each one, using m_stateSerial to notice a switch
 * even into the same state.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/animation/animator_system.h"
#include "engine/animation/named_call.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Animator, "engine.Animator")
void Animator::Reflect(TypeBuilder<Animator>& type) {
    type.fields.add("controller", &Animator::controller);
    type.fields.add("cullDistance", &Animator::cullDistance);
}

namespace {
// Later than any finite stop time, so an exit point that cannot come is not chosen in Advance.
constexpr double kNever = std::numeric_limits<double>::infinity();

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Index of the first event at `time` or later. Events added at a time go after those already
// there, so an event keeps its rank among equal times when others are added.
std::size_t FirstEventAt(std::span<const AnimationEvent> events, float time) {
    const auto it = std::lower_bound(events.begin(), events.end(), time,
                                     [](const AnimationEvent& e, float t) { return e.time < t; });
    return static_cast<std::size_t>(it - events.begin());
}
}  // namespace

// ---- Binding and lookups --------------------------------------------------------------------

bool Animator::Bind() const {
    // Runs at the start of lookups and updates, so a newly assigned controller is picked up on
    // next use; its state and parameter values then start from the defaults. With the same
    // controller it costs one comparison.
    if (controller == m_bound) return m_bound != nullptr;
    m_bound = controller;
    m_state = -1;
    m_values.clear();
    if (!m_bound) return false;
    for (const AnimatorParameter& p : m_bound->parameters()) {
        Slot s;
        // Bool and trigger share this field, but a trigger starts unset whatever its defaultBool
        // says.
        s.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
        s.f = p.defaultFloat;
        s.i = p.defaultInt;
        m_values.push_back(s);
    }
    // A controller without states leaves m_state at -1, which must be tested before it is used as
    // an index; its parameters still work.
    if (!m_bound->states().empty()) Enter(m_bound->defaultState());
    return true;
}

// Entering the current state again also restarts the clock and raises the serial, which is how a
// Play made inside a callback is noticed. Events at time 0 are not fired here but left pending for
// Advance.
void Animator::Enter(int state) const {
    m_state = state;
    m_time = 0.0;
    m_enterPending = true;
    ++m_stateSerial;
}

// Each pair of kind and name is logged once, so a wrong name used every frame does not flood the
// log. The record is kept when Bind takes another controller.
void Animator::WarnOnce(WarnKind kind, std::string_view name, const std::string& message) const {
    for (const Warned& w : m_warned)
        if (w.kind == kind && w.name == name) return;
    m_warned.push_back(Warned{kind, std::string(name)});
    Log::Warning(message, sceneObject().name());
}

// The returned pointer leads into m_values, which Bind clears for a new controller, so use it at
// once and do not store it.
Animator::Slot* Animator::Lookup(std::string_view name, AnimatorParameterType type, bool triggerReadsAsBool) const {
    if (!Bind()) {
        WarnOnce(WarnKind::NoController, {}, "Animator of " + Quoted(sceneObject().name()) + " has no controller");
        return nullptr;
    }
    const int index = m_bound->FindParameter(name);
    if (index < 0) {
        WarnOnce(WarnKind::NoParameter, name,
                 "Animator of " + Quoted(sceneObject().name()) + " has no parameter " + Quoted(name));
        return nullptr;
    }
    const AnimatorParameterType actual = m_bound->parameters()[static_cast<std::size_t>(index)].type;
    // GetBool sets triggerReadsAsBool and may read a trigger; SetBool does not, so writing a
    // trigger through it is refused with a warning.
    if (actual != type && !(triggerReadsAsBool && actual == AnimatorParameterType::Trigger)) {
        WarnOnce(WarnKind::WrongType, name,
                 "Animator of " + Quoted(sceneObject().name()) + ": parameter " + Quoted(name) + " is a " +
                     std::string(AnimatorParameterTypeName(actual)) + ", not a " +
                     std::string(AnimatorParameterTypeName(type)));
        return nullptr;
    }
    return &m_values[static_cast<std::size_t>(index)];
}

// ---- Parameters -----------------------------------------------------------------------------

void Animator::SetBool(std::string_view name, bool value) {
    // The animator is woken while the old value still stands. The version rises even when the
    // value stays the same, so a rest recorded earlier by Advance no longer matches.
    Wake();
    if (Slot* s = Lookup(name, AnimatorParameterType::Bool)) {
        s->b = value;
        ++m_paramVersion;
    }
}
bool Animator::GetBool(std::string_view name) const {
    const Slot* s = Lookup(name, AnimatorParameterType::Bool, true);
    return s && s->b;
}
void Animator::SetFloat(std::string_view name, float value) {
    Wake();
    if (Slot* s = Lookup(name, AnimatorParameterType::Float)) {
        s->f = value;
        ++m_paramVersion;
    }
}
float Animator::GetFloat(std::string_view name) const {
    const Slot* s = Lookup(name, AnimatorParameterType::Float);
    return s ? s->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    Wake();
    if (Slot* s = Lookup(name, AnimatorParameterType::Int)) {
        s->i = value;
        ++m_paramVersion;
    }
}
int Animator::GetInteger(std::string_view name) const {
    const Slot* s = Lookup(name, AnimatorParameterType::Int);
    return s ? s->i : 0;
}
void Animator::SetTrigger(std::string_view name) {
    Wake();
    if (Slot* s = Lookup(name, AnimatorParameterType::Trigger)) {
        // Stays set until a transition that names it is taken, ResetTrigger clears it or a new
        // controller is bound, so a trigger set too early is remembered.
        s->b = true;
        ++m_paramVersion;
    }
}
void Animator::ResetTrigger(std::string_view name) {
    Wake();
    if (Slot* s = Lookup(name, AnimatorParameterType::Trigger)) {
        s->b = false;
        ++m_paramVersion;
    }
}
// Asks the assigned controller directly, without binding or logging, so it can be used to probe
// for optional parameters.
bool Animator::parameterExists(std::string_view name) const {
    return controller && controller->FindParameter(name) >= 0;
}

// ---- States ---------------------------------------------------------------------------------

void Animator::Play(std::string_view stateName) {
    Wake();
    if (!Bind()) {
        WarnOnce(WarnKind::NoController, {}, "Animator of " + Quoted(sceneObject().name()) + " has no controller");
        return;
    }
    const int state = m_bound->FindState(stateName);
    if (state < 0) {
        WarnOnce(WarnKind::NoState, stateName,
                 "Animator of " + Quoted(sceneObject().name()) + " has no state " + Quoted(stateName));
        return;
    }
    Enter(state);
}

const std::string& Animator::currentStateName() const {
    static const std::string kNone;
    if (!Bind() || m_state < 0) return kNone;
    return m_bound->states()[static_cast<std::size_t>(m_state)].name;
}

int Animator::currentState() const { return Bind() ? m_state : -1; }

float Animator::normalizedTime() const {
    CatchUp();
    if (!Bind() || m_state < 0) return 0.0f;
    const double length = StateLength(m_bound->states()[static_cast<std::size_t>(m_state)]);
    // The clock of a looping clip is not wrapped: 5 seconds into a 2-second loop gives 2.5. A
    // state of no length reads as 1, that is, finished.
    return length > 0.0 ? static_cast<float>(m_time / length) : 1.0f;
}

bool Animator::IsInState(std::string_view stateName) const {
    if (!Bind()) {
        WarnOnce(WarnKind::NoController, {}, "Animator of " + Quoted(sceneObject().name()) + " has no controller");
        return false;
    }
    const int state = m_bound->FindState(stateName);
    if (state < 0) {
        WarnOnce(WarnKind::NoState, stateName,
                 "Animator of " + Quoted(sceneObject().name()) + " has no state " + Quoted(stateName));
        return false;
    }
    return state == m_state;
}

// ---- Registration ---------------------------------------------------------------------------

void Animator::OnActivate() { world().GetSystem<AnimatorSystem>().Add(*this); }

void Animator::Wake() const {
    // Only a sleeping animator uses m_system here, and without a null test, so it must be set
    // before m_sleep leaves Awake.
    if (m_sleep != Sleep::Awake) m_system->Wake(const_cast<Animator&>(*this));
}

void Animator::CatchUp() const {
    if (m_sleep != Sleep::Awake) m_system->CatchUp(const_cast<Animator&>(*this));
}

void Animator::OnDeactivate() {
    if (auto* system = world().FindSystem<AnimatorSystem>()) system->Remove(*this);
}

// ---- Playback -------------------------------------------------------------------------------

double Animator::StateLength(const AnimatorState& state) const {
    // A state without a clip still gets a length, so that exit times have something to be a
    // fraction of.
    return state.clip ? static_cast<double>(state.clip->length()) : AnimatorController::kEmptyStateLength;
}

bool Animator::StateLoops(const AnimatorState& state) const {
    // A looping clip of zero length counts as not looping, which keeps the loop arithmetic below
    // from dividing by zero.
    return state.clip && state.clip->isLooping() && state.clip->length() > 0.0f;
}

bool Animator::Allowed(const AnimatorTransition& t) const {
    // Blocks just the any-state transition into the state already playing. A transition that names
    // this state as its own source may still lead back to it.
    return !(t.from == AnimatorTransition::kAnyState && t.to == m_state && !t.canTransitionToSelf);
}

// The conditions are joined by "and". An empty list holds, so such a transition waits for its exit
// time alone, or is ready at once if it has none.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    const auto params = m_bound->parameters();
    for (const AnimatorCondition& c : t.conditions) {
        const Slot& v = m_values[static_cast<std::size_t>(c.parameter)];
        const bool isInt = params[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Int;
        const double number = isInt ? static_cast<double>(v.i) : static_cast<double>(v.f);
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = v.b; break;
            case AnimatorConditionMode::IfNot: holds = !v.b; break;
            case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
            case AnimatorConditionMode::Less: holds = number < c.threshold; break;
            case AnimatorConditionMode::Equals: holds = number == c.threshold; break;
            case AnimatorConditionMode::NotEqual: holds = number != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// A looping clip with an exit time below 1 reaches it once per loop, as playback crosses it;
// every other exit time is a single point that stays reached once passed.
bool Animator::ExitReachedNow(const AnimatorTransition& t, const AnimatorState& state) const {
    const double length = StateLength(state);
    // In a loop, an exit at 0.75 is not reported here; Advance finds its crossing through
    // NextExitPoint. An exit at 0 is reported at the moment of entry.
    if (StateLoops(state) && t.exitTime < 1.0f) return t.exitTime == 0.0f && m_time == 0.0;
    return m_time >= static_cast<double>(t.exitTime) * length;
}

double Animator::NextExitPoint(const AnimatorTransition& t, const AnimatorState& state) const {
    const double length = StateLength(state);
    const double e = t.exitTime;
    if (StateLoops(state) && e < 1.0) {
        // With a length of 2, an exit at 0.75 and the clock at 3.5, k starts at 1 and gives 3.5,
        // which is not later than now, so the next loop's 5.5 is returned. The result must be
        // strictly later, or Advance would stop at the same point again.
        double k = std::floor(m_time / length - e);
        double point = (k + e) * length;
        while (point <= m_time) point = (++k + e) * length;
        return point;
    }
    const double point = e * length;
    // A point already passed needs no stop, because ExitReachedNow goes on reporting it.
    return point > m_time ? point : kNever;
}

const AnimatorTransition* Animator::ReadyTransition(const AnimatorController& c) const {
    const AnimatorState& state = c.states()[static_cast<std::size_t>(m_state)];
    // The first ready transition wins, so the controller's order decides between several.
    for (int index : c.transitionOrder(m_state)) {
        const AnimatorTransition& t = c.transitions()[static_cast<std::size_t>(index)];
        if (!Allowed(t)) continue;
        if (t.hasExitTime && !ExitReachedNow(t, state)) continue;
        if (ConditionsHold(t)) return &t;
    }
    return nullptr;
}

void Animator::Take(const AnimatorTransition& t) {
    const auto params = m_bound->parameters();
    // Only triggers named by the taken transition are used up; others stay set for later states.
    for (const AnimatorCondition& c : t.conditions)
        if (params[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            m_values[static_cast<std::size_t>(c.parameter)].b = false;
    Enter(t.to);
}

// After a callback: the update goes on only if the animator is still running, on the controller
// the update started with (a replaced controller is picked up next frame). Callers test first
// that it still exists: no member may be reached through a destroyed one.
bool Animator::StillRunning(const AnimatorController& running) const {
    return isActiveAndEnabled() && controller.get() == &running && m_bound.get() == &running;
}

// Fires the current clip's events later than `from` and up to `to`; includeFrom adds those exactly
// at `from`, which Advance needs on entering a state. Leaving `from` out otherwise keeps an event
// on the border of two steps from firing twice. Returns `to`, or the time of the event whose
// callback ended the run.
double Animator::FireEvents(const Ref<Animator>& self, const AnimatorController& c, double from, double to,
                            bool includeFrom, std::string& eventName, Value& eventArgument) {
    const AnimatorState& state = c.states()[static_cast<std::size_t>(m_state)];
    AnimationClip* clip = state.clip.get();  // kept alive by the controller the caller holds
    if (!clip || clip->events().empty()) return to;
    const double length = clip->length();
    const bool loops = StateLoops(state);
    const std::uint32_t serial = m_stateSerial;
    // For a 1-second loop played from 0.9 to 2.3, loops 0 to 2 are visited: an event at 0.25 is
    // skipped in loop 0 and fires at 1.25 and 2.25.
    const double firstLoop = loops ? std::floor(from / length) : 0.0;
    const double lastLoop = loops ? std::floor(to / length) : 0.0;
    for (double loop = firstLoop; loop <= lastLoop; ++loop) {
        const double base = loop * length;
        for (std::size_t i = 0; i < clip->events().size(); ++i) {
            const AnimationEvent& e = clip->events()[i];
            if (e.time < 0.0f || static_cast<double>(e.time) > length) continue;
            const double at = base + e.time;
            if (at > to) break;
            if (!(at > from || (includeFrom && at == from))) continue;

            // Copies, because the callback may add events and move the clip's strings.
            const float eventTime = e.time;
            const std::size_t sameTimeBefore = i - FirstEventAt(clip->events(), eventTime);
            const std::uint32_t version = clip->eventsVersion();
            eventName.assign(e.functionName);
            eventArgument = clip->eventArgument(i);
            // The clock stands at the event during its callback, so code that reads the playback
            // time there sees the event's own time.
            m_time = at;
            SceneObject& owner = sceneObject();
            if (!CallNamedMethod(owner, eventName, eventArgument))
                Log::Error("AnimationEvent " + Quoted(eventName) + " of clip " + Quoted(clip->name()) +
                               " has no receiver",
                           owner.name());
            // The reference must be tested first, as the other two tests read members. The
            // returned time tells Advance how much of the step was used.
            if (!self || !StillRunning(c) || m_stateSerial != serial) return at;
            // Finds the place again by rank among equal times. If the second of two events at 0.5
            // was at index 2 and the callback adds one at 0.1, the first is now at 2, so i becomes
            // 3 and no event is repeated.
            if (clip->eventsVersion() != version) i = FirstEventAt(clip->events(), eventTime) + sameTimeBefore;
        }
    }
    return to;
}

bool Animator::OutOfView(const Vector3* p_viewer, std::uint64_t p_frame) {
    // A cullDistance of zero, below zero or NaN turns culling off.
    if (!(cullDistance > 0.0f) || !p_viewer) return false;
    // Once found too far away, the animator counts as out of view for kCullRecheckFrames frames
    // without being measured, so it may resume that much late after the viewer comes near. One in
    // view is measured on each call.
    if (p_frame < m_culledUntil) return true;
    if (!((transform().position() - *p_viewer).sqrMagnitude() > cullDistance * cullDistance)) return false;
    m_culledUntil = p_frame + kCullRecheckFrames;
    return true;
}

bool Animator::HasExitTimes(const AnimatorController& c) const {
    for (int index : c.transitionOrder(m_state))
        if (c.transitions()[static_cast<std::size_t>(index)].hasExitTime) return true;
    return false;
}

// Each pass of the loop first fires pending entry events, then takes a ready transition, and only
// then lets time run to the nearest exit point or the end of the frame. Time left after a switch
// is played in the new state. The two buffers belong to the caller, so they outlive an animator
// destroyed by its own callback.
void Animator::Advance(float dt, std::string& eventName, Value& eventArgument) {
    if (!Bind() || m_state < 0) return;
    m_resting = false;
    const Ref<Animator> self(this);
    const std::shared_ptr<AnimatorController> keep = m_bound;  // callbacks may replace the controller
    const AnimatorController& c = *keep;
    // A negative or non-finite step counts as 0: no time passes, but entry events and ready
    // transitions are still handled.
    double remaining = std::isfinite(dt) && dt > 0.0f ? static_cast<double>(dt) : 0.0;
    int switches = 0;

    // At the limit itself one more pass is allowed: transitions are then ignored, but the
    // remaining time still plays. This ends a ring of transitions that are always ready.
    while (switches <= kMaxSwitchesPerUpdate) {
        if (m_enterPending) {
            // Cleared before the events fire, so that a Play from a callback can set it again for
            // the state it enters.
            m_enterPending = false;
            const std::uint32_t serial = m_stateSerial;
            FireEvents(self, c, 0.0, 0.0, true, eventName, eventArgument);
            if (!self || !StillRunning(c)) return;
            if (m_stateSerial != serial) {
                ++switches;
                continue;
            }
        }
        if (switches < kMaxSwitchesPerUpdate) {
            if (const AnimatorTransition* t = ReadyTransition(c)) {
                Take(*t);
                ++switches;
                continue;
            }
        }
        if (!(remaining > 0.0)) break;

        const AnimatorState& state = c.states()[static_cast<std::size_t>(m_state)];
        const double rate = state.speed;
        // A speed of zero or less holds the clock still, while the transitions above can still
        // leave the state.
        if (!(rate > 0.0)) break;
        // `remaining` is in frame seconds and the clock in clip seconds: at speed 2, 0.1 left
        // moves the clock by 0.2.
        const double target = m_time + remaining * rate;
        double stop = target;
        const AnimatorTransition* exitAt = nullptr;
        if (switches < kMaxSwitchesPerUpdate) {
            for (int index : c.transitionOrder(m_state)) {
                const AnimatorTransition& t = c.transitions()[static_cast<std::size_t>(index)];
                // An exit whose conditions fail now does not cut the step short.
                if (!t.hasExitTime || !Allowed(t) || !ConditionsHold(t)) continue;
                const double point = NextExitPoint(t, state);
                // The earliest exit wins, and at equal times the first in the controller's order.
                // An exit exactly at the end of the step still counts.
                if (point < stop || (point == stop && !exitAt)) {
                    stop = point;
                    exitAt = &t;
                }
            }
        }

        const double from = m_time;
        const std::uint32_t serial = m_stateSerial;
        const double reached = FireEvents(self, c, from, stop, false, eventName, eventArgument);
        if (!self || !StillRunning(c)) return;
        if (m_stateSerial != serial) {  // Play from a callback: the new state plays the rest
            // At speed 2 with 0.1 left, a Play from an event 0.1 clip seconds into the step used
            // 0.05, so the new state gets 0.05.
            remaining -= (reached - from) / rate;
            ++switches;
            continue;
        }
        // Set to exactly 0 at the target, since the subtraction could leave a tiny rest and cause
        // another pass.
        remaining = stop == target ? 0.0 : remaining - (stop - from) / rate;
        m_time = stop;
        // Tested again because event callbacks on the way here may have changed the parameters. If
        // it fails, the state plays on from this point.
        if (exitAt && ConditionsHold(*exitAt)) {
            Take(*exitAt);
            ++switches;
        }
    }
    if (switches > kMaxSwitchesPerUpdate || (switches == kMaxSwitchesPerUpdate && ReadyTransition(c)))
        WarnOnce(WarnKind::SwitchLimit, {},
                 "Animator of " + Quoted(sceneObject().name()) + " changed state " +
                     std::to_string(kMaxSwitchesPerUpdate) + " times in one frame; transitions may loop");
    // Done once, after the switching is over, so states merely passed through in this frame leave
    // no pose behind.
    ApplyCurves(c);
    // No switch this frame: the last look found no transition ready, which holds until the
    // state, a parameter or (through exit times) the clock changes.
    const AnimatorState& state = c.states()[static_cast<std::size_t>(m_state)];
    // Exit times rule out resting, because they can make a transition ready by the clock alone.
    // The serial and parameter version saved here identify the situation in which the finding
    // holds.
    if (switches == 0 && !HasExitTimes(c)) {
        m_resting = true;
        m_restSerial = m_stateSerial;
        m_restParams = m_paramVersion;
        m_restClip = state.clip.get();  // kept alive by the bound controller
        m_restRate = state.speed;
    }
}

void Animator::ApplyCurves(const AnimatorController& c) {
    const AnimatorState& state = c.states()[static_cast<std::size_t>(m_state)];
    if (!state.clip || state.clip->curves().empty()) return;
    const auto curves = state.clip->curves();
    // Targets are looked up once per state entry, not each frame. The size test catches a curve
    // added to the shared clip while this state plays.
    if (m_curveSerial != m_stateSerial || m_curveTargets.size() != curves.size()) {
        m_curveSerial = m_stateSerial;
        m_curveTargets.resize(curves.size());
        for (std::size_t i = 0; i < curves.size(); ++i) {
            Transform* target = FindCurveTarget(transform(), curves[i].path);
            m_curveTargets[i] = target;
            if (!target)
                WarnOnce(WarnKind::NoCurveTarget, curves[i].path,
                         "Clip " + Quoted(state.clip->name()) + " animates " + Quoted(curves[i].path) + ", which " +
                             Quoted(sceneObject().name()) + " does not have");
        }
    }
    const double length = state.clip->length();
    double local = 0.0;
    // In a 1-second clip a clock of 2.3 gives 0.3 when looping and 1 when not, which holds the
    // last pose. A clip of no length is posed at time 0.
    if (length > 0.0) local = StateLoops(state) ? std::fmod(m_time, length) : std::min(m_time, length);
    for (std::size_t i = 0; i < curves.size(); ++i)
        if (Transform* target = m_curveTargets[i].get()) curves[i].ApplyTo(*target, static_cast<float>(local));
}

}  // namespace engine
