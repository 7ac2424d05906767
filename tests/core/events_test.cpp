// The game's static events: the catalogue, the raise rules and the subscription discipline of
// components (subscribe on activation, unsubscribe on deactivation).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core_fixture.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "level/end_scene_director_controller.h"
#include "level/ending_area_trigger.h"
#include "level/enemy_control.h"
#include "player/player_collecting.h"
#include "player/player_hair_control.h"
#include "player/player_movement.h"
#include "player/player_ui_control.h"
#include "player/player_whip_control.h"
#include "ui/coins_manager.h"
#include "ui/game_start_ui_controller.h"
#include "ui/post_game_ui_controller.h"

using engine::StaticEvent;
using engine::Vector3;

// Payloads as the game's handlers take them.
static_assert(std::is_same_v<decltype(PlayerUIControl::OnInputDown), StaticEvent<>>);
// These checks run at compile time: changing an event's payload stops the build here, next to the
// list of expected types.
static_assert(std::is_same_v<decltype(PlayerUIControl::OnInputDrag), StaticEvent<float>>);
static_assert(std::is_same_v<decltype(PlayerUIControl::OnShowTutorial), StaticEvent<std::int32_t>>);
static_assert(std::is_same_v<decltype(PlayerHairControl::OnHairLengthUpdate), StaticEvent<Vector3>>);
static_assert(std::is_same_v<decltype(PlayerCollecting::OnHatPickup), StaticEvent<std::int32_t>>);
static_assert(std::is_same_v<decltype(CoinsManager::OnSpawnCoins), StaticEvent<Vector3, std::int32_t>>);
static_assert(std::is_same_v<decltype(EndSceneDirectorController::OnEndSceneFinish), StaticEvent<bool>>);

namespace {

// A plain receiver that writes its label into a list shared with other receivers, so one
// comparison shows both who was called and in what order.
struct Recorder {
    std::vector<std::string>* calls;
    std::string label;
    void Hit() { calls->push_back(label); }
    // A second operation on the same receiver, needed to show that unsubscribing matches the
    // operation as well as the object.
    void Other() { calls->push_back(label + ".other"); }
    void Coins(Vector3 at, std::int32_t count) {
        // std::to_string prints a float with six decimals, so x = 2 with a count of 4 gives
        // "b:2.000000,4" for receiver b. Only x of the position is recorded.
        calls->push_back(label + ":" + std::to_string(at.x) + "," + std::to_string(count));
    }
};

// Handlers that change the event they are called from.
struct Meddler {
    std::vector<std::string>* calls;
    // late and victim are each used by one handler only and stay null in tests that do not
    // subscribe it. They must be set before that handler can run.
    Recorder* late = nullptr;
    Recorder* victim = nullptr;
    void AddLate() {
        calls->push_back("meddler");
        // Subscribes to the same event that is being raised, which is what puts the list under
        // change during its own raise.
        PlayerUIControl::OnInputTap.Subscribe<&Recorder::Hit>(late);
    }
    void RemoveVictim() {
        calls->push_back("meddler");
        PlayerUIControl::OnInputTap.Unsubscribe<&Recorder::Hit>(victim);
    }
    void RaiseInner() {
        // The two entries bracket the inner raise, so whatever its handlers record must fall
        // between them if the raise is synchronous.
        calls->push_back("outer.begin");
        PlayerWhipControl::OnWhipEnd.Raise();
        calls->push_back("outer.end");
    }
};

class GameEvents : public ::testing::Test {
protected:
    // The events are static and outlive the fixture, while their handlers point to receivers that
    // die with the test. Without clearing, the next raise in the process would call through
    // dangling pointers.
    void TearDown() override {
        PlayerUIControl::OnInputTap.Clear();
        PlayerWhipControl::OnWhipEnd.Clear();
        CoinsManager::OnSpawnCoins.Clear();
    }
    // a and b keep a pointer to this list, so a test empties it between raises with clear() and
    // does not need to rebuild the receivers.
    std::vector<std::string> calls;
    Recorder a{&calls, "a"};
    Recorder b{&calls, "b"};
};

}  // namespace

