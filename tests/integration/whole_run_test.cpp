// Whole runs of the level through the real components: a finger on the input surface, frames of
// 1/60 s, the events, sounds and state that come out.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/component_fields.h"
#include "engine/audio/audio_source.h"
#include "engine/math/mathf.h"
#include "engine/render/follow_offset.h"
#include "engine/scene/scene_file.h"
#include "engine/services/random.h"
#include "engine/services/trace.h"
#include "engine/timeline/playable_director.h"
#include "game_session.h"
#include "level/end_scene_director_controller.h"
#include "level/ending_area_trigger.h"
#include "ui/game_start_ui_controller.h"
#include "ui/post_game_ui_controller.h"

namespace game_scene {
namespace {

void ExpectNear(engine::Vector3 p_got, engine::Vector3 p_want, float p_tolerance) {
    EXPECT_NEAR(p_got.x, p_want.x, p_tolerance);
    EXPECT_NEAR(p_got.y, p_want.y, p_tolerance);
    EXPECT_NEAR(p_got.z, p_want.z, p_tolerance);
}

void ExpectSameColor(engine::Color p_got, engine::Color p_want) {
    EXPECT_EQ(p_got.r, p_want.r);
    EXPECT_EQ(p_got.g, p_want.g);
    EXPECT_EQ(p_got.b, p_want.b);
    EXPECT_EQ(p_got.a, p_want.a);
}

// The colour the hair starts with, as the level sets it.
HairColor InitialHairColor(const GameScene& p_scene) {
    const nlohmann::json c = app::ComponentFields::Read(*p_scene.hair, "m_initHairColor");
    auto colour = [](const nlohmann::json& v) { return engine::Color{v[0], v[1], v[2], v[3]}; };
    return {colour(c.at("MainColor")), colour(c.at("EmissionColor"))};
}

// The end scene the director holds, as an index into the controller's list; -1 for none.
int PlayedEndScene(const GameScene& p_scene) {
    const auto& held = p_scene.endScene->director()->playableAsset();
    for (std::size_t i = 0; i < p_scene.endScenes.size(); ++i)
        if (p_scene.endScenes[i] == held) return static_cast<int>(i);
    return -1;
}

// The walk to the end spot: frames from the finish to the arrival match the distance at 0.7
// times the running speed (3 units per second), and the player stands on the spot, at its height.
void ExpectWalkToTheEndSpot(const GameSession& p_run) {
    const RunRecorder::Raise* entered = p_run.rec->First("OnPlayerEnter");
    const RunRecorder::Raise* arrived = p_run.rec->First("OnPlayerReachEndScenePosition");
    ASSERT_NE(entered, nullptr);
    ASSERT_NE(arrived, nullptr);
    const engine::Vector3 endSpot = p_run.scene.endSpot->position();
    const engine::Vector3 target{endSpot.x, entered->playerPos.y, endSpot.z};
    const float walkSeconds = engine::Vector3::Distance(entered->playerPos, target) / (3.0f * 0.7f);
    EXPECT_NEAR(static_cast<float>(arrived->frame - entered->frame), walkSeconds * 60.0f, 2.0f);
    ExpectNear(arrived->playerPos, target, 0.05f);
    // The end scene plays for its length, then reports.
    const RunRecorder::Raise* finished = p_run.rec->First("OnEndSceneFinish");
    ASSERT_NE(finished, nullptr);
    const float length = p_run.scene.endScenes.at(static_cast<std::size_t>(PlayedEndScene(p_run.scene)))->duration();
    EXPECT_NEAR(static_cast<float>(finished->frame - arrived->frame), length * 60.0f, 2.0f);
}

TEST(WholeRun, WhippingTheEnemyCollectingAndSteeringPastTheSawWins) {
    GameSession run;
    ASSERT_TRUE(run.WhipCollectAndFinish(/*p_sweepHairIntoSaw=*/false)) << "the run did not reach its end scene";
    const RunRecorder& rec = *run.rec;
    const GameScene& level = run.scene;

    // The main chain, in the order the game raises it (the every-frame holds left out).
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{
                               "OnHairLengthUpdate",  // the hair applies its initial length
                               "OnInputDown",
                               "OnMoveStart",
                               "OnHairLengthUpdate",
                               "OnHairLengthUpdate",  // pickups at z 5 and 10
                               "OnWhipTutorial",
                               "OnInputTap",
                               "OnWhipStart",
                               "OnMoveInputRelease",
                               "OnEnemyKill",
                               "OnSpawnCoins",  // at the whip's hit frame
                               "OnWhipEnd",
                               "OnInputDown",
                               "OnMoveStart",
                               "OnHairLengthUpdate",
                               "OnHairLengthUpdate",  // z 26 and 30
                               "OnInputDrag",         // into the right lane
                               "OnHairLengthUpdate",
                               "OnHairLengthUpdate",
                               "OnHairLengthUpdate",
                               "OnHatPickup",
                               "OnPlayerEnter",
                               "OnHairLengthUpdate",  // the tip aims at a multiplier man
                               "OnInputTap",
                               "OnMoveInputRelease",  // disarmed: no whip
                               "OnPlayerReachEndScenePosition",
                               "OnEndSceneFinish",
                           }));

