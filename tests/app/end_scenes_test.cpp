// The seven end scenes the level ships: each plays 2 to 4 seconds, whips the hair once before it
// finishes, and no two are the same; scene 0 (the defeat) fells nobody.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/game_level.h"
#include "engine/scene/asset_database.h"
#include "engine/timeline/timeline_asset.h"

namespace {

TEST(EndScenes, SevenDistinctScenesOfTwoToFourSecondsEachWhipOnceBeforeTheyFinish) {
    app::UseContentFolder(app::DefaultContentDir());
    std::set<std::string> seen;
    for (int i = 0; i < 7; ++i) {
        const std::string path = "timelines/end_scene_" + std::to_string(i) + ".timeline.json";
        SCOPED_TRACE(path);
        const auto timeline = std::dynamic_pointer_cast<engine::TimelineAsset>(engine::AssetDatabase::Load(path));
        ASSERT_TRUE(timeline);
        EXPECT_GE(timeline->duration(), 2.0f);
        EXPECT_LE(timeline->duration(), 4.0f);
        const auto signals = timeline->signals();
        ASSERT_EQ(signals.size(), 2u);
        EXPECT_EQ(signals[0].method, "OnEnScenePlayerHairWhip");
        EXPECT_LT(signals[0].time, signals[1].time);
        EXPECT_EQ(signals[1].method, "FinishEndScene");
        EXPECT_FLOAT_EQ(signals[1].time, timeline->duration());
        std::ifstream in(app::DefaultContentDir() / path);
        const nlohmann::json doc = nlohmann::json::parse(in);
        EXPECT_TRUE(seen.insert(doc.dump()).second) << "the same as another end scene";
        // Who falls: the men whose rotation the scene animates.
        int falls = 0;
        for (const auto& track : timeline->transformTracks())
            falls +=
                track.path.rfind("Multiplier Man", 0) == 0 && track.property == engine::CurveProperty::LocalRotation;
        if (i == 0)
            EXPECT_EQ(falls, 0) << "the defeat fells nobody";
        else
            EXPECT_GT(falls, 0) << "a victory fells the men the hair reaches";
    }
}

}  // namespace
