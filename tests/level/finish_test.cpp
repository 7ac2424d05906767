// The finish trigger and the end scene: which scene plays, what it reports, and the positions
// the player and the hair aim at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_asset.h"
#include "level/end_scene_director_controller.h"
#include "level/ending_area_trigger.h"
#include "level_fixture.h"

using engine::SceneObject;
using engine::Vector3;
using level_test::ExpectNear;

namespace {

// Sends tagged bodies through a finish volume and plays short timelines on an end-scene
// controller, recording the events each raises. The listeners subscribe on construction and
// unsubscribe on destruction, so one must exist before the action it watches and hears nothing
// once its scope ends. The first fixture moves a body step by step so that physics sees it enter.
// The second wires a director, a controller, positions and seven timelines together while their
// holder is inactive, then activates it. A timeline's closing signal leads the controller to
// report the outcome, which the tests read from the listener.
struct FinishListener {
    int entered = 0;
    FinishListener() { EndingAreaTrigger::OnPlayerEnter.Subscribe<&FinishListener::OnPlayerEndEnter>(this); }
    ~FinishListener() { EndingAreaTrigger::OnPlayerEnter.Unsubscribe<&FinishListener::OnPlayerEndEnter>(this); }
    void OnPlayerEndEnter() { ++entered; }
};

// Keeps the reported outcomes in order. Comparing heard with a one-element vector therefore checks
// both the value and that it was reported exactly once.
struct OutcomeListener {
    std::vector<bool> heard;
    OutcomeListener() { EndSceneDirectorController::OnEndSceneFinish.Subscribe<&OutcomeListener::OnLevelEnd>(this); }
    ~OutcomeListener() { EndSceneDirectorController::OnEndSceneFinish.Unsubscribe<&OutcomeListener::OnLevelEnd>(this); }
    void OnLevelEnd(bool p_won) { heard.push_back(p_won); }
};

class EndingAreaTriggerTest : public level_test::LevelTest {
protected:
    EndingAreaTriggerTest() {
        SceneObject& finish = world.CreateObject("Finish");
        finish.AddComponent<EndingAreaTrigger>();
        auto* volume = finish.AddComponent<engine::BoxCollider>();
        volume->SetIsTrigger(true);
        // Two units deep along z, so a runner moving in half-unit steps lands inside it several
        // times and cannot jump across.
        volume->SetSize({6, 2, 2});
    }

    // A body that runs through the finish volume over a few fixed steps.
    void RunThrough(const std::string& p_tag) {
        // Each call makes a new body and leaves it at z = 5, beyond the volume, so earlier runners
        // do not stand in the way of later ones.
        SceneObject& runner = world.CreateObject("Runner");
        runner.SetTag(p_tag);
        runner.transform().SetPosition({0, 0, -5});
        runner.AddComponent<engine::BoxCollider>();
        runner.AddComponent<engine::Rigidbody>();
        // Lets the body settle outside the volume first, so that the crossing counts as an entry.
        Frames(3);
        // Half-unit steps are exact in floating point, so the loop visits 21 positions, both ends
        // included, with two frames at each.
        for (float z = -5.0f; z <= 5.0f; z += 0.5f) {
            runner.transform().SetPosition({0, 0, z});
            Frames(2);
        }
    }
};

}  // namespace

TEST_F(EndingAreaTriggerTest, OnlyAColliderTaggedPlayerRaisesTheFinish) {
    struct Case {
        const char* tag;
        int raises;
    };
    // The lower-case "player" shows that the tag comparison is case-sensitive. Each case has its
    // own listener, so the count starts from zero.
    for (const Case c : {Case{"Enemy", 0}, Case{"Untagged", 0}, Case{"player", 0}, Case{"Player", 1}}) {
        SCOPED_TRACE(c.tag);
        FinishListener listener;
        RunThrough(c.tag);
        EXPECT_EQ(listener.entered, c.raises);
    }
}

// The second run uses another body with the same tag; a trigger that fired only once would leave
// the count at 1.
TEST_F(EndingAreaTriggerTest, EveryEntryOfThePlayerRaisesTheFinishAgain) {
    FinishListener listener;
    RunThrough("Player");
    RunThrough("Player");
    EXPECT_EQ(listener.entered, 2);
}

namespace {

class EndSceneDirectorControllerTest : public level_test::LevelTest {
protected:
    static constexpr float kSceneLength = 1.0f;

    EndSceneDirectorControllerTest() {
        holder = &world.CreateObject("End Scene");
        // Kept inactive until the fields are set, so the controller first wakes with its
        // references in place.
        holder->SetActive(false);
        director = holder->AddComponent<engine::PlayableDirector>();
        controller = holder->AddComponent<EndSceneDirectorController>();

        SceneObject& spot = world.CreateObject("End Spot");
        spot.transform().SetPosition({0, 0, 100});
        // SetFields refers to objects and assets by these names, so refs has to be filled before
        // the call below.
        refs.objects["spot"] = &spot;
        nlohmann::json men = nlohmann::json::array();
        for (int i = 0; i < 6; ++i) {
            SceneObject& man = world.CreateObject("Man " + std::to_string(i));
            man.transform().SetPosition({static_cast<float>(i) - 2.5f, 0, 110});
            refs.objects["man" + std::to_string(i)] = &man;
            men.push_back("man" + std::to_string(i));
        }
        for (int i = 0; i < 7; ++i) {
            auto scene = std::make_shared<engine::TimelineAsset>("End " + std::to_string(i), kSceneLength);
            // The whip comes halfway and the finish exactly at the end, which leaves room for a
            // test to stop between the two.
            scene->AddSignal(0.5f, "OnEnScenePlayerHairWhip").AddSignal(kSceneLength, "FinishEndScene");
            scenes.push_back(scene);
            refs.assets["end" + std::to_string(i)] = scene;
        }
        SetFields(*controller, {{"m_playerEndSceneSpotTransform", "spot"},
                                {"m_multiplierTransform", men},
                                {"m_playableAssets", {"end0", "end1", "end2", "end3", "end4", "end5", "end6"}}});
        holder->SetActive(true);
    }