    // The whip: the enemy falls and drops its coins one unit above it, with its two effects;
    // the wall within reach breaks in the same strike.
    ASSERT_EQ(level.enemies.size(), 1u);
    EXPECT_TRUE(level.enemies[0]->isDead());
    const engine::Vector3 enemyPos = level.enemies[0]->transform().position();
    ASSERT_EQ(rec.coinDrops.size(), 1u);
    ExpectNear(rec.coinDrops[0].first, enemyPos + engine::Vector3(0, 1, 0), 1e-4f);
    EXPECT_EQ(rec.coinDrops[0].second, kEnemyCoins);
    ASSERT_EQ(rec.coinExplosionsAtDrop.size(), 1u);
    ExpectNear(rec.coinExplosionsAtDrop[0], enemyPos + engine::Vector3(0, 1, 0), 1e-4f);
    ASSERT_EQ(rec.whipAffirmsAtDrop.size(), 1u);
    ExpectNear(rec.whipAffirmsAtDrop[0], enemyPos + engine::Vector3(0, 2, -1), 1e-4f);
    EXPECT_FALSE(level.walls.at(0)->sceneObject().activeSelf());
    EXPECT_EQ(rec.Count("OnObstacleHit"), 0u);
    EXPECT_EQ(run.store.GetInt("CoinsCount"), GameSession::kStartingCoins + kEnemyCoins);

    // Sounds, on their channels: the music from the start; a chime for each hair pickup; the
    // swing, then the wall breaking inside the strike, then the hit sound after it; the HUD's coins
    // scatter, then arrive one by one; the hat; then the finish, the end scene's whip, one fall for
    // each of the four men end scene 4 knocks over (men 1 to 4), and the victory.
    EXPECT_EQ(run.Sounds("play"), (std::vector<std::string>{"BGM_default:level_music"}));
    std::vector<std::string> expectedSounds{"SFX:hair_pickup", "SFX:hair_pickup", "SFX:swing",
                                            "SFX:break",       "SFX:hit",         "Coins:coin_drop"};
    expectedSounds.insert(expectedSounds.end(), 4, "Coins:coin_pickup");
    expectedSounds.insert(expectedSounds.end(), 5, "SFX:hair_pickup");
    for (const char* s : {"SFX:hat_pickup", "SFX:finish_line", "SFX:end_scene_whip"}) expectedSounds.push_back(s);
    expectedSounds.insert(expectedSounds.end(), 4, "SFX:men_fall");
    expectedSounds.push_back("SFX:victory");
    EXPECT_EQ(run.Sounds("oneshot"), expectedSounds);

