// Animator controllers built in code and read from JSON: what they hold, how a loaded one plays,
// and the errors that name where a file is wrong.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/serialization_context.h"
#include "engine/scene/world.h"

using namespace engine;
using nlohmann::json;

namespace {

// Holds the calls ClipListener received, in the order they arrived. It is a global that outlives
// each test, so a test that reads it has to clear it first.
std::vector<std::string> g_heard;

// Receives the animation events of the Whip clip and turns each call into an entry in g_heard, so
// a test can check both which handlers ran and in what order.
class ClipListener : public Behaviour {
    ENGINE_COMPONENT(ClipListener, Behaviour)
public:
    void OnWhipAnimSwing() { g_heard.push_back("swing"); }
    void OnWhipAnimHit() { g_heard.push_back("hit"); }
    // Takes the event's string parameter, so the entry also proves that the value came through:
    // "done" in the JSON arrives as "end:done".
    void OnWhipAnimEnd(std::string p) { g_heard.push_back("end:" + p); }
};
ENGINE_DEFINE_COMPONENT(ClipListener, "tests.ClipListener")
void ClipListener::Reflect(TypeBuilder<ClipListener>& type) {
    // These strings have to match the "function" values of the events in PlayerController letter
    // for letter, since an event refers to its handler by name.
    type.methods.add("OnWhipAnimSwing", &ClipListener::OnWhipAnimSwing);
    type.methods.add("OnWhipAnimHit", &ClipListener::OnWhipAnimHit);
    type.methods.add("OnWhipAnimEnd", &ClipListener::OnWhipAnimEnd);
}

// Parses the text anew on each call and returns it by value, so a caller may change its copy
// freely. The tests below address entries by position, such as transitions[2].conditions[1], so
// reordering or inserting entries here shifts what they check. The Whip events are listed out of
// time order (0.97, 0.25, 0.5), which gives the check on sorting something to prove.
json PlayerController() {
    return json::parse(R"({
      "name": "Player",
      "parameters": [
        {"name": "moving", "type": "bool"},
        {"name": "whip", "type": "trigger"},
        {"name": "poseIndex", "type": "float", "default": 3},
        {"name": "lives", "type": "int", "default": 2}
      ],
      "clips": [
        {"name": "Idle", "length": 2, "loop": true},
        {"name": "Whip", "length": 1,
         "events": [{"time": 0.97, "function": "OnWhipAnimEnd", "parameter": "done"},
                    {"time": 0.25, "function": "OnWhipAnimSwing"},
                    {"time": 0.5, "function": "OnWhipAnimHit"}],
         "curves": [{"path": "Hair", "property": "localRotation",
                     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [90, 0, 0]}]}]},
        {"name": "Unused", "length": 0.5}
      ],
      "states": [
        {"name": "Idle_Anim", "clip": "Idle"},
        {"name": "Whip", "clip": "Whip", "speed": 2},
        {"name": "Empty"}
      ],
      "defaultState": "Idle_Anim",
      "transitions": [
        {"anyState": true, "to": "Whip", "conditions": [{"parameter": "whip", "mode": "set"}]},
        {"from": "Whip", "to": "Idle_Anim", "exitTime": 1.0},
        {"from": "Idle_Anim", "to": "Empty",
         "conditions": [{"parameter": "lives", "mode": "less", "value": 1},
                        {"parameter": "moving", "mode": "equals", "value": false}]}
      ]
    })");
}

}  // namespace