    // Plays end scene p_index and runs a little past its end.
    void PlayToEnd(int p_index) {
        controller->PlayEndScene(p_index);
        // With 60 frames to the second this runs about 65 frames. The extra five make up for the
        // truncating cast and carry the timeline past its closing signal.
        Frames(static_cast<int>(kSceneLength / kDt) + 5);
    }

    SceneObject* holder = nullptr;
    engine::PlayableDirector* director = nullptr;
    EndSceneDirectorController* controller = nullptr;
    std::vector<std::shared_ptr<engine::TimelineAsset>> scenes;
};

}  // namespace

TEST_F(EndSceneDirectorControllerTest, TheControllerIsTheInstanceAndHoldsTheDirectorOfItsObject) {
    EXPECT_EQ(EndSceneDirectorController::instance(), controller);
    EXPECT_EQ(controller->director(), director);
}

TEST_F(EndSceneDirectorControllerTest, OnlyTheFirstEndSceneReportsDefeat) {
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        OutcomeListener listener;
        PlayToEnd(k);
        EXPECT_EQ(director->playableAsset(), scenes[static_cast<std::size_t>(k)]);
        EXPECT_EQ(listener.heard, std::vector<bool>{k != 0});
    }
}

TEST_F(EndSceneDirectorControllerTest, TheDefeatSceneListedAgainAtAnotherIndexStillReportsDefeat) {
    // Index 3 now holds the same asset as index 0, so the outcome must follow the asset and not
    // the index. The controller is already active, so the new list also has to be the one
    // PlayEndScene uses.
    SetFields(*controller, {{"m_playableAssets", {"end0", "end1", "end2", "end0", "end4", "end5", "end6"}}});
    OutcomeListener listener;
    PlayToEnd(3);
    EXPECT_EQ(listener.heard, std::vector<bool>{false});
}

TEST_F(EndSceneDirectorControllerTest, TheHairWhipMomentOnlyLogs) {
    OutcomeListener listener;
    controller->PlayEndScene(4);
    // About 45 frames: the whip is due near frame 30 and the finish near frame 60.
    Frames(static_cast<int>(0.75f / kDt));  // past the whip, before the end
    EXPECT_EQ(LinesSaying(engine::LogLevel::Info, "Hair Whip"), 1u);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(EndSceneDirectorControllerTest, PositionsAreReadFromTheSpotAndTheMenWhenAsked) {
    ExpectNear(controller->EndScenePos(), {0, 0, 100});
    ExpectNear(controller->MultiplierManPos(0), {-2.5f, 0, 110});
    ExpectNear(controller->MultiplierManPos(5), {2.5f, 0, 110});
    // Moved after the controller became active, so a position stored at that time would fail the
    // next check.
    world.Find("End Spot")->transform().SetPosition({1, 0, 101});
    ExpectNear(controller->EndScenePos(), {1, 0, 101});
}

TEST_F(EndSceneDirectorControllerTest, IndicesPastTheArraysAreReportedAndChangeNothing) {
    // Gives the bad calls a running scene that they could disturb.
    controller->PlayEndScene(2);
    // The nearest indices outside the seven scenes, 0 to 6; the loop for the six men uses -1 and 6
    // in the same way.
    for (int bad : {-1, 7}) {
        SCOPED_TRACE(bad);
        // Clearing on each pass makes the count of one belong to this call alone.
        log.Clear();
        controller->PlayEndScene(bad);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("no end scene at index " + std::to_string(bad)));
        EXPECT_EQ(director->playableAsset(), scenes[2]);
    }
    for (int bad : {-1, 6}) {
        SCOPED_TRACE(bad);
        log.Clear();
        ExpectNear(controller->MultiplierManPos(bad), Vector3::Zero());
        EXPECT_TRUE(log.Contains("no multiplier man at index " + std::to_string(bad)));
    }
    OutcomeListener listener;
    // No frame has run since scene 2 was started, so its full length is still to play and the
    // listener is in time for the outcome.
    Frames(static_cast<int>(kSceneLength / kDt) + 5);
    EXPECT_EQ(listener.heard, std::vector<bool>{true});  // scene 2 played on undisturbed
}

TEST_F(EndSceneDirectorControllerTest, ASecondControllerRemovesItselfAndTheFirstKeepsItsDirector) {
    SceneObject& other = world.CreateObject("Other End Scene");
    other.SetActive(false);
    auto* otherDirector = other.AddComponent<engine::PlayableDirector>();
    other.AddComponent<EndSceneDirectorController>();
    other.SetActive(true);
    // Checked straight after activation, with no frame between: the duplicate controller is
    // already gone, while the director beside it stays.
    EXPECT_EQ(other.GetComponent<EndSceneDirectorController>(), nullptr);
    EXPECT_NE(other.GetComponent<engine::PlayableDirector>(), nullptr);
    EXPECT_EQ(EndSceneDirectorController::instance(), controller);
    EXPECT_EQ(controller->director(), director);
    EXPECT_NE(controller->director(), otherDirector);
}
