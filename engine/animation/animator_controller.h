#pragma once
// AnimatorController: the state machine an Animator runs: parameters (bool, float, int, trigger)
// with defaults, states (name, clip, speed), the default state and transitions. A transition
// leaves one state, or any state, when all its conditions hold; with an exit time it waits until
// playback reaches that fraction of the state's clip (on a looping clip, an exit time below 1 is
// reached on every loop; any other is reached once). Transitions are evaluated any-state ones
// first, then the current state's, each group in the order listed. A controller is made whole by
// its Builder or by FromJson and does not change afterwards; its clips may gain events.
//
// The JSON form (every key not marked optional is required; unknown keys are errors):
//   {
//     "name": "Player",                                   optional, default: the source name
//     "parameters": [                                     optional
//       {"name": "moving", "type": "bool", "default": false},   type: bool, float, int, trigger;
//       {"name": "whip", "type": "trigger"}                     "default" optional (false / 0)
//     ],
//     "clips": [                                          optional
//       {"name": "Whip", "length": 1.0, "loop": false,    "loop" optional, default false
//        "events": [                                      optional; 0 <= time <= length
//          {"time": 0.3, "function": "OnWhipAnimSwing", "parameter": ""}   "parameter" optional
//        ],
//        "curves": [                                      optional; 0 <= key time <= length
//          {"path": "Hair", "property": "localRotation",  "path" optional ("" = the object);
//           "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [90, 0, 0]}]}
//        ]}                                               property: localPosition,
//     ],                                                  localRotation (Euler degrees), localScale
//     "states": [                                         at least one
//       {"name": "Idle_Anim", "clip": "Idle", "speed": 1} "clip" optional (an empty 1 s motion),
//     ],                                                  "speed" optional, default 1, >= 0
//     "defaultState": "Idle_Anim",                        optional, default: the first state
//     "transitions": [                                    optional
//       {"from": "Idle_Anim", "to": "Whip",               "from" or "anyState": true, not both
//        "conditions": [{"parameter": "whip", "mode": "set"}],           optional
//        "exitTime": 0.9,                                 optional; gives "hasExitTime" true
//        "hasExitTime": true,                             optional; exit time 1 when not given
//        "canTransitionToSelf": false}                    optional; any-state transitions only
//     ]
//   }
// Condition modes: "set" (trigger), "equals" / "notEqual" with "value" true/false (bool) or a
// whole number (int), "greater" / "less" with a number "value" (float or int).
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/scene/asset.h"

namespace engine {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

// "bool", "float", "int" or "trigger".
std::string_view AnimatorParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultBool = false;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
};

enum class AnimatorConditionMode {
    If,        // bool is true, or trigger is set
    IfNot,     // bool is false
    Greater,   // float or int above the threshold
    Less,      // float or int below the threshold
    Equals,    // int equal to the threshold
    NotEqual,  // int other than the threshold
};

struct AnimatorCondition {
    int parameter = 0;  // index into parameters()
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    double threshold = 0.0;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be empty: an empty motion of kEmptyStateLength
    float speed = 1.0f;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // index into states(), or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // fraction of the clip's length
    // An any-state transition does not fire while its destination is the current state unless
    // this is set (else a held bool would restart the state every frame).
    bool canTransitionToSelf = false;
};

class AnimatorController final : public Asset {
public:
    class Builder;
    // A state without a clip plays an empty motion of this length.
    static constexpr float kEmptyStateLength = 1.0f;

    const std::string& name() const { return m_name; }
    std::span<const AnimatorParameter> parameters() const { return m_parameters; }
    std::span<const AnimatorState> states() const { return m_states; }
    std::span<const AnimatorTransition> transitions() const { return m_transitions; }
    int defaultState() const { return m_defaultState; }
    // Every clip of the controller once, in the controller's order: the clips listed first (by
    // AddClip or the file's "clips"), then those of states, in state order.
    std::span<const std::shared_ptr<AnimationClip>> clips() const { return m_clips; }

    // Index, or -1 when there is none of that name.
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
    // Transition indices in evaluation order for the given state: any-state ones, then its own.
    std::span<const int> transitionOrder(int state) const { return m_order[static_cast<std::size_t>(state)]; }

    // Throws engine::LoadError naming the source and the state, transition, clip or field.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json, std::string_view sourceName);

private:
    AnimatorController() = default;

    std::string m_name;
    std::vector<AnimatorParameter> m_parameters;
    std::vector<AnimatorState> m_states;
    std::vector<AnimatorTransition> m_transitions;
    std::vector<std::shared_ptr<AnimationClip>> m_clips;
    std::vector<std::vector<int>> m_order;
    int m_defaultState = 0;
};

// Builds a controller in code. Names are resolved by Build, which reports the first mistake as a
// LoadError naming the source, state or transition. Condition and exit-time calls apply to the
// transition added last:
//   auto controller = AnimatorController::Builder("Player")
//       .AddBool("moving").AddTrigger("whip")
//       .AddState("Idle_Anim", idle).AddState("Run", run).AddState("Whip", whip)
//       .AddTransition("Idle_Anim", "Run").When("moving", true)
//       .AddAnyStateTransition("Whip").WhenTrigger("whip")
//       .AddTransition("Whip", "Idle_Anim").ExitTime(1.0f)
//       .Build("player controller");
class AnimatorController::Builder {
public:
    explicit Builder(std::string name = {});

    Builder& AddBool(std::string name, bool defaultValue = false);
    Builder& AddFloat(std::string name, float defaultValue = 0.0f);
    Builder& AddInt(std::string name, int defaultValue = 0);
    Builder& AddTrigger(std::string name);
    // Lists a clip in clips() even when no state plays it.
    Builder& AddClip(std::shared_ptr<AnimationClip> clip);
    Builder& AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed = 1.0f);
    // Default: the first state added.
    Builder& SetDefaultState(std::string name);

    Builder& AddTransition(std::string from, std::string to);
    Builder& AddAnyStateTransition(std::string to);
    Builder& When(std::string parameter, bool value);               // bool equals value
    Builder& WhenTrigger(std::string parameter);                    // trigger set
    Builder& WhenGreater(std::string parameter, double threshold);  // float or int
    Builder& WhenLess(std::string parameter, double threshold);     // float or int
    Builder& WhenEquals(std::string parameter, int value);          // int
    Builder& WhenNotEqual(std::string parameter, int value);        // int
    Builder& ExitTime(float fraction);                              // also sets "has exit time"
    Builder& HasExitTime(bool has);
    Builder& CanTransitionToSelf(bool can);

    std::shared_ptr<AnimatorController> Build(std::string_view sourceName = "controller") const;

private:
    struct PendingCondition {
        std::string parameter;
        AnimatorConditionMode mode;
        double threshold;
        bool wantsBool;  // the mode asked for a bool parameter (When)
        bool wantsTrigger;
    };
    struct PendingTransition {
        std::string from;  // empty with anyState
        bool anyState = false;
        std::string to;
        std::vector<PendingCondition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.0f;
        bool canTransitionToSelf = false;
    };
    struct PendingState {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        float speed;
    };
    Builder& AddParameter(AnimatorParameter parameter);
    Builder& AddCondition(PendingCondition condition);
    PendingTransition* last();

    std::string m_name;
    std::vector<AnimatorParameter> m_parameters;
    std::vector<std::shared_ptr<AnimationClip>> m_clips;
    std::vector<PendingState> m_states;
    std::string m_defaultState;
    std::vector<PendingTransition> m_transitions;
    std::string m_misuse;  // the first call that had no transition to apply to
};

}  // namespace engine