// Goes through the loaded controller section by section. The size of a list is asserted before its
// elements are read, because ASSERT_EQ leaves the test at once while EXPECT_EQ would go on to
// index past the end.
TEST(AnimatorControllerJson, ReadsEverythingTheFileHolds) {
    auto c = AnimatorController::FromJson(PlayerController(), "content/animation/player.json");
    EXPECT_EQ(c->name(), "Player");
    EXPECT_EQ(c->assetPath(), "content/animation/player.json");
    ASSERT_EQ(c->parameters().size(), 4u);
    EXPECT_EQ(c->parameters()[1].type, AnimatorParameterType::Trigger);
    // The file writes this default as the integer 3, so a float parameter has to accept whole
    // numbers as well.
    EXPECT_FLOAT_EQ(c->parameters()[2].defaultFloat, 3.0f);
    EXPECT_EQ(c->parameters()[3].defaultInt, 2);

    ASSERT_EQ(c->clips().size(), 3u);
    // No state plays this clip, yet it stays in the list: clips come from the file's "clips"
    // section and not just from the states that use them.
    EXPECT_EQ(c->clips()[2]->name(), "Unused");
    const auto& whip = *c->clips()[1];
    ASSERT_EQ(whip.events().size(), 3u);
    EXPECT_EQ(whip.events()[0].functionName, "OnWhipAnimSwing");  // sorted by time
    // The end event is first in the file and last here, which shows that its parameter moved along
    // with it in the sort.
    EXPECT_EQ(whip.events()[2].stringParameter, "done");
    ASSERT_EQ(whip.curves().size(), 1u);
    EXPECT_EQ(whip.curves()[0].property, CurveProperty::LocalRotation);

    ASSERT_EQ(c->states().size(), 3u);
    EXPECT_FLOAT_EQ(c->states()[1].speed, 2.0f);
    // The state "Empty" gives no clip, which is allowed and leaves a null pointer. Code that walks
    // the states has to check for it.
    EXPECT_EQ(c->states()[2].clip, nullptr);
    ASSERT_EQ(c->transitions().size(), 3u);
    // A transition with "anyState": true has no source state, so this constant stands in its
    // "from".
    EXPECT_EQ(c->transitions()[0].from, AnimatorTransition::kAnyState);
    EXPECT_TRUE(c->transitions()[1].hasExitTime);
    // On a bool parameter, "equals" with the value false is stored as the mode IfNot.
    EXPECT_EQ(c->transitions()[2].conditions[1].mode, AnimatorConditionMode::IfNot);
}

// Plays the controller through two transitions with hand-picked step lengths, so the clip times
// land exactly on event and exit times. Changing a step, the speed of 2 or an event time means
// working the numbers out again.
TEST(AnimatorControllerJson, LoadedControllerPlaysItsEventsAndTransitions) {
    g_heard.clear();
    World world;
    world.CreateScene("S");
    SceneObject& hero = world.CreateObject("Hero");
    // The name matches the "path" of the curve in the Whip clip, and the object is a child of the
    // one that carries the Animator.
    world.CreateObject("Hair", &hero.transform());
    hero.AddComponent<ClipListener>();
    auto* a = hero.AddComponent<Animator>();
    a->controller = AnimatorController::FromJson(PlayerController(), "player.json");
    world.Step(0.1f);
    a->SetTrigger("whip");
    // The transition and the full 0.25 s of play happen in the same step: 0.25 * 2 = 0.5. That
    // passes the swing event at 0.25 and lands on the hit event at 0.5, so an event exactly at the
    // end of a step belongs to that step.
    world.Step(0.25f);  // whip at speed 2: clip time 0.5
    EXPECT_EQ(g_heard, (std::vector<std::string>{"swing", "hit"}));
    // From 0.5 the clip moves on by 0.25 * 2 to 1.0 and passes the end event at 0.97. The earlier
    // events must not be heard again. Whip is 1 long, so clip time and fraction of the clip are
    // the same number for its exit time of 1.0.
    world.Step(0.25f);  // clip time 1.0: the end event, then the exit back to idle
    EXPECT_EQ(g_heard, (std::vector<std::string>{"swing", "hit", "end:done"}));
    EXPECT_EQ(a->currentStateName(), "Idle_Anim");
    // "lives" starts at 2, so the condition "less than 1" fails until this call. The other
    // condition, "moving" equal to false, already holds because nothing has set it.
    a->SetInteger("lives", 0);
    world.Step(0.1f);
    EXPECT_EQ(a->currentStateName(), "Empty");
}