    // Pickups: each lengthens the hair by 0.1 (the saw was passed), the hat is worn, and the
    // hair shows the colour of the last pickup.
    std::vector<float> lengths;
    for (const RunRecorder::Raise& r : rec.raises)
        if (r.event == "OnHairLengthUpdate") lengths.push_back(r.hairLength);
    const std::vector<float> expected{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.8f};
    ASSERT_EQ(lengths.size(), expected.size());
    for (std::size_t i = 0; i < lengths.size(); ++i) EXPECT_NEAR(lengths[i], expected[i], 1e-5f) << "raise " << i;
    for (const auto& pickup : level.hairPickups) EXPECT_FALSE(pickup->sceneObject().activeSelf());
    EXPECT_EQ(rec.hatPickups, (std::vector<std::int32_t>{kHatIndex}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(level.hats[i]->activeSelf(), i == kHatIndex) << "hat " << i;
    const HairColor& last = level.hairPickups.back()->HairColor();
    ExpectSameColor(level.hairStrands->GetColor("_BaseColor"), last.MainColor);
    ExpectSameColor(level.hairStrands->GetColor("_EmissionColor"), last.EmissionColor);
    ExpectSameColor(level.hairMesh->material()->GetColor("_BaseColor"), last.MainColor);
    EXPECT_NEAR(level.hairStrands->GetFloat("_FillAmount"), 0.8f * 20.0f, 1e-4f);

    // The finish: the tip aims at the man of length band floor(0.8 x 6) = 4, the player walks to
    // the end spot, end scene 4 plays and reports a win.
    ExpectNear(rec.reachPoints.back(), level.multiplierMen[4]->position(), 1e-5f);
    ExpectWalkToTheEndSpot(run);
    EXPECT_EQ(PlayedEndScene(level), engine::Mathf::FloorToInt(run.hairLength() * 6.0f));
    EXPECT_EQ(PlayedEndScene(level), 4);
    EXPECT_EQ(rec.endSceneResults, (std::vector<bool>{true}));

    // The follow camera eased out to its farthest offset for hair past 0.7; at the end the end
    // scene's camera has the view, nearer the men, so that they are seen to fall.
    ExpectNear(level.camera->GetComponent<engine::FollowOffset>()->followOffset(), engine::Vector3(0, 4.6f, -8.6f),
               1e-3f);
    ExpectNear(level.camera->transform().position(),
               EndSceneDirectorController::instance()->EndScenePos() + engine::Vector3(0, 4.4f, -6.0f), 1e-3f);

    ASSERT_EQ(run.sdk.calls().size(), 2u) << "the set-up, then the result screen's report";
    EXPECT_EQ(run.sdk.calls()[0].kind, "Setup");
    EXPECT_EQ(run.log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(run.log.Count(engine::LogLevel::Error), 0u);
}

TEST(WholeRun, CollectingNothingReachesTheFinishWithShortHairAndLoses) {
    GameSession run;
    ASSERT_TRUE(run.KeepLeftToTheFinish()) << "the run did not reach its end scene";
    const RunRecorder& rec = *run.rec;

    EXPECT_EQ(rec.Names(), (std::vector<std::string>{
                               "OnHairLengthUpdate",
                               "OnInputDown",
                               "OnInputDrag",  // steered left while the tap window is still open
                               "OnMoveStart",
                               "OnWhipTutorial",
                               "OnPlayerEnter",
                               "OnHairLengthUpdate",
                               "OnInputTap",
                               "OnMoveInputRelease",
                               "OnPlayerReachEndScenePosition",
                               "OnEndSceneFinish",
                           }));
    EXPECT_FLOAT_EQ(run.hairLength(), 0.1f);
    for (const auto& pickup : run.scene.hairPickups) EXPECT_TRUE(pickup->sceneObject().activeSelf());
    ExpectSameColor(run.scene.hairStrands->GetColor("_BaseColor"), InitialHairColor(run.scene).MainColor);
    ExpectNear(rec.reachPoints.back(), run.scene.multiplierMen[0]->position(), 1e-5f);
    ExpectWalkToTheEndSpot(run);
    EXPECT_EQ(PlayedEndScene(run.scene), 0);
    EXPECT_EQ(rec.endSceneResults, (std::vector<bool>{false}));
    // The defeat scene's whip still cracks; no man falls.
    EXPECT_EQ(run.Sounds("oneshot"), (std::vector<std::string>{"SFX:finish_line", "SFX:end_scene_whip", "SFX:defeat"}));
    EXPECT_EQ(run.store.GetInt("CoinsCount"), GameSession::kStartingCoins);
}

TEST(WholeRun, SteeringTheTrailingHairIntoTheSawCutsItWhereItTouches) {
    GameSession run;
    ASSERT_TRUE(run.WhipCollectAndFinish(/*p_sweepHairIntoSaw=*/true)) << "the run did not reach its end scene";

    // Back into the centre lane 4.5 units past the saw: the hair behind the head swings into it
    // and keeps what lies between the head and the saw, at 11 units per full length.
    const engine::Vector3 saw = run.scene.saws.at(0)->transform().position();
    const RunRecorder::Raise* cut = nullptr;
    for (const RunRecorder::Raise& r : run.rec->raises)
        if (!cut && r.event == "OnHairLengthUpdate" && r.playerPos.z > saw.z && r.playerPos.x < run.scene.laneX[2])
            cut = &r;
    ASSERT_NE(cut, nullptr) << "the saw cut nothing";
    EXPECT_NEAR(cut->hairLength, (cut->playerPos.z - saw.z) / 11.0f, 1e-5f);
    EXPECT_NEAR(run.hairLength(), cut->hairLength, 1e-6f);
    const std::vector<std::string> sounds = run.Sounds("oneshot");
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "SFX:hair_cut"), 1);

    // Only the right lane's first pickup was taken; about 0.41 of hair is band 2, still a win.
    EXPECT_FALSE(run.scene.hairPickups[4]->sceneObject().activeSelf());
    EXPECT_TRUE(run.scene.hairPickups[5]->sceneObject().activeSelf());
    EXPECT_TRUE(run.rec->hatPickups.empty());
    EXPECT_EQ(PlayedEndScene(run.scene), 2);
    EXPECT_EQ(run.rec->endSceneResults, (std::vector<bool>{true}));
}

// ---- Determinism ------------------------------------------------------------------------

// Every trace record (event raise, sound, log line, SDK call, scene load) while alive.
class TraceCapture {
public:
    TraceCapture() {
        engine::Trace::ClearClock();  // a world of an earlier run left its clock
        engine::Trace::SetSink([this](const nlohmann::json& p_record) { records.push_back(p_record); });
    }
    ~TraceCapture() {
        engine::Trace::SetSink({});
        engine::Trace::ClearClock();
    }
    std::vector<nlohmann::json> records;
};

struct PlayedRun {
    std::vector<nlohmann::json> trace;
    nlohmann::json finalState;
};

PlayedRun PlayWinningRun(std::uint64_t p_seed) {
    PlayedRun played;
    TraceCapture capture;
    {
        GameSession run(p_seed);
        EXPECT_TRUE(run.WhipCollectAndFinish(/*p_sweepHairIntoSaw=*/false));
        const engine::Vector3 p = run.playerPos();
        const engine::Color c = run.scene.hairStrands->GetColor("_BaseColor");
        nlohmann::json pickupColours = nlohmann::json::array();
        for (const auto& pickup : run.scene.hairPickups) {
            const engine::Color m = pickup->HairColor().MainColor;
            pickupColours.push_back({m.r, m.g, m.b});
        }
        played.finalState = {{"frame", run.world.frameCount()},
                             {"player", {p.x, p.y, p.z}},
                             {"hair", run.hairLength()},
                             {"colour", {c.r, c.g, c.b, c.a}},
                             {"pickups", pickupColours},
                             {"endScene", PlayedEndScene(run.scene)},
                             {"coins", run.store.GetInt("CoinsCount")},
                             {"random", engine::Random::GetState().s}};
    }
    played.trace = std::move(capture.records);
    return played;
}

TEST(WholeRun, TheSameInputAndSeedReplayTheSameRun) {
    const PlayedRun first = PlayWinningRun(2024);
    const PlayedRun second = PlayWinningRun(2024);

    std::set<std::string> kinds;
    for (const nlohmann::json& r : first.trace) kinds.insert(r.at("kind").get<std::string>());
    for (const char* kind : {"scene_load", "event", "sound", "sdk"}) EXPECT_TRUE(kinds.count(kind)) << kind;
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (std::size_t i = 0; i < first.trace.size(); ++i)
        ASSERT_EQ(first.trace[i], second.trace[i]) << "the runs part at trace record " << i;
    EXPECT_EQ(first.finalState, second.finalState);

    // The seed is what the runs share: another one draws other pickup colours.
    EXPECT_NE(PlayWinningRun(7).finalState.at("pickups"), first.finalState.at("pickups"));
}

// What a new world traces before its first frame (its scene load, the level's start-up raises)
// carries no stamp of the last world's clock.
TEST(WholeRun, ANewWorldDoesNotStampItsStartUpWithTheLastWorldsClock) {
    std::vector<nlohmann::json> records;
    engine::Trace::ClearClock();
    engine::Trace::SetSink([&](const nlohmann::json& p_record) { records.push_back(p_record); });
    {
        GameSession first;
        first.Step(30);
    }
    records.clear();
    {
        GameSession second;  // loads "Game_Scene" before its first frame
    }
    engine::Trace::SetSink({});
    engine::Trace::ClearClock();

    std::size_t startUp = 0;
    for (const nlohmann::json& r : records) {
        if (r.contains("frame") && r.at("frame") != 0) break;
        ++startUp;
    }
    EXPECT_GT(startUp, 0u) << "the new world's scene load is stamped with frame " << records.at(0).value("frame", -1);
}

// ---- Reload -----------------------------------------------------------------------------

struct HandlerCount {
    const char* event;
    std::size_t count;
    std::size_t expected;
};

template <class Event>
HandlerCount Handlers(const Event& p_event, std::size_t p_expected) {
    return {p_event.name(), p_event.Count(), p_expected};
}

TEST(WholeRun, ReloadingTheLevelKeepsTheCoinsAndTheSurvivingServices) {
    GameSession run;
    ASSERT_TRUE(run.WhipCollectAndFinish(/*p_sweepHairIntoSaw=*/false));
    const std::int32_t coins = run.store.GetInt("CoinsCount");
    ASSERT_EQ(coins, GameSession::kStartingCoins + kEnemyCoins);

    // The services whose DestroyOnLoad is false stay; the end-scene controller goes with the level.
    const engine::Ref<GameSettings> settings = GameSettings::instance();
    const engine::Ref<SFXPlayer> sfx = SFXPlayer::instance();
    const engine::Ref<Tobrisk::ObjectPooling::ObjectPool> recycler = Tobrisk::ObjectPooling::ObjectPool::instance();
    const engine::Ref<Tobrisk::ObjectPooling::ObjectPoolManager> pools =
        Tobrisk::ObjectPooling::ObjectPoolManager::instance();
    const engine::Ref<CoinsManager> wallet = CoinsManager::instance();
    const engine::Ref<EndSceneDirectorController> endScene = EndSceneDirectorController::instance();
    const engine::Ref<engine::SceneObject> oldPlayer = run.scene.player;

    run.StopWatching();
    run.log.Clear();
    run.world.LoadScene("Game_Scene");
    run.Step();

    EXPECT_FALSE(oldPlayer) << "the old level's objects are gone";
    ASSERT_TRUE(run.scene.player) << "the level is built again";
    EXPECT_EQ(EndingAreaTrigger::OnPlayerEnter.Count(), 5u);  // the player's four and the sound cues

    EXPECT_EQ(GameSettings::instance(), settings.get());
    EXPECT_EQ(Tobrisk::ObjectPooling::ObjectPool::instance(), recycler.get());
    EXPECT_EQ(Tobrisk::ObjectPooling::ObjectPoolManager::instance(), pools.get());
    EXPECT_EQ(CoinsManager::instance(), wallet.get());
    for (const engine::Ref<engine::Component>& survivor :
         {engine::Ref<engine::Component>(settings), engine::Ref<engine::Component>(recycler),
          engine::Ref<engine::Component>(pools), engine::Ref<engine::Component>(wallet)})
        EXPECT_TRUE(survivor) << "a service whose DestroyOnLoad is false was destroyed by the reload";
    // The new level's own copies of those services removed themselves, each saying so.
    EXPECT_FALSE(run.scene.settings);
    EXPECT_FALSE(run.scene.recycler);
    EXPECT_FALSE(run.scene.pools);
    EXPECT_FALSE(run.scene.coins);
    EXPECT_EQ(run.log.Count(engine::LogLevel::Error), 4u);
    for (const char* name : {"GameSettings", "Tobrisk.ObjectPooling.ObjectPool",
                             "Tobrisk.ObjectPooling.ObjectPoolManager", "CoinsManager"})
        EXPECT_TRUE(run.log.Contains("Another instance of " + std::string(name) + " is already exist!")) << name;
    // The sound player and the end-scene controller hold objects of the level and go with it.
    EXPECT_FALSE(sfx);
    ASSERT_TRUE(run.scene.sfx);
    EXPECT_EQ(SFXPlayer::instance(), run.scene.sfx.get());
    EXPECT_FALSE(endScene);
    ASSERT_TRUE(run.scene.endScene);
    EXPECT_EQ(EndSceneDirectorController::instance(), run.scene.endScene.get());

    EXPECT_EQ(run.store.GetInt("CoinsCount"), coins);
    EXPECT_EQ(CoinsManager::instance()->GetCoinsCount(), coins);
    EXPECT_EQ(run.sdk.calls().size(), 3u) << "the analytics set up again for the new level";

    // The static events hold the new level's handlers only.
    const HandlerCount table[] = {
        Handlers(PlayerUIControl::OnInputDown, 1),
        Handlers(PlayerUIControl::OnMoveStart, 1),
        Handlers(PlayerUIControl::OnInputHold, 2),
        Handlers(PlayerUIControl::OnInputDrag, 1),
        Handlers(PlayerUIControl::OnInputTap, 1),
        Handlers(PlayerUIControl::OnMoveInputRelease, 1),
        Handlers(PlayerUIControl::OnShowTutorial, 1),  // the HUD
        Handlers(PlayerWhipControl::OnWhipStart, 2),
        Handlers(PlayerWhipControl::OnWhipEnd, 1),
        Handlers(PlayerHairControl::OnHairLengthUpdate, 1),
        Handlers(PlayerCollecting::OnHatPickup, 2),  // the hats and the sound cues
        Handlers(PlayerCollecting::OnWhipTutorial, 1),
        Handlers(PlayerCollecting::OnObstacleHit, 1),
        Handlers(PlayerMovement::OnPlayerReachEndScenePosition, 2),
        Handlers(EndingAreaTrigger::OnPlayerEnter, 5),
        Handlers(EnemyControl::OnEnemyKill, 1),
        Handlers(CoinsManager::OnSpawnCoins, 1),
        Handlers(EndSceneDirectorController::OnEndSceneFinish, 3),  // the HUD, the result screen, the sound cues
        Handlers(GameStartUIController::OnGameStart, 0),
        Handlers(PostGameUIController::OnNextLevel, 0),
        Handlers(PostGameUIController::OnLevelRestart, 1),
    };
    for (const HandlerCount& h : table) EXPECT_EQ(h.count, h.expected) << h.event;

    // The reloaded level plays on the surviving services.
    run.StartWatching();
    run.log.Clear();
    ASSERT_TRUE(run.KeepLeftToTheFinish()) << "the reloaded level did not reach its end scene";
    EXPECT_EQ(PlayedEndScene(run.scene), 0);
    EXPECT_EQ(run.rec->endSceneResults, (std::vector<bool>{false}));
    EXPECT_EQ(run.log.Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(run.log.Count(engine::LogLevel::Warning), 0u);
}

// A second sound player in a reloaded level removes only its component and leaves its channels,
// whose music starts by itself; the level's sound player therefore goes with the level
// (DestroyOnLoad), and a reload leaves one music track playing.
TEST(WholeRun, ReloadingTheLevelLeavesOneMusicTrackPlaying) {
    GameSession run;
    run.Step(30);
    run.world.LoadScene("Game_Scene");
    run.Step();

    std::vector<engine::AudioSource*> sources;
    run.world.FindAllActive(sources);
    int playingMusic = 0;
    for (const engine::AudioSource* s : sources)
        if (s->isPlaying() && s->clip && s->clip->name() == "level_music") ++playingMusic;
    EXPECT_EQ(playingMusic, 1);
}

// A loaded scene is marked active as a whole before any callback runs, so a pickup listed before
// the settings still finds the level's settings rather than making a temporary one.
TEST(WholeRun, ARunwayListedBeforeTheServicesStillUsesTheLevelsSettings) {
    engine::LogCapture log;
    engine::World world;
    GameScene scene;
    engine::Ref<HairCollectible> early;
    world.RegisterScene("Game_Scene", [&](engine::World& w) {
        engine::SceneObject& pickup = w.CreateObject("Early Hair Pickup");
        pickup.AddComponent<engine::MeshRenderer>();
        early = pickup.AddComponent<HairCollectible>();
        engine::SceneFile::Load(w, DefaultContentDir() / kTestLevelFile);
        scene = FindGameLevel(w);
    });
    UseContentFolder(DefaultContentDir());
    ASSERT_TRUE(world.LoadSceneNow("Game_Scene"));
    world.Step(GameSession::kDt);

    EXPECT_FALSE(log.Contains("a temporary one is created"));
    EXPECT_TRUE(scene.settings) << "the level's GameSettings removed itself";
    ASSERT_NE(GameSettings::instance(), nullptr);
    const std::vector<HairColor>& palette = scene.settings->HairColors;
    EXPECT_EQ(GameSettings::instance()->HairColors.size(), palette.size());
    ASSERT_TRUE(early);
    EXPECT_NE(std::find(palette.begin(), palette.end(), early->HairColor()), palette.end());
}

}  // namespace
}  // namespace game_scene
