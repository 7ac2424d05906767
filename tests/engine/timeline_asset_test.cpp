// Timeline assets read from JSON, and the errors that name where a file is wrong.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/serialization_context.h"
#include "engine/timeline/timeline_asset.h"

using namespace engine;
using nlohmann::json;

namespace {
// A valid timeline that the error cases spoil one field at a time. Its signals stand out of time
// order on purpose, so that reading them has to sort.
json EndScene() {
    return json::parse(R"({
      "duration": 3,
      "signals": [{"time": 3, "method": "FinishEndScene"}, {"time": 1.5, "method": "OnEnScenePlayerHairWhip"}],
      "activationTracks": [{"path": "Confetti", "ranges": [{"start": 0.5, "end": 3}]}],
      "transformTracks": [{"path": "Rig/Camera", "property": "localPosition",
                           "keys": [{"time": 0, "value": [0, 2, -4]}, {"time": 3, "value": [0, 3, -6]}]}]
    })");
}
}  // namespace

TEST(TimelineAssetJson, ReadsSignalsInTimeOrderAndTracks) {
    auto t = TimelineAsset::FromJson(EndScene(), "content/timelines/end_scene_3.json");
    EXPECT_EQ(t->assetPath(), "content/timelines/end_scene_3.json");
    EXPECT_FLOAT_EQ(t->duration(), 3.0f);
    ASSERT_EQ(t->signals().size(), 2u);
    // The signal at 1.5 comes first although it is second in the JSON.
    EXPECT_EQ(t->signals()[0].method, "OnEnScenePlayerHairWhip");
    EXPECT_EQ(t->signals()[1].method, "FinishEndScene");
    ASSERT_EQ(t->activationTracks().size(), 1u);
    // The range runs from 0.5 to 3 with its end included.
    EXPECT_TRUE(t->activationTracks()[0].ActiveAt(3.0f));
    EXPECT_FALSE(t->activationTracks()[0].ActiveAt(0.25f));
    ASSERT_EQ(t->transformTracks().size(), 1u);
    // Halfway between the keys at 0 and 3, z is halfway between -4 and -6.
    EXPECT_NEAR(t->transformTracks()[0].Evaluate(1.5f).z, -5.0f, 1e-5f);
}

TEST(TimelineAssetJson, ErrorsNameTheSourceAndThePlace) {
    // The label identifies a failing case, spoil damages a fresh copy of the valid timeline, and
    // mentions lists the fragments the error text must contain. Signal numbers are positions in
    // the JSON, not in time order: removing the method from the entry at 1.5 must name signal 1,
    // though it sorts first.
    struct Case {
        const char* label;
        std::function<void(json&)> spoil;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"no duration", [](json& j) { j.erase("duration"); }, {"missing field \"duration\""}},
        {"negative duration", [](json& j) { j["duration"] = -1; }, {"field \"duration\""}},
        {"unknown key", [](json& j) { j["tracks"] = json::array(); }, {"unknown field \"tracks\""}},
        {"signal past the end", [](json& j) { j["signals"][0]["time"] = 3.5; }, {"signal 0", "field \"time\""}},
        {"signal without method",
         [](json& j) { j["signals"][1].erase("method"); },
         {"signal 1", "missing field \"method\""}},
        {"signal method empty", [](json& j) { j["signals"][1]["method"] = ""; }, {"signal 1", "field \"method\""}},
        {"range reversed",
         [](json& j) { j["activationTracks"][0]["ranges"][0]["end"] = 0.25; },
         {"activation track 0", "range 0", "field \"end\""}},
        {"range not an object",
         [](json& j) {
             // The numbers alone would do as a range, but a range must be an object with named
             // fields.
             j["activationTracks"][0]["ranges"][0] = json::array({0, 1});
         },
         {"activation track 0", "range 0", "expected an object"}},
        {"track key past the end",
         [](json& j) { j["transformTracks"][0]["keys"][1]["time"] = 4; },
         {"transform track 0", "key 1", "field \"time\""}},
        {"track property",
         [](json& j) { j["transformTracks"][0]["property"] = "rotation"; },
         {"transform track 0", "field \"property\""}},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps one case's damage out of the next.
        json j = EndScene();
        c.spoil(j);
        try {
            TimelineAsset::FromJson(j, "end_scene_3.json");
            // Reached only when loading didn't throw.
            ADD_FAILURE() << c.label << ": loaded";
        } catch (const LoadError& e) {
            // Only LoadError is caught, so another exception type fails the test.
            const std::string what = e.what();
            // The message must start with the source name, not just contain it.
            EXPECT_EQ(what.rfind("end_scene_3.json: ", 0), 0u) << c.label << ": " << what;
            for (const std::string& m : c.mentions)
                EXPECT_NE(what.find(m), std::string::npos) << c.label << ": " << what;
        }
    }
}