TEST(AnimatorControllerJson, ErrorsNameTheSourceAndThePlace) {
    // One way to break a valid controller: spoil edits the document in place, and the error must
    // then contain all the strings in mentions, in whatever order.
    struct Case {
        const char* label;
        std::function<void(json&)> spoil;
        std::vector<std::string> mentions;
    };
    // Positions in the messages count from 0 in file order, not in sorted order: "event 0" is the
    // end event at 0.97, although it comes last after loading. Some cases use a name that exists
    // elsewhere: "Idle" is a clip but not a state, so it fails as the default state.
    const std::vector<Case> cases = {
        {"unknown top-level key", [](json& j) { j["stats"] = 1; }, {"unknown field \"stats\""}},
        {"states missing", [](json& j) { j.erase("states"); }, {"missing field \"states\""}},
        {"no states", [](json& j) { j["states"] = json::array(); }, {"at least one state"}},
        {"parameter type",
         [](json& j) { j["parameters"][0]["type"] = "boolean"; },
         {"parameter \"moving\"", "field \"type\"", "\"boolean\""}},
        {"parameter twice",
         [](json& j) { j["parameters"][1]["name"] = "moving"; },
         {"parameter \"moving\" is declared twice"}},
        {"trigger default",
         [](json& j) { j["parameters"][1]["default"] = true; },
         {"parameter \"whip\"", "field \"default\""}},
        {"float default not a number",
         [](json& j) { j["parameters"][2]["default"] = "3"; },
         {"parameter \"poseIndex\"", "field \"default\"", "expected a number"}},
        {"clip length", [](json& j) { j["clips"][0]["length"] = -1; }, {"clip \"Idle\"", "field \"length\""}},
        {"clip twice", [](json& j) { j["clips"][2]["name"] = "Idle"; }, {"clip \"Idle\"", "declared twice"}},
        {"event outside the clip",
         [](json& j) { j["clips"][1]["events"][1]["time"] = 1.5; },
         {"clip \"Whip\"", "event 1", "field \"time\"", "outside the clip"}},
        {"event without function",
         [](json& j) { j["clips"][1]["events"][0].erase("function"); },
         {"clip \"Whip\"", "event 0", "missing field \"function\""}},
        {"event unknown key",
         [](json& j) { j["clips"][1]["events"][0]["functionName"] = "x"; },
         {"event 0", "unknown field \"functionName\""}},
        {"curve property",
         [](json& j) { j["clips"][1]["curves"][0]["property"] = "position"; },
         {"clip \"Whip\"", "curve 0", "field \"property\""}},
        {"curve keys out of order",
         [](json& j) { j["clips"][1]["curves"][0]["keys"][1]["time"] = -0.5; },
         {"curve 0", "key 1", "field \"time\""}},
        {"curve value",
         [](json& j) {
             // Two numbers are one short of the three a rotation key needs.
             j["clips"][1]["curves"][0]["keys"][0]["value"] = json::array({1, 2});
         },
         {"curve 0", "key 0", "field \"value\"", "3 numbers"}},
        {"state clip unknown",
         [](json& j) { j["states"][1]["clip"] = "Whipp"; },
         {"state \"Whip\"", "field \"clip\"", "\"Whipp\""}},
        {"state speed", [](json& j) { j["states"][1]["speed"] = -2; }, {"state \"Whip\"", "speed"}},
        {"state twice", [](json& j) { j["states"][2]["name"] = "Whip"; }, {"state \"Whip\" is declared twice"}},
        {"default state unknown", [](json& j) { j["defaultState"] = "Idle"; }, {"default state \"Idle\""}},
        {"transition to unknown",
         [](json& j) { j["transitions"][1]["to"] = "Nowhere"; },
         {"transition 1 (Whip -> Nowhere)", "\"Nowhere\" is not among the states"}},
        {"transition from and anyState",
         [](json& j) { j["transitions"][0]["from"] = "Whip"; },
         {"transition 0", "not both"}},
        {"transition without from",
         [](json& j) { j["transitions"][1].erase("from"); },
         {"transition 1", "missing field \"from\""}},
        {"exit time negative",
         [](json& j) { j["transitions"][1]["exitTime"] = -0.5; },
         {"transition 1 (Whip -> Idle_Anim)", "field \"exitTime\""}},
        {"condition parameter unknown",
         [](json& j) { j["transitions"][0]["conditions"][0]["parameter"] = "jump"; },
         {"transition 0 (any state -> Whip): condition 0", "\"jump\" is not declared"}},
        {"condition mode unknown",
         [](json& j) { j["transitions"][0]["conditions"][0]["mode"] = "fired"; },
         {"transition 0 (any state -> Whip): condition 0", "field \"mode\"", "\"fired\""}},
        {"condition mode misfits type",
         [](json& j) { j["transitions"][2]["conditions"][1]["mode"] = "greater"; },
         {"transition 2 (Idle_Anim -> Empty): condition 1", "\"moving\" is a bool"}},
        {"condition value misfits type",
         [](json& j) { j["transitions"][2]["conditions"][0]["value"] = 0.5; },
         {"transition 2 (Idle_Anim -> Empty): condition 0", "field \"value\"", "whole number"}},
        {"condition without value",
         [](json& j) { j["transitions"][2]["conditions"][0].erase("value"); },
         {"condition 0", "missing field \"value\""}},
    };
    for (const Case& c : cases) {
        // Each case starts from an unspoiled document, so the error can come only from its own
        // change.
        json j = PlayerController();
        c.spoil(j);
        try {
            AnimatorController::FromJson(j, "player.json");
            // Reached only if nothing was thrown. ADD_FAILURE records the failure without leaving
            // the test, so the remaining cases still run. An exception of another type is not
            // caught here and would end the loop.
            ADD_FAILURE() << c.label << ": loaded";
        } catch (const LoadError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the message begins with the source name.
            EXPECT_EQ(what.rfind("player.json: ", 0), 0u) << c.label << ": " << what;
            for (const std::string& m : c.mentions)
                EXPECT_NE(what.find(m), std::string::npos) << c.label << ": " << what;
        }
    }
    // An array is valid JSON but not an object, so it has to be refused before any field is looked
    // up.
    EXPECT_THROW(AnimatorController::FromJson(json::array(), "player.json"), LoadError);
}