// Each pair sets the name an event reports beside the owner and member it is reached through, so a
// name copied from another event shows up as a mismatch.
TEST(GameEventCatalogue, EveryStaticEventTracesUnderItsOwnersName) {
    const std::vector<std::pair<const char*, const char*>> events = {
        {PlayerUIControl::OnInputDown.name(), "PlayerUIControl.OnInputDown"},
        {PlayerUIControl::OnMoveStart.name(), "PlayerUIControl.OnMoveStart"},
        {PlayerUIControl::OnInputHold.name(), "PlayerUIControl.OnInputHold"},
        {PlayerUIControl::OnInputDrag.name(), "PlayerUIControl.OnInputDrag"},
        {PlayerUIControl::OnInputTap.name(), "PlayerUIControl.OnInputTap"},
        {PlayerUIControl::OnMoveInputRelease.name(), "PlayerUIControl.OnMoveInputRelease"},
        {PlayerUIControl::OnShowTutorial.name(), "PlayerUIControl.OnShowTutorial"},
        {PlayerWhipControl::OnWhipStart.name(), "PlayerWhipControl.OnWhipStart"},
        {PlayerWhipControl::OnWhipEnd.name(), "PlayerWhipControl.OnWhipEnd"},
        {PlayerHairControl::OnHairLengthUpdate.name(), "PlayerHairControl.OnHairLengthUpdate"},
        {PlayerCollecting::OnHatPickup.name(), "PlayerCollecting.OnHatPickup"},
        {PlayerCollecting::OnWhipTutorial.name(), "PlayerCollecting.OnWhipTutorial"},
        {PlayerCollecting::OnObstacleHit.name(), "PlayerCollecting.OnObstacleHit"},
        {PlayerMovement::OnPlayerReachEndScenePosition.name(), "PlayerMovement.OnPlayerReachEndScenePosition"},
        {EndingAreaTrigger::OnPlayerEnter.name(), "EndingAreaTrigger.OnPlayerEnter"},
        {EnemyControl::OnEnemyKill.name(), "EnemyControl.OnEnemyKill"},
        {CoinsManager::OnSpawnCoins.name(), "CoinsManager.OnSpawnCoins"},
        {EndSceneDirectorController::OnEndSceneFinish.name(), "EndSceneDirectorController.OnEndSceneFinish"},
        {GameStartUIController::OnGameStart.name(), "GameStartUIController.OnGameStart"},
        {PostGameUIController::OnNextLevel.name(), "PostGameUIController.OnNextLevel"},
        {PostGameUIController::OnLevelRestart.name(), "PostGameUIController.OnLevelRestart"},
    };
    // EXPECT_STREQ compares the characters; plain equality on const char* would compare addresses.
    for (const auto& [actual, expected] : events) EXPECT_STREQ(actual, expected);
}

TEST(GameEventCatalogue, RaisingAnEventWithoutHandlersDoesNothing) {
    engine::LogCapture log;
    // Static events are shared by the whole process, so this first makes sure that no earlier test
    // left a handler behind. ASSERT ends the test before a stray handler could be called.
    ASSERT_FALSE(GameStartUIController::OnGameStart.HasHandlers());
    ASSERT_FALSE(PostGameUIController::OnNextLevel.HasHandlers());
    GameStartUIController::OnGameStart.Raise();
    PostGameUIController::OnNextLevel.Raise();
    CoinsManager::OnSpawnCoins.Raise({1, 2, 3}, 4);
    // An event without handlers is a normal state: it must not even leave a line in the log.
    EXPECT_TRUE(log.records().empty());
}

