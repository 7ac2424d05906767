// What the player reads of the score: the HUD's hair meter follows the hair, the end scene's
// whip is the hair itself reaching the chosen man, the men fall away from the runner, and each
// man's label names the hair length that fells him in the shipped end scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/math/mathf.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/rope_strand.h"
#include "engine/scene/scene_file.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_asset.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/world_label.h"
#include "game_session.h"
#include "level/end_scene_hair_whip.h"
#include "level/praise_label.h"
#include "ui/hair_meter.h"

namespace game_scene {
namespace {

// Where the shown part of a strand ends: its polyline walked for share x its length.
engine::Vector3 ShownTip(const engine::RopeStrand& p_strand, float p_share) {
    // The first pass sums the segment lengths, the second spends share x total along them and
    // interpolates in the segment where it runs out. Points at z 0, 1 and 3 with share 0.5 leave
    // 1.5 to walk: 1 goes on the first segment, the other 0.5 is a quarter of the second, so the
    // tip is at z 1.5.
    const auto points = p_strand.points();
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) total += (points[i] - points[i - 1]).magnitude();
    float left = total * p_share;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const engine::Vector3 seg = points[i] - points[i - 1];
        const float length = seg.magnitude();
        // Coincident points give a segment of length 0, which must be passed over or the division
        // would fail.
        if (left <= length && length > 0.0f) return points[i - 1] + seg * (left / length);
        left -= length;
    }
    // Rounding can leave a tiny remainder after the last segment. The strand needs at least one
    // point, since back() has no meaning on an empty list.
    return points.back();
}

// A file that can't be opened makes parse throw, so a wrong path fails the test instead of
// yielding empty data.
nlohmann::json ReadContent(const std::string& p_path) {
    std::ifstream in(app::DefaultContentDir() / p_path);
    return nlohmann::json::parse(in);
}

}  // namespace

TEST(FinaleLook, TheHairMeterShowsTheLengthAndTurnsAtTheFirstWinningLength) {
    GameSession run;
    run.Step(2);
    HairMeter* meter = run.world.FindFirstActive<HairMeter>();
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(meter->fill.get(), nullptr);
    ASSERT_NE(meter->percent.get(), nullptr);
    struct Case {
        int pickups;
        const char* text;
        bool wins;
    };
    // Lengths 0.1 (defeat), 0.2, 0.30000001 and 1.0 after 0, 1, 2 and 9 pickups.
    int done = 0;
    for (const Case c : {Case{0, "10%", false}, Case{1, "20%", true}, Case{2, "30%", true}, Case{9, "100%", true}}) {
        // The count carries over from case to case, so these calls number 0, 1, 1 and 7, and the
        // cases must stay in ascending order of pickups.
        for (; done < c.pickups; ++done) run.scene.hair->ExtendHair();
        run.Step();
        EXPECT_FLOAT_EQ(meter->fill->fillAmount, run.hairLength());
        EXPECT_EQ(meter->percent->text, c.text);
        // Length 0.1 gives int(0.6) = 0, the end scene that fells nobody, and 0.2 gives int(1.2) =
        // 1, so the colour turns between the first two cases.
        const engine::Color expected = c.wins ? meter->winColor : meter->defeatColor;
        EXPECT_EQ(meter->fill->color, expected) << c.text;
    }
}