// The clip list starts with the clip given to AddClip, followed by those of the states in the
// order they were added. Two states share whip, which is still listed once, so three states and
// one extra clip give three entries.
TEST(AnimatorControllerBuilder, ListsClipsOnceInControllerOrderAndSharesThem) {
    auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, true);
    auto whip = std::make_shared<AnimationClip>("Whip", 1.0f);
    auto extra = std::make_shared<AnimationClip>("Extra", 1.0f);
    auto c = AnimatorController::Builder("C")
                 .AddClip(extra)
                 .AddState("Idle_Anim", idle)
                 .AddState("Whip", whip)
                 .AddState("Whip Again", whip)
                 .Build();
    ASSERT_EQ(c->clips().size(), 3u);
    // Comparing shared pointers compares addresses, so these checks fail if the builder copies a
    // clip, even when the copy has equal contents.
    EXPECT_EQ(c->clips()[0], extra);
    EXPECT_EQ(c->clips()[1], idle);
    EXPECT_EQ(c->clips()[2], whip);
    c->clips()[2]->AddEvent(0.97f, "OnWhipAnimEnd");
    EXPECT_EQ(whip->events().size(), 1u);  // the same clip every user plays
}

// The builder calls accept wrong input without throwing, and Build reports it. That lets a chain
// be written in one go and the error name the transition and condition by position.
TEST(AnimatorControllerBuilder, MistakesAreReportedByBuildWithThePlace) {
    struct Case {
        const char* label;
        std::function<void(AnimatorController::Builder&)> build;
        std::string mentions;
    };
    // A condition belongs to the transition added before it, so one that comes first has nothing
    // to attach to. The others fail on a state that was never added or on a test that does not
    // suit the parameter's type.
    const std::vector<Case> cases = {
        {"condition first", [](auto& b) { b.WhenTrigger("whip").AddState("A", nullptr); },
         "comes before any transition"},
        {"unknown from", [](auto& b) { b.AddState("A", nullptr).AddTransition("B", "A"); },
         "transition 0 (B -> A): state \"B\""},
        {"trigger tested as bool",
         [](auto& b) { b.AddTrigger("whip").AddState("A", nullptr).AddAnyStateTransition("A").When("whip", true); },
         "transition 0 (any state -> A): condition 0: parameter \"whip\" is a trigger"},
        {"float tested for equality",
         [](auto& b) {
             // The parameter and both states exist, so the equality test on a float is the only
             // mistake left to report.
             b.AddFloat("f").AddState("A", nullptr).AddState("B", nullptr).AddTransition("A", "B").WhenEquals("f", 1);
         },
         "parameter \"f\" is a float"},
    };
    for (const Case& c : cases) {
        AnimatorController::Builder b("C");
        // Runs outside the try block, so a builder call that threw here would escape and fail the
        // test.
        c.build(b);
        try {
            // The argument takes the place of a file path as the prefix of the message, hence the
            // "code: " expected below.
            b.Build("code");
            ADD_FAILURE() << c.label << ": built";
        } catch (const LoadError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("code: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << c.label << ": " << what;
        }
    }
}