TEST_F(GameEvents, HandlersRunInSubscriptionOrderWithTheSamePayload) {
    // b goes in before a on purpose, so that the expected order cannot come from sorting by label
    // or from the order of declaration.
    CoinsManager::OnSpawnCoins.Subscribe<&Recorder::Coins>(&b);
    CoinsManager::OnSpawnCoins.Subscribe<&Recorder::Coins>(&a);
    CoinsManager::OnSpawnCoins.Raise({2, 0, 0}, 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:2.000000,4", "a:2.000000,4"}));
}

TEST_F(GameEvents, UnsubscribeRemovesOnlyTheHandlerWithTheSameReceiverAndOperation) {
    auto& tap = PlayerUIControl::OnInputTap;
    tap.Subscribe<&Recorder::Hit>(&a);
    tap.Subscribe<&Recorder::Other>(&a);
    tap.Subscribe<&Recorder::Hit>(&b);
    // Two near misses remain: the same receiver with another operation, and another receiver with
    // the same operation. Both must still be called.
    tap.Unsubscribe<&Recorder::Hit>(&a);
    tap.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.other", "b"}));

    calls.clear();
    tap.Unsubscribe<&Recorder::Hit>(&a);  // no longer there: nothing happens
    // Other was never subscribed for b, although b is present with Hit and Other is present for a.
    // Matching on one half alone would remove a handler here.
    tap.Unsubscribe<&Recorder::Other>(&b);
    tap.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.other", "b"}));
}

TEST_F(GameEvents, ADuplicateHandlerRunsAsOftenAsItIsPresent) {
    auto& tap = PlayerUIControl::OnInputTap;
    tap.Subscribe<&Recorder::Hit>(&a);
    tap.Subscribe<&Recorder::Hit>(&b);
    tap.Subscribe<&Recorder::Hit>(&a);
    tap.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));

    calls.clear();
    tap.Unsubscribe<&Recorder::Hit>(&a);  // one occurrence only
    tap.Raise();
    // Only the number is checked, so the test leaves open which of a's two entries was removed.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(tap.Count(), 2u);
}

TEST_F(GameEvents, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    auto& tap = PlayerUIControl::OnInputTap;
    // The second member is the late handler, so the raise below adds b to the list it is running
    // through.
    Meddler adder{&calls, &b, nullptr};
    tap.Subscribe<&Meddler::AddLate>(&adder);
    tap.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"meddler"}));  // b was added during the raise
    calls.clear();
    // Leaves b as the only handler, which shows that the addition made during the raise did take
    // hold.
    tap.Unsubscribe<&Meddler::AddLate>(&adder);
    tap.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

    // A handler removed during the raise was present when it began: it still runs this time.
    tap.Clear();
    calls.clear();
    // Here the third member is set: the remover runs first and takes out a, which has not yet had
    // its turn.
    Meddler remover{&calls, nullptr, &a};
    tap.Subscribe<&Meddler::RemoveVictim>(&remover);
    tap.Subscribe<&Recorder::Hit>(&a);
    tap.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"meddler", "a"}));
    calls.clear();
    // The second raise no longer reaches a, so the removal was only deferred and not lost.
    tap.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"meddler"}));
}

TEST_F(GameEvents, AHandlerRemovingAnEarlierOneLeavesTheRaiseInProgressWhole) {
    // Removing a handler that already ran shifts the live list under the raise: walking it
    // would skip b and run c twice.
    auto& tap = PlayerUIControl::OnInputTap;
    Recorder c{&calls, "c"};
    Meddler remover{&calls, nullptr, &a};
    tap.Subscribe<&Recorder::Hit>(&a);
    tap.Subscribe<&Meddler::RemoveVictim>(&remover);
    tap.Subscribe<&Recorder::Hit>(&b);
    tap.Subscribe<&Recorder::Hit>(&c);
    // The list starts as a, remover, b, c. The remover sits at position 1 and takes out a, which
    // leaves remover, b, c; position 2, next in turn, now holds c. All four handlers must still
    // run once, from the list as it stood when the raise began.
    tap.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "meddler", "b", "c"}));
    calls.clear();
    tap.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"meddler", "b", "c"}));
}

