/*
 * Plays the level from simulated finger input and records the events the game raises. A session
 * seeds the random numbers, starts a recorder, loads the scene and runs one frame; press, drag and
 * release then each send one pointer event and run one more. The recorder's handlers append to a
 * shared list of raises, and the scripted runs step the world until a position or an event count
 * in that list is reached. Those runs therefore need an active recorder.
 */
#include "game_session.h"

#include <gtest/gtest.h>

#include <cctype>

#include "engine/services/random.h"
#include "level/end_scene_director_controller.h"
#include "level/ending_area_trigger.h"
#include "ui/game_start_ui_controller.h"
#include "ui/post_game_ui_controller.h"

namespace game_scene {

namespace {

std::vector<engine::Vector3> ActivePositions(const engine::World& p_world, std::string_view p_name) {
    std::vector<engine::Vector3> at;
    p_world.ForEachObject(
        [&](engine::SceneObject& o) {
            if (o.name() == p_name) at.push_back(o.transform().position());
        },
        false);
    return at;
}

}  // namespace

// ---- RunRecorder ----------------------------------------------------------------------------

#define HW_EACH_WATCHED_EVENT(X)                                            \
    X(PlayerUIControl::OnInputDown, InputDown)                              \
    X(PlayerUIControl::OnMoveStart, MoveStart)                              \
    X(PlayerUIControl::OnInputHold, InputHold)                              \
    X(PlayerUIControl::OnInputDrag, InputDrag)                              \
    X(PlayerUIControl::OnInputTap, InputTap)                                \
    X(PlayerUIControl::OnMoveInputRelease, MoveInputRelease)                \
    X(PlayerUIControl::OnShowTutorial, ShowTutorial)                        \
    X(PlayerWhipControl::OnWhipStart, WhipStart)                            \
    X(PlayerWhipControl::OnWhipEnd, WhipEnd)                                \
    X(PlayerHairControl::OnHairLengthUpdate, HairLengthUpdate)              \
    X(PlayerCollecting::OnHatPickup, HatPickup)                             \
    X(PlayerCollecting::OnWhipTutorial, WhipTutorial)                       \
    X(PlayerCollecting::OnObstacleHit, ObstacleHit)                         \
    X(PlayerMovement::OnPlayerReachEndScenePosition, ReachEndScenePosition) \
    X(EndingAreaTrigger::OnPlayerEnter, PlayerEnter)                        \
    X(EnemyControl::OnEnemyKill, EnemyKill)                                 \
    X(CoinsManager::OnSpawnCoins, SpawnCoins)                               \
    X(EndSceneDirectorController::OnEndSceneFinish, EndSceneFinish)         \
    X(GameStartUIController::OnGameStart, GameStart)                        \
    X(PostGameUIController::OnNextLevel, NextLevel)                         \
    X(PostGameUIController::OnLevelRestart, LevelRestart)

RunRecorder::RunRecorder(const GameScene& p_scene) : m_scene(p_scene) {
// The list above yields one statement per entry: its EnemyKill row becomes
// EnemyControl::OnEnemyKill.Subscribe<&RunRecorder::EnemyKill>(this). A new row thus needs a
// member function of that name, and is unsubscribed below without further work.
#define HW_SUBSCRIBE(event, handler) event.Subscribe<&RunRecorder::handler>(this);
    HW_EACH_WATCHED_EVENT(HW_SUBSCRIBE)
#undef HW_SUBSCRIBE
}

RunRecorder::~RunRecorder() {
// The events hold this recorder's address, so each subscription must end here or a later raise
// would call a destroyed object.
#define HW_UNSUBSCRIBE(event, handler) event.Unsubscribe<&RunRecorder::handler>(this);
    HW_EACH_WATCHED_EVENT(HW_UNSUBSCRIBE)
#undef HW_UNSUBSCRIBE
}

void RunRecorder::Add(const char* p_event) {
    const engine::SceneObject* player = m_scene.player.get();
    const PlayerHairControl* hair = m_scene.hair.get();
    // Player and hair may not be there yet when an event comes. The position is then zero and the
    // length -1, which no real hair length can be mistaken for.
    raises.push_back({p_event, engine::World::Current().frameCount(),
                      player ? player->transform().position() : engine::Vector3::Zero(),
                      hair ? hair->normalizedLength() : -1.0f});
}

void RunRecorder::HairLengthUpdate(engine::Vector3 p_point) {
    Add("OnHairLengthUpdate");
    reachPoints.push_back(p_point);
}

void RunRecorder::HatPickup(std::int32_t p_index) {
    Add("OnHatPickup");
    hatPickups.push_back(p_index);
}

void RunRecorder::SpawnCoins(engine::Vector3 p_pos, std::int32_t p_count) {
    Add("OnSpawnCoins");
    coinDrops.emplace_back(p_pos, p_count);
    const engine::World& world = engine::World::Current();
    // Both snapshots are replaced at each drop and so describe the latest one, while coinDrops
    // keeps them all.
    coinExplosionsAtDrop = ActivePositions(world, "FX_CoinExpl");
    whipAffirmsAtDrop = ActivePositions(world, "FX_WhipAffirm");
}

void RunRecorder::EndSceneFinish(bool p_win) {
    Add("OnEndSceneFinish");
    endSceneResults.push_back(p_win);
}

std::vector<std::string> RunRecorder::Names() const {
    std::vector<std::string> out;
    // Holds are left out of the sequence only; Count and First still see them.
    for (const Raise& r : raises)
        if (r.event != "OnInputHold") out.push_back(r.event);
    return out;
}

std::size_t RunRecorder::Count(std::string_view p_event) const {
    std::size_t n = 0;
    for (const Raise& r : raises)
        if (r.event == p_event) ++n;
    return n;
}

// Null if the event was never raised. The pointer leads into the recorder's own list, so use it
// before stepping on or stopping the watch.
const RunRecorder::Raise* RunRecorder::First(std::string_view p_event) const {
    for (const Raise& r : raises)
        if (r.event == p_event) return &r;
    return nullptr;
}

#undef HW_EACH_WATCHED_EVENT

// ---- GameSession ----------------------------------------------------------------------------

GameSession::GameSession(std::uint64_t p_seed) {
    // Seed, coin balance and recorder all come before the load, so that the scene starts from
    // known values and events raised while loading are recorded too.
    engine::Random::InitState(p_seed);
    store.SetInt("CoinsCount", kStartingCoins);
    StartWatching();
    RegisterContentScenes(world, {.levelFile = kTestLevelFile,
                                  .onLevelLoaded = [this](const GameScene& p_level) { scene = p_level; }});
    // ADD_FAILURE doesn't end the constructor, which is why the scripted runs check for a player
    // first.
    if (!world.LoadSceneNow("Game_Scene")) ADD_FAILURE() << "\"Game_Scene\" did not load; see the log";
    Step();  // the first frame starts everything
}

GameSession::~GameSession() = default;

void GameSession::StopWatching() { rec.reset(); }

// Called again, this begins an empty record; the new recorder subscribes before the old one is
// destroyed.
void GameSession::StartWatching() { rec = std::make_unique<RunRecorder>(scene); }

void GameSession::Step(int p_frames) {
    for (int i = 0; i < p_frames; ++i) world.Step(kDt);
}

bool GameSession::StepUntil(const std::function<bool()>& p_done, int p_maxFrames) {
    // The condition is tested before each frame, so one that already holds costs none. It is asked
    // once more after the loop and must have no side effects.
    for (int i = 0; i < p_maxFrames && !p_done(); ++i) Step();
    return p_done();
}

void GameSession::Press(engine::Vector2 p_pos) {
    m_finger = p_pos;
    events().PointerDown(0, m_finger);
    Step();
}

void GameSession::DragBy(float p_dx) {
    // Moves add up from the last position, so a drag of +kLanePixels followed by -kLanePixels
    // brings the finger back to where it was pressed.
    m_finger.x += p_dx;
    events().PointerMove(0, m_finger);
    Step();
}

void GameSession::Release() {
    events().PointerUp(0, m_finger);
    Step();
}

bool GameSession::WhipCollectAndFinish(bool p_sweepHairIntoSaw) {
    constexpr int kTenSeconds = 600;
    if (!scene.player) return false;
    Press();
    if (!StepUntil([&] { return playerPos().z >= 15.5f; }, kTenSeconds)) return false;
    Release();
    // Letting go sets off the whip, and the next press waits for its end. The count runs from the
    // recorder's start, so a whip recorded earlier would end this wait at once.
    if (!StepUntil([&] { return rec->Count("OnWhipEnd") > 0; }, 60)) return false;
    Press();
    if (!StepUntil([&] { return playerPos().z >= 32.0f; }, kTenSeconds)) return false;
    DragBy(kLanePixels);
    if (p_sweepHairIntoSaw) {
        if (!StepUntil([&] { return playerPos().z >= 40.5f; }, kTenSeconds)) return false;
        DragBy(-kLanePixels);
    }
    if (!StepUntil([&] { return rec->Count("OnPlayerEnter") > 0; }, 3 * kTenSeconds)) return false;
    Release();
    return StepUntil([&] { return rec->Count("OnEndSceneFinish") > 0; }, kTenSeconds);
}

bool GameSession::KeepLeftToTheFinish() {
    constexpr int kTenSeconds = 600;
    if (!scene.player) return false;
    Press();
    DragBy(-kLanePixels);
    if (!StepUntil([&] { return rec->Count("OnPlayerEnter") > 0; }, 4 * kTenSeconds)) return false;
    Release();
    // True means that the end scene finished, won or lost; the outcome is in endSceneResults.
    return StepUntil([&] { return rec->Count("OnEndSceneFinish") > 0; }, kTenSeconds);
}

std::vector<std::string> GameSession::Sounds(std::string_view p_kind) const {
    std::vector<std::string> out;
    for (const engine::AudioCall& c : audio.calls())
        if (c.kind == p_kind) {
            // A kind has several interchangeable clips ("swing_1", "swing_2", ...): the kind counts.
            std::string clip = c.clip;
            // "swing_2" becomes "swing", while "coin_big" and a name ending in "_" stay whole. The
            // cast is needed because isdigit is undefined for negative char values.
            if (const auto cut = clip.find_last_of('_'); cut != std::string::npos && cut + 1 < clip.size() &&
                                                         std::isdigit(static_cast<unsigned char>(clip[cut + 1])))
                clip.erase(cut);
            out.push_back(c.source + ":" + clip);
        }
    return out;
}

}  // namespace game_scene
