/*
 * Turns animation state machines, described by code calls or by JSON, into checked controllers
 * whose transitions and conditions refer to states and parameters by index. The builder just
 * collects names and values; Build then validates them in one pass, resolves the names and works
 * out, for each state, the order in which its transitions are to be tried. FromJson is a front end
 * to the same builder: it checks the shape of the JSON, looks clips up by name and leaves state
 * and parameter references to Build. Both report bad input by throwing an error that starts with
 * the source name. Calls that refine a transition act on the one added last, so the transition has
 * to be added first.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/asset_json.h"
#include "engine/scene/serialization_context.h"
#include "engine/services/json_limits.h"

namespace engine {

// The words are the same ones the JSON reader accepts as a parameter's "type", so messages and
// asset files agree.
std::string_view AnimatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    // Reached only when the value lies outside the enum, for instance after a cast.
    return "bool";
}

// Linear search that gives the position in declaration order, or -1. Build rejects repeated names,
// so in a built controller at most one entry can match.
int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Works like FindParameter, over the states. Build calls it on the half-built controller, so the
// states have to be filled in before any name is resolved.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].name == name) return static_cast<int>(i);
    return -1;
}

// ---- Builder --------------------------------------------------------------------------------

AnimatorController::Builder::Builder(std::string name) : m_name(std::move(name)) {}

// Nothing is checked here: empty names, repeated names and defaults that are not finite wait for
// Build, which knows the source name to put in the message.
AnimatorController::Builder& AnimatorController::Builder::AddParameter(AnimatorParameter parameter) {
    m_parameters.push_back(std::move(parameter));
    return *this;
}

AnimatorController::Builder& AnimatorController::Builder::AddBool(std::string name, bool defaultValue) {
    AnimatorParameter p{std::move(name), AnimatorParameterType::Bool};
    p.defaultBool = defaultValue;
    return AddParameter(std::move(p));
}

AnimatorController::Builder& AnimatorController::Builder::AddFloat(std::string name, float defaultValue) {
    AnimatorParameter p{std::move(name), AnimatorParameterType::Float};
    p.defaultFloat = defaultValue;
    return AddParameter(std::move(p));
}

AnimatorController::Builder& AnimatorController::Builder::AddInt(std::string name, int defaultValue) {
    AnimatorParameter p{std::move(name), AnimatorParameterType::Int};
    p.defaultInt = defaultValue;
    return AddParameter(std::move(p));
}

// Takes no default value; the JSON reader likewise refuses one for a trigger.
AnimatorController::Builder& AnimatorController::Builder::AddTrigger(std::string name) {
    return AddParameter(AnimatorParameter{std::move(name), AnimatorParameterType::Trigger});
}

// A null clip does not throw here; it is noted in m_misuse and Build throws it later, so a call
// chain can run on. Only the first misuse is kept. A clip added here is part of the controller
// even when no state plays it.
AnimatorController::Builder& AnimatorController::Builder::AddClip(std::shared_ptr<AnimationClip> clip) {
    if (!clip && m_misuse.empty()) m_misuse = "AddClip was given no clip";
    if (clip) m_clips.push_back(std::move(clip));
    return *this;
}

// The clip may be null, which makes a state without a clip. The speed is stored unchecked until
// Build.
AnimatorController::Builder& AnimatorController::Builder::AddState(std::string name,
                                                                   std::shared_ptr<AnimationClip> clip, float speed) {
    m_states.push_back(PendingState{std::move(name), std::move(clip), speed});
    return *this;
}

// The name is resolved in Build, so this may be called before the state itself is added. A second
// call replaces the first.
AnimatorController::Builder& AnimatorController::Builder::SetDefaultState(std::string name) {
    m_defaultState = std::move(name);
    return *this;
}

// The new transition becomes the target of the condition and exit time calls that follow, until
// another transition is added. The order of these calls matters, because Build keeps it when it
// lists the transitions of a state.
AnimatorController::Builder& AnimatorController::Builder::AddTransition(std::string from, std::string to) {
    PendingTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    m_transitions.push_back(std::move(t));
    return *this;
}

// Leaves `from` unset; Build goes by the anyState flag and does not look up a source state.
AnimatorController::Builder& AnimatorController::Builder::AddAnyStateTransition(std::string to) {
    PendingTransition t;
    t.anyState = true;
    t.to = std::move(to);
    m_transitions.push_back(std::move(t));
    return *this;
}

// The pointer goes into a vector that grows with the next transition, so it must be used at once
// and not kept across AddTransition or AddAnyStateTransition.
AnimatorController::Builder::PendingTransition* AnimatorController::Builder::last() {
    return m_transitions.empty() ? nullptr : &m_transitions.back();
}

// All the When calls end here. Several conditions on one transition are kept in the order they
// were added, which is also the number that Build's messages give them.
AnimatorController::Builder& AnimatorController::Builder::AddCondition(PendingCondition condition) {
    if (auto* t = last())
        t->conditions.push_back(std::move(condition));
    else if (m_misuse.empty())
        m_misuse = "condition on \"" + condition.parameter + "\" comes before any transition";
    return *this;
}

// A wanted value of false becomes the mode IfNot. The last two values are wantsBool and
// wantsTrigger; here the first is set, so Build accepts nothing but a bool parameter.
AnimatorController::Builder& AnimatorController::Builder::When(std::string parameter, bool value) {
    return AddCondition(
        {std::move(parameter), value ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot, 0.0, true, false});
}
// Uses the mode If, just as When(name, true) does. The wantsTrigger flag alone tells the two
// apart, so it must not be dropped.
AnimatorController::Builder& AnimatorController::Builder::WhenTrigger(std::string parameter) {
    return AddCondition({std::move(parameter), AnimatorConditionMode::If, 0.0, false, true});
}
// Fits float and int parameters alike, which is why the threshold is a double.
AnimatorController::Builder& AnimatorController::Builder::WhenGreater(std::string parameter, double threshold) {
    return AddCondition({std::move(parameter), AnimatorConditionMode::Greater, threshold, false, false});
}
AnimatorController::Builder& AnimatorController::Builder::WhenLess(std::string parameter, double threshold) {
    return AddCondition({std::move(parameter), AnimatorConditionMode::Less, threshold, false, false});
}
// The int is stored as a double so that one threshold field serves the numeric modes; a double
// holds each 32-bit int exactly. Build allows this test on int parameters only.
AnimatorController::Builder& AnimatorController::Builder::WhenEquals(std::string parameter, int value) {
    return AddCondition(
        {std::move(parameter), AnimatorConditionMode::Equals, static_cast<double>(value), false, false});
}
AnimatorController::Builder& AnimatorController::Builder::WhenNotEqual(std::string parameter, int value) {
    return AddCondition(
        {std::move(parameter), AnimatorConditionMode::NotEqual, static_cast<double>(value), false, false});
}

// Sets the number and also switches the exit time on. A HasExitTime(false) that comes later
// switches it off again but leaves the number in place.
AnimatorController::Builder& AnimatorController::Builder::ExitTime(float fraction) {
    if (auto* t = last()) {
        t->hasExitTime = true;
        t->exitTime = fraction;
    } else if (m_misuse.empty()) {
        m_misuse = "ExitTime comes before any transition";
    }
    return *this;
}

// Changes just the flag. With true and no ExitTime call, the transition uses the initial exitTime
// of PendingTransition.
AnimatorController::Builder& AnimatorController::Builder::HasExitTime(bool has) {
    if (auto* t = last())
        t->hasExitTime = has;
    else if (m_misuse.empty())
        m_misuse = "HasExitTime comes before any transition";
    return *this;
}

AnimatorController::Builder& AnimatorController::Builder::CanTransitionToSelf(bool can) {
    if (auto* t = last())
        t->canTransitionToSelf = can;
    else if (m_misuse.empty())
        m_misuse = "CanTransitionToSelf comes before any transition";
    return *this;
}

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Whether a condition mode fits a parameter type; the text says what would fit otherwise.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type, bool wantsBool, bool wantsTrigger) {
    using M = AnimatorConditionMode;
    using T = AnimatorParameterType;
    // The two flags have to be tested before the mode, since a trigger test carries the mode If
    // and the switch below would match it against bool instead.
    if (wantsTrigger) return type == T::Trigger;
    if (wantsBool) return type == T::Bool;
    switch (mode) {
        case M::If:
        case M::IfNot: return type == T::Bool;
        case M::Greater:
        case M::Less: return type == T::Float || type == T::Int;
        case M::Equals:
        case M::NotEqual: return type == T::Int;
    }
    return false;
}

// Supplies the middle of Build's message, such as: parameter "speed" is a float, which an equals
// test does not fit. The trigger flag goes first here too, or a trigger test would be called a
// bool test.
std::string_view ModeWord(AnimatorConditionMode mode, bool wantsTrigger) {
    using M = AnimatorConditionMode;
    if (wantsTrigger) return "a trigger test";
    switch (mode) {
        case M::If:
        case M::IfNot: return "a bool test";
        case M::Greater: return "a greater-than test";
        case M::Less: return "a less-than test";
        case M::Equals: return "an equals test";
        case M::NotEqual: return "a not-equal test";
    }
    return "a test";
}

}  // namespace

// Works on a new controller and leaves the builder unchanged, so it can be called again.
// Parameters and states are copied, but the clips are shared: controllers built from one builder
// point to the same AnimationClip objects.
std::shared_ptr<AnimatorController> AnimatorController::Builder::Build(std::string_view sourceName) const {
    const std::string source(sourceName);
    // Always throws. The code below relies on that: after a failed lookup it goes on to use the
    // index without another test. The half-built controller is freed as its shared_ptr goes out of
    // scope.
    auto fail = [&](const std::string& message) -> void { throw LoadError(source + ": " + message); };
    if (!m_misuse.empty()) fail(m_misuse);

    std::shared_ptr<AnimatorController> c(new AnimatorController());
    c->m_name = m_name;

    // Each name is compared with the earlier ones only, so the second of two equal names is the
    // one that fails.
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        const AnimatorParameter& p = m_parameters[i];
        if (p.name.empty()) fail("parameter " + std::to_string(i) + " has no name");
        for (std::size_t j = 0; j < i; ++j)
            if (m_parameters[j].name == p.name) fail("parameter " + Quoted(p.name) + " is declared twice");
        // Tested whatever the parameter's type is, so a parameter passed straight to AddParameter
        // needs a finite defaultFloat even when it is a bool.
        if (!std::isfinite(p.defaultFloat))
            fail("parameter " + Quoted(p.name) + ": the default must be a finite number");
    }
    // The copy keeps the order, so a parameter's index is the order in which it was declared.
    // Conditions store that index.
    c->m_parameters = m_parameters;

    if (m_states.empty()) fail("a controller needs at least one state");
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        const PendingState& s = m_states[i];
        const std::string where = "state " + Quoted(s.name);
        if (s.name.empty()) fail("state " + std::to_string(i) + " has no name");
        for (std::size_t j = 0; j < i; ++j)
            if (m_states[j].name == s.name) fail(where + " is declared twice");
        // The negated comparison also catches NaN, which is not >= 0; a plain `speed < 0` would
        // let it through. Infinity is caught by isfinite. A speed of 0 is allowed.
        if (!(s.speed >= 0.0f) || !std::isfinite(s.speed)) fail(where + ": speed must be a number of 0 or more");
        c->m_states.push_back(AnimatorState{s.name, s.clip, s.speed});
    }

    // Skips null and drops repeats by pointer, not by name: two different clips with the same name
    // both stay. With clips A and B added and states that use B, C and none, the list becomes A,
    // B, C.
    auto addClip = [&](const std::shared_ptr<AnimationClip>& clip) {
        if (clip && std::find(c->m_clips.begin(), c->m_clips.end(), clip) == c->m_clips.end())
            c->m_clips.push_back(clip);
    };
    // Clips added explicitly come first, in their order, followed by those that only states
    // mention.
    for (const auto& clip : m_clips) addClip(clip);
    for (const auto& s : m_states) addClip(s.clip);

    // Has to come after the states are copied, because FindState searches the new controller. When
    // no default was named, m_defaultState keeps its initial value.
    if (!m_defaultState.empty()) {
        c->m_defaultState = c->FindState(m_defaultState);
        if (c->m_defaultState < 0) fail("default state " + Quoted(m_defaultState) + " is not among the states");
    }

    for (std::size_t i = 0; i < m_transitions.size(); ++i) {
        const PendingTransition& pending = m_transitions[i];
        const std::string where = "transition " + std::to_string(i) + " (" +
                                  (pending.anyState ? std::string("any state") : pending.from) + " -> " + pending.to +
                                  ")";
        AnimatorTransition t;
        // An any-state transition keeps the initial value of `from`, which the ordering step at
        // the end compares with kAnyState.
        if (!pending.anyState) {
            t.from = c->FindState(pending.from);
            if (t.from < 0) fail(where + ": state " + Quoted(pending.from) + " is not among the states");
        }
        t.to = c->FindState(pending.to);
        if (t.to < 0) fail(where + ": state " + Quoted(pending.to) + " is not among the states");
        // The number is judged only while the exit time is on; a bad one that was switched off is
        // copied but does not fail. There is no upper limit, so values above 1 pass.
        if (pending.hasExitTime && (!(pending.exitTime >= 0.0f) || !std::isfinite(pending.exitTime)))
            fail(where + ": exit time must be a number of 0 or more");
        t.hasExitTime = pending.hasExitTime;
        t.exitTime = pending.exitTime;
        t.canTransitionToSelf = pending.canTransitionToSelf;
        // Each parameter name is replaced by its index and its type is checked here, so code that
        // evaluates conditions needs no search by name.
        for (std::size_t k = 0; k < pending.conditions.size(); ++k) {
            const PendingCondition& cs = pending.conditions[k];
            const std::string cwhere = where + ": condition " + std::to_string(k);
            const int p = c->FindParameter(cs.parameter);
            if (p < 0) fail(cwhere + ": parameter " + Quoted(cs.parameter) + " is not declared");
            const AnimatorParameterType type = c->m_parameters[static_cast<std::size_t>(p)].type;
            if (!ModeFits(cs.mode, type, cs.wantsBool, cs.wantsTrigger))
                fail(cwhere + ": parameter " + Quoted(cs.parameter) + " is a " +
                     std::string(AnimatorParameterTypeName(type)) + ", which " +
                     std::string(ModeWord(cs.mode, cs.wantsTrigger)) + " does not fit");
            // A NaN threshold would make greater, less and equals tests false for any value, so it
            // is refused here.
            if (!std::isfinite(cs.threshold)) fail(cwhere + ": the value must be a finite number");
            t.conditions.push_back(AnimatorCondition{p, cs.mode, cs.threshold});
        }
        c->m_transitions.push_back(std::move(t));
    }

    // Lists for each state the indices of the transitions that can leave it: the any-state ones
    // first, then its own, both in the order they were added. With 0: A -> B, 1: any -> C and 2: A
    // -> C, state A gets 1, 0, 2, while B and C get just 1.
    c->m_order.resize(c->m_states.size());
    for (std::size_t s = 0; s < c->m_states.size(); ++s) {
        // Transitions that lead back to the same state are listed too; canTransitionToSelf plays
        // no part in this step.
        for (std::size_t i = 0; i < c->m_transitions.size(); ++i)
            if (c->m_transitions[i].from == AnimatorTransition::kAnyState) c->m_order[s].push_back(static_cast<int>(i));
        for (std::size_t i = 0; i < c->m_transitions.size(); ++i)
            if (c->m_transitions[i].from == static_cast<int>(s)) c->m_order[s].push_back(static_cast<int>(i));
    }
    return c;
}

// ---- JSON -----------------------------------------------------------------------------------

namespace {
namespace aj = asset_json;

// Messages name the clip by its index until the name has been read, and by its name from then on.
// A length of 0 is accepted.
std::shared_ptr<AnimationClip> ReadClip(const nlohmann::json& v, const std::string& source, std::size_t index) {
    const std::string where = source + ": clip " + std::to_string(index);
    aj::ExpectObject(v, where, {"name", "length", "loop", "events", "curves"});
    const std::string name = aj::String(aj::Require(v, "name", where), aj::FieldPlace(where, "name"));
    const std::string place = source + ": clip " + Quoted(name);
    if (name.empty()) aj::Fail(aj::FieldPlace(where, "name"), "a clip needs a name");
    const float length = aj::Float(aj::Require(v, "length", place), aj::FieldPlace(place, "length"));
    if (length < 0.0f) aj::Fail(aj::FieldPlace(place, "length"), "length must be 0 or more");
    auto clip = std::make_shared<AnimationClip>(name, length, aj::OptBool(v, "loop", place, false));

    if (const auto* events = aj::Find(v, "events")) {
        const std::string ep = aj::FieldPlace(place, "events");
        aj::Array(*events, ep);
        for (std::size_t i = 0; i < events->size(); ++i) {
            const std::string at = place + ": event " + std::to_string(i);
            const auto& e = (*events)[i];
            aj::ExpectObject(e, at, {"time", "function", "parameter"});
            const float time = aj::Float(aj::Require(e, "time", at), aj::FieldPlace(at, "time"));
            // Both ends count as inside, so an event may sit exactly at time 0 or at the clip's
            // length. The message shows the value from the JSON; reading e["time"] on a const
            // object needs the key to exist, which Require has made sure of.
            if (time < 0.0f || time > length)
                aj::Fail(aj::FieldPlace(at, "time"), "time " + json_limits::Shown(e["time"]) +
                                                         " lies outside the clip (0.." + nlohmann::json(length).dump() +
                                                         ")");
            std::string function = aj::String(aj::Require(e, "function", at), aj::FieldPlace(at, "function"));
            if (function.empty()) aj::Fail(aj::FieldPlace(at, "function"), "an event needs a function name");
            clip->AddEvent(time, std::move(function), aj::OptString(e, "parameter", at));
        }
    }
    if (const auto* curves = aj::Find(v, "curves")) {
        aj::Array(*curves, aj::FieldPlace(place, "curves"));
        for (std::size_t i = 0; i < curves->size(); ++i)
            clip->AddCurve(aj::Curve((*curves)[i], place + ": curve " + std::to_string(i), clip->length()));
    }
    return clip;
}

// The type has to be read before the default, as it decides how the default is parsed. Without a
// default the parameter starts as false or 0.
void ReadParameter(const nlohmann::json& v, const std::string& source, std::size_t index,
                   AnimatorController::Builder& b) {
    const std::string where = source + ": parameter " + std::to_string(index);
    aj::ExpectObject(v, where, {"name", "type", "default"});
    const std::string name = aj::String(aj::Require(v, "name", where), aj::FieldPlace(where, "name"));
    const std::string place = source + ": parameter " + Quoted(name);
    const std::string typePlace = aj::FieldPlace(place, "type");
    const std::string type = aj::String(aj::Require(v, "type", place), typePlace);
    const auto* def = aj::Find(v, "default");
    const std::string defPlace = aj::FieldPlace(place, "default");
    if (type == "bool") {
        b.AddBool(name, def ? aj::Bool(*def, defPlace) : false);
    } else if (type == "float") {
        b.AddFloat(name, def ? aj::Float(*def, defPlace) : 0.0f);
    } else if (type == "int") {
        b.AddInt(name, def ? aj::Int(*def, defPlace) : 0);
    } else if (type == "trigger") {
        if (def) aj::Fail(defPlace, "a trigger has no default");
        b.AddTrigger(name);
    } else {
        aj::Fail(typePlace, "expected \"bool\", \"float\", \"int\" or \"trigger\", got " + Quoted(type));
    }
}

// Adds the condition to the transition the builder received last, so FromJson must add that
// transition before it calls this.
void ReadCondition(const nlohmann::json& v, const std::string& where, const nlohmann::json& parameters,
                   AnimatorController::Builder& b) {
    aj::ExpectObject(v, where, {"parameter", "mode", "value"});
    const std::string name = aj::String(aj::Require(v, "parameter", where), aj::FieldPlace(where, "parameter"));
    const std::string modePlace = aj::FieldPlace(where, "mode");
    const std::string mode = aj::String(aj::Require(v, "mode", where), modePlace);
    const auto* value = aj::Find(v, "value");
    const std::string valuePlace = aj::FieldPlace(where, "value");

    // The parameter's declared type decides how "value" reads; an undeclared parameter is
    // reported by the builder, which knows the transition.
    std::string type;
    // Reads the raw JSON instead of the builder. `value` throws when a field has another type, but
    // ReadParameter has already made sure that name and type are strings. For an undeclared name
    // the type stays empty.
    for (const auto& p : parameters)
        if (p.is_object() && p.value("name", std::string()) == name) type = p.value("type", std::string());

    // The parameter's type is not tested here; "set" on a bool, say, gets as far as Build, where
    // ModeFits refuses it.
    if (mode == "set") {
        if (value) aj::Fail(valuePlace, "a trigger test takes no value");
        b.WhenTrigger(name);
        return;
    }
    if (mode != "equals" && mode != "notEqual" && mode != "greater" && mode != "less")
        aj::Fail(modePlace, "expected \"set\", \"equals\", \"notEqual\", \"greater\" or \"less\", got " + Quoted(mode));
    if (!value) aj::Fail(where, "missing field \"value\"");
    const bool equality = mode == "equals" || mode == "notEqual";
    // An empty type matches none of these, so an undeclared parameter passes on to Build. Its
    // "equals" value is then read as an int.
    if (type == "trigger" || (type == "float" && equality) || (type == "bool" && !equality))
        aj::Fail(modePlace,
                 "parameter " + Quoted(name) + " is a " + type + ", which mode " + Quoted(mode) + " does not fit");
    if (mode == "equals" || mode == "notEqual") {
        if (type == "bool") {
            const bool want = aj::Bool(*value, valuePlace);
            // A bool test has no mode of its own for notEqual, so the wanted value is flipped:
            // notEqual with true becomes When(name, false), and notEqual with false becomes
            // When(name, true).
            b.When(name, mode == "equals" ? want : !want);
        } else {
            const int want = aj::Int(*value, valuePlace);
            if (mode == "equals")
                b.WhenEquals(name, want);
            else
                b.WhenNotEqual(name, want);
        }
        return;
    }
    const double threshold = type == "int" ? aj::Int(*value, valuePlace) : aj::Float(*value, valuePlace);
    if (mode == "greater")
        b.WhenGreater(name, threshold);
    else
        b.WhenLess(name, threshold);
}

}  // namespace

// Parameters are read before transitions because ReadCondition needs their types, and clips before
// states because states find them by name. State names need no such order, since Build resolves
// them at the end.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json,
                                                                 std::string_view sourceName) {
    const std::string source(sourceName);
    aj::ExpectObject(json, source, {"name", "parameters", "clips", "states", "defaultState", "transitions"});
    // A controller without a name takes the source name instead.
    Builder b(aj::OptString(json, "name", source, source));

    // Stands in for a missing "parameters" list, so that conditions can loop over it without a
    // null test. It is static because a pointer to it is used further down.
    static const nlohmann::json kNone = nlohmann::json::array();
    const nlohmann::json* parameters = aj::Find(json, "parameters");
    if (parameters) {
        aj::Array(*parameters, aj::FieldPlace(source, "parameters"));
        for (std::size_t i = 0; i < parameters->size(); ++i) {
            // Must run before the name is fetched below: it throws unless the entry is an object
            // with a string name, which get_ref relies on.
            ReadParameter((*parameters)[i], source, i, b);
            // Caught here, before conditions look parameters up by name.
            const std::string& name = (*parameters)[i]["name"].get_ref<const std::string&>();
            for (std::size_t k = 0; k < i; ++k)
                if ((*parameters)[k]["name"] == name)
                    throw LoadError(source + ": parameter " + Quoted(name) + " is declared twice");
        }
    } else {
        parameters = &kNone;
    }

    std::vector<std::shared_ptr<AnimationClip>> clips;
    if (const auto* list = aj::Find(json, "clips")) {
        aj::Array(*list, aj::FieldPlace(source, "clips"));
        for (std::size_t i = 0; i < list->size(); ++i) {
            // Build tells clips apart by pointer, so two clips of one name would get past it. They
            // are refused here because states refer to clips by name.
            auto clip = ReadClip((*list)[i], source, i);
            for (const auto& other : clips)
                if (other->name() == clip->name())
                    throw LoadError(source + ": clip " + Quoted(clip->name()) + " is declared twice");
            b.AddClip(clip);
            clips.push_back(std::move(clip));
        }
    }

    // The list must be present, but an empty one is refused only later, by Build.
    const auto& states = aj::Array(aj::Require(json, "states", source), aj::FieldPlace(source, "states"));
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string at = source + ": state " + std::to_string(i);
        const auto& s = states[i];
        aj::ExpectObject(s, at, {"name", "clip", "speed"});
        const std::string name = aj::String(aj::Require(s, "name", at), aj::FieldPlace(at, "name"));
        const std::string place = source + ": state " + Quoted(name);
        std::shared_ptr<AnimationClip> clip;
        // The field is optional; without it the state is added with a null clip. A name that
        // matches no clip is an error, not a state without a clip.
        if (const auto* clipName = aj::Find(s, "clip")) {
            const std::string wanted = aj::String(*clipName, aj::FieldPlace(place, "clip"));
            for (const auto& c : clips)
                if (c->name() == wanted) clip = c;
            if (!clip) aj::Fail(aj::FieldPlace(place, "clip"), "clip " + Quoted(wanted) + " is not among the clips");
        }
        b.AddState(name, std::move(clip), aj::OptFloat(s, "speed", place, 1.0f));
    }
    if (const auto* def = aj::Find(json, "defaultState"))
        b.SetDefaultState(aj::String(*def, aj::FieldPlace(source, "defaultState")));

    if (const auto* transitions = aj::Find(json, "transitions")) {
        aj::Array(*transitions, aj::FieldPlace(source, "transitions"));
        for (std::size_t i = 0; i < transitions->size(); ++i) {
            const auto& t = (*transitions)[i];
            // Not const, because the two ends are appended once they are known; later messages
            // then read like "transition 0 (idle -> run): condition 1".
            std::string at = source + ": transition " + std::to_string(i);
            aj::ExpectObject(t, at,
                             {"from", "anyState", "to", "conditions", "exitTime", "hasExitTime",
                              "canTransitionToSelf"});
            const bool any = aj::OptBool(t, "anyState", at, false);
            const auto* from = aj::Find(t, "from");
            // Exactly one of the two must be given. The second test also guarantees that `from` is
            // not null where it is dereferenced below.
            if (any && from) aj::Fail(at, "give either \"from\" or \"anyState\", not both");
            if (!any && !from) aj::Fail(at, "missing field \"from\" (or \"anyState\": true)");
            const std::string to = aj::String(aj::Require(t, "to", at), aj::FieldPlace(at, "to"));
            if (any) {
                b.AddAnyStateTransition(to);
                at += " (any state -> " + to + ")";
            } else {
                const std::string f = aj::String(*from, aj::FieldPlace(at, "from"));
                b.AddTransition(f, to);
                at += " (" + f + " -> " + to + ")";
            }
            if (const auto* conditions = aj::Find(t, "conditions")) {
                aj::Array(*conditions, aj::FieldPlace(at, "conditions"));
                for (std::size_t k = 0; k < conditions->size(); ++k)
                    ReadCondition((*conditions)[k], at + ": condition " + std::to_string(k), *parameters, b);
            }
            const auto* exitTime = aj::Find(t, "exitTime");
            // Giving an exitTime switches it on by default, but an explicit hasExitTime wins.
            const bool hasExit = aj::OptBool(t, "hasExitTime", at, exitTime != nullptr);
            if (exitTime) {
                const float e = aj::Float(*exitTime, aj::FieldPlace(at, "exitTime"));
                if (e < 0.0f) aj::Fail(aj::FieldPlace(at, "exitTime"), "exit time must be 0 or more");
                b.ExitTime(e);
            }
            // Must come after ExitTime, which sets the flag to true. With "exitTime": 0.9 and
            // "hasExitTime": false, the number 0.9 is stored and this call then turns the flag
            // off.
            b.HasExitTime(hasExit);
            b.CanTransitionToSelf(aj::OptBool(t, "canTransitionToSelf", at, false));
        }
    }

    // The references by name that are still open, and numbers such as state speeds, are checked in
    // this call, so it can throw even when the JSON had the right shape.
    auto controller = b.Build(source);
    // Set here and not in Build, so a controller put together in code does not get an asset path
    // from its source name.
    controller->SetAssetPath(source);
    return controller;
}

}  // namespace engine