TEST_F(GameEvents, ANestedRaiseCompletesBeforeTheOuterOneGoesOn) {
    // late and victim keep their null defaults, because RaiseInner does not use them.
    Meddler outer{&calls};
    PlayerUIControl::OnInputTap.Subscribe<&Meddler::RaiseInner>(&outer);
    PlayerUIControl::OnInputTap.Subscribe<&Recorder::Hit>(&b);
    PlayerWhipControl::OnWhipEnd.Subscribe<&Recorder::Hit>(&a);
    PlayerUIControl::OnInputTap.Raise();
    // If the inner raise were queued instead of run in place, a would come after outer.end.
    EXPECT_EQ(calls, (std::vector<std::string>{"outer.begin", "a", "outer.end", "b"}));
}

// ---- Subscription discipline of components ------------------------------------------------

namespace {

// Follows the pattern that the tests below check: subscribe on activation and remove the same
// receiver and operation on deactivation. If the two did not match, the handler would stay behind
// and pile up with each reactivation.
class FinishListener : public engine::Behaviour {
    ENGINE_COMPONENT(FinishListener, engine::Behaviour)
public:
    int heard = 0;
    void OnPlayerEndEnter() { ++heard; }

protected:
    void OnActivate() override { EndingAreaTrigger::OnPlayerEnter.Subscribe<&FinishListener::OnPlayerEndEnter>(this); }
    void OnDeactivate() override {
        EndingAreaTrigger::OnPlayerEnter.Unsubscribe<&FinishListener::OnPlayerEndEnter>(this);
    }
};
ENGINE_DEFINE_COMPONENT(FinishListener, "FinishListener")
void FinishListener::Reflect(engine::TypeBuilder<FinishListener>&) {}

class SubscriptionDiscipline : public CoreTest {
protected:
    // Runs while the fixture's world still exists. A listener that unsubscribes later finds
    // nothing to remove, which is harmless, as the unsubscribe test above shows.
    void TearDown() override { EndingAreaTrigger::OnPlayerEnter.Clear(); }
};

}  // namespace

TEST_F(SubscriptionDiscipline, AReactivatedComponentHearsEachRaiseOnce) {
    engine::SceneObject& player = world.CreateObject("Player");
    auto* listener = player.AddComponent<FinishListener>();
    // Switching the object off must deactivate its components too, so the raise that follows goes
    // unheard.
    player.SetActive(false);
    EndingAreaTrigger::OnPlayerEnter.Raise();
    EXPECT_EQ(listener->heard, 0);
    player.SetActive(true);
    // The second round toggles the component and not the object, so both ways of deactivating are
    // covered. One missed unsubscribe would make the final count 2 instead of 1.
    listener->SetEnabled(false);
    listener->SetEnabled(true);
    EndingAreaTrigger::OnPlayerEnter.Raise();
    EXPECT_EQ(listener->heard, 1);
}

TEST_F(SubscriptionDiscipline, AfterAReloadOnlyTheNewScenesHandlersRemain) {
    world.RegisterScene("Game_Scene", [](engine::World& w) {
        engine::SceneObject& player = w.CreateObject("Player");
        // Four listeners on one object: the count below then tells a clean reload (4) from one
        // that kept the old handlers (8).
        for (int i = 0; i < 4; ++i) player.AddComponent<FinishListener>();
    });
    ASSERT_TRUE(world.LoadSceneNow("Game_Scene"));
    EXPECT_EQ(EndingAreaTrigger::OnPlayerEnter.Count(), 4u);
    world.LoadScene("Game_Scene");
    // LoadScene only requests the load, which is carried out during the next step; LoadSceneNow
    // above needs no step.
    world.Step(kDt);
    EXPECT_EQ(EndingAreaTrigger::OnPlayerEnter.Count(), 4u);

    EndingAreaTrigger::OnPlayerEnter.Raise();
    std::vector<FinishListener*> listeners;
    world.FindAllActive(listeners);
    ASSERT_EQ(listeners.size(), 4u);
    // The count alone could hide stale handlers in place of new ones, so each listener found in
    // the new scene must have heard the raise itself.
    for (auto* l : listeners) EXPECT_EQ(l->heard, 1);
}