TEST(FinaleLook, TheHairItselfReachesTheChosenManAndTheFelledMenFallAway) {
    // Lengths 0.2, 0.4, 0.8 and 1.0 walked down the empty left lane: end scenes 1, 2, 4 and 6.
    for (const int pickups : {1, 3, 7, 9}) {
        SCOPED_TRACE(pickups);
        GameSession run;
        // All hair is grown before the first press, so the length under test is set before the
        // walk begins.
        for (int i = 0; i < pickups; ++i) run.scene.hair->ExtendHair();
        run.Press();
        run.DragBy(-GameSession::kLanePixels);
        ASSERT_TRUE(run.StepUntil([&] { return run.rec->Count("OnPlayerEnter") > 0; }, 2400));
        run.Release();
        ASSERT_TRUE(run.StepUntil([&] { return run.rec->Count("OnPlayerReachEndScenePosition") > 0; }, 600));
        const float length = run.hairLength();
        // There are seven end scenes but six men. Length 0.4 gives int(2.4) = 2 for both scene and
        // man, while 1.0 gives scene 6 and its man is capped at 5.
        const int sceneIndex = std::clamp(static_cast<int>(length * 6.0f), 0, 6);
        const int man = std::min(sceneIndex, 5);
        const engine::TimelineAsset& scene = *run.scene.endScenes.at(static_cast<std::size_t>(sceneIndex));
        // The hit time is read from the timeline itself, so moving the signal there moves the wait
        // below with it.
        float hit = 0.0f;
        for (const auto& signal : scene.signals())
            if (signal.method == "OnEnScenePlayerHairWhip") hit = signal.time;
        const engine::PlayableDirector* director = run.scene.endScene->director();
        ASSERT_NE(director, nullptr);
        ASSERT_TRUE(run.StepUntil([&] { return director->time() >= hit + 0.15; }, 300));
        EndSceneHairWhip* whip = run.world.FindFirstActive<EndSceneHairWhip>();
        ASSERT_NE(whip, nullptr);
        EXPECT_EQ(whip->activeWhip(), man);
        ASSERT_FALSE(whip->strands.empty());
        // At the hit, the shown hair ends at the man: the lash is the hair, not a prop.
        const engine::Vector3 target = run.scene.multiplierMen.at(static_cast<std::size_t>(man))->position();
        // The hair length doubles as the share of each strand that is shown, so at 0.2 the tip
        // lies a fifth of the way along. Only x and z are compared: the strand may meet the man at
        // any height.
        for (const auto& ref : whip->strands) {
            const engine::RopeStrand* strand = ref.get();
            ASSERT_NE(strand, nullptr);
            const engine::Vector3 tip = ShownTip(*strand, length);
            const float flat = engine::Vector2::Distance({tip.x, tip.z}, {target.x, target.z});
            EXPECT_LT(flat, 1.0f) << "a strand ends " << flat << " units from man " << man;
        }
        // Felled men tip backwards, away from the runner at the end spot.
        ASSERT_TRUE(run.StepUntil([&] { return !run.rec->endSceneResults.empty(); }, 600));
        int felled = 0;
        for (const auto& ref : run.scene.multiplierMen) {
            engine::Transform* figure = ref->Find("Figure");
            ASSERT_NE(figure, nullptr);
            const engine::Vector3 up = figure->rotation() * engine::Vector3::Up();
            // A standing figure's up vector has y = 1. A value above 0.5 means a tilt under 60
            // degrees, which counts as still on his feet.
            if (up.y > 0.5f) continue;
            ++felled;
            EXPECT_GT(up.z, 0.9f) << ref->sceneObject().name() << " fell towards the runner";
        }
        EXPECT_EQ(felled, sceneIndex) << "end scene " << sceneIndex << " fells as many men";
    }
}

TEST(FinaleLook, EachMansLabelNamesTheHairLengthThatFellsHim) {
    // The first end scene whose timeline tips a man over, for each man.
    int firstScene[6] = {-1, -1, -1, -1, -1, -1};
    // Going down from 6 lets lower scenes overwrite higher ones: a man tipped over in scenes 3 to
    // 6 ends up with 3. An entry of -1 means no timeline tips him.
    for (int k = 6; k >= 0; --k) {
        const nlohmann::json timeline = ReadContent("timelines/end_scene_" + std::to_string(k) + ".timeline.json");
        for (const auto& track : timeline["transformTracks"]) {
            const std::string path = track["path"];
            if (track["property"] != "localRotation" || path.rfind("Multiplier Man ", 0) != 0) continue;
            // The prefix is 15 characters long, so path[15] is the man's digit, which must be 0 to
            // 5 to stay inside the array. He counts as felled if his last key turns him more than
            // 45 degrees about x.
            if (track["keys"].back()["value"][0].get<float>() > 45.0f) firstScene[path[15] - '0'] = k;
        }
    }
    GameSession run;
    run.Step(2);
    int labels = 0;
    run.world.ForEachObject(
        [&](engine::SceneObject& o) {
            const auto* label = o.GetComponent<engine::WorldLabel>();
            const auto* text = o.GetComponent<engine::Text>();
            if (!label || !text || !label->target) return;
            // A label is tied to its man by the object it targets, so labels that follow anything
            // else are passed over.
            const auto found = std::find_if(run.scene.multiplierMen.begin(), run.scene.multiplierMen.end(),
                                            [&](const auto& man) { return man.get() == label->target.get(); });
            if (found == run.scene.multiplierMen.end()) return;
            const int man = static_cast<int>(found - run.scene.multiplierMen.begin());
            // ASSERT leaves only this lambda, not the test. The label then goes uncounted, so the
            // total at the end fails as well.
            ASSERT_GE(firstScene[man], 1) << "man " << man << " never falls";
            // This inverts int(length * 6): a man who first falls in scene 3 needs length 3 / 6,
            // so his label must read Percent(0.5).
            EXPECT_EQ(text->text, std::to_string(HairMeter::Percent(static_cast<float>(firstScene[man]) / 6.0f)) + "%")
                << "man " << man;
            ++labels;
        },
        false);
    // Without this count the test would pass on a level that has no labels at all.
    EXPECT_EQ(labels, 6);
}

TEST(FinaleLook, EveryCuttingPieceShowsItsFaceFromBehindAndAMarkBeforeIt) {
    GameSession run;
    for (const char* path :
         {"templates/saw.json", "templates/dual_saw.json", "templates/scissors.json", "templates/razor.json"}) {
        SCOPED_TRACE(path);
        engine::SceneObject& piece = run.world.Instantiate(engine::SceneFile::LoadTemplate(run.world, path));
        piece.transform().SetPosition({0.0f, 1.5f, 30.0f});
        int discs = 0, marks = 0;
        // Each pass steps before it looks, so the discs are checked after 5, 10, 15 and 20 frames,
        // at different angles of their spin.
        for (int frame = 0; frame < 20; frame += 5) {
            run.Step(5);  // the blades spin meanwhile
            const std::function<void(engine::Transform&)> visit = [&](engine::Transform& t) {
                // Children go first because the return below, for a node without a renderer, would
                // otherwise skip its whole subtree.
                for (engine::Transform* child : t.children()) visit(*child);
                auto* look = t.GetComponent<engine::MeshRenderer>();
                if (!look) return;
                if (look->mesh == engine::PrimitiveMesh::Saw) {
                    // A toothed disc's axis is its local z: seen from behind, the camera looks along +z.
                    const engine::Vector3 axis = t.rotation() * engine::Vector3::Forward();
                    // The sign doesn't matter, as either face may point at the camera; 0.5 allows
                    // the axis up to 60 degrees off z.
                    EXPECT_GT(engine::Mathf::Abs(axis.z), 0.5f) << t.sceneObject().name() << " is seen edge-on";
                    ++discs;
                }
                const auto* material = look->sharedMaterial().get();
                // Marks are checked on the first pass only, so each is counted once, whereas a
                // disc adds to its count on every pass.
                if (frame == 0 && material && material->assetPath().ends_with("hazard.material.json")) {
                    const engine::Bounds box = look->bounds();
                    EXPECT_LT(box.max().y, 0.1f) << "the mark lies on the floor";
                    EXPECT_LT(box.max().z, 30.0f) << "the mark lies before the piece";
                    ++marks;
                }
            };
            visit(piece.transform());
        }
        EXPECT_GE(marks, 1);
        // This matches both saw.json and dual_saw.json; scissors and razor need no toothed disc.
        if (std::string(path).find("saw") != std::string::npos) {
            EXPECT_GT(discs, 0);
        }
    }
}

TEST(FinaleLook, AnAffirmationSignSaysAWordOfPraiseThatComesAndGoesWithIt) {
    GameSession run;
    engine::SceneObject& sign =
        run.world.Instantiate(engine::SceneFile::LoadTemplate(run.world, "templates/affirmation.json"));
    sign.transform().SetPosition({0.0f, 5.4f, 20.0f});
    run.Step(2);
    const PraiseLabel* praise = sign.GetComponent<PraiseLabel>();
    ASSERT_NE(praise, nullptr);
    engine::SceneObject* label = praise->label();
    ASSERT_NE(label, nullptr) << "no text for the sign";
    const auto* text = label->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::find(praise->words.begin(), praise->words.end(), text->text), praise->words.end());
    // 20 is the z given to the sign above, so the same list and place must yield the same word
    // again.
    EXPECT_EQ(text->text, PraiseLabel::WordAt(praise->words, 20.0f)) << "the word depends on the place only";
    EXPECT_TRUE(label->activeInHierarchy());
    // No frame runs between the switch and the check, so the label has to follow its sign at once.
    sign.SetActive(false);
    EXPECT_FALSE(label->activeInHierarchy());
    sign.SetActive(true);
    EXPECT_TRUE(label->activeInHierarchy());
    // The Ref can still be asked once the object is gone, when the raw pointer would dangle.
    const engine::Ref<engine::SceneObject> kept = label;
    run.world.Destroy(sign);
    run.Step();
    EXPECT_FALSE(kept) << "the text outlived its sign";
}

}  // namespace game_scene
