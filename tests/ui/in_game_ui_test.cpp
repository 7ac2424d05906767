// The in-game HUD: the coin counter, the coin flights from a knocked-out enemy to the counter,
// the two tutorials, hiding at the end of the run, and the world-to-canvas conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "level/end_scene_director_controller.h"
#include "level/enemy_control.h"
#include "player/player_collecting.h"
#include "tests/ui/ui_fixture.h"
#include "ui/in_game_ui_controller.h"
#include "ui/in_game_ui_model.h"
#include "util/util.h"

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using Velmora::UI::InGameUIModel;

namespace ui_test {
namespace {

// The coin icon sits at the top-left corner: its centre in the display root's space.
constexpr Vector2 kIconCentre{-440, 860};
// A world point straight ahead of the camera: the screen's centre.
constexpr Vector3 kAhead{0, 0, 10};

// Builds the HUD template and the scene, but leaves the HUD itself to CreateHud, so a test can
// first store a coin total for the HUD to read when it is created.
class InGameUIControllerTest : public ScreensTest {
protected:
    InGameUIControllerTest() {
        modelTemplate = &ModelTemplate<InGameUIModel>("HUD", parts);
        SceneObject& display = *parts.display;
        // Must agree with kIconCentre: on a 1080 x 1920 canvas the top-left corner lies at (-540,
        // 960) from the centre, and the offset (100, -100) gives (-440, 860).
        const RectSpec topLeft{{0, 1}, {0, 1}, {100, -100}, {80, 80}};
        modelTemplate->CoinIcon = TemplateRect("Coin Icon", display, topLeft).AddComponent<engine::Image>();
        const RectSpec counter{{0, 1}, {0, 1}, {250, -100}, {200, 80}};
        modelTemplate->CoinCountText = TemplateRect("Coin Count", display, counter).AddComponent<engine::Text>();
        SceneObject& whip = TemplateRect("Release To Whip", display, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100}});
        whip.AddComponent<engine::Text>()->text = "RELEASE TO WHIP";
        // Both tutorial texts are authored inactive, so a text that a test finds active was
        // switched on by the controller.
        whip.SetActive(false);
        SceneObject& hold = TemplateRect("Hold To Move", display, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {600, 100}});
        hold.AddComponent<engine::Text>()->text = "HOLD AND SWIPE TO MOVE";
        hold.SetActive(false);
        modelTemplate->TapReleaseWhipTutorialText = &whip;
        modelTemplate->HoldSwipMoveTutorialText = &hold;

        world.CreateScene("Game_Scene");
        AddSingletons();
        AddSceneServices();
    }

    // Places the HUD's controller and runs the frame before which it creates its screen.
    void CreateHud() {
        controller = &PlaceController<InGameUIController>("HUD", "m_InGameUIModel", modelTemplate);
        Step();
        hud = LiveModel<InGameUIModel>();
        // A fatal assertion in a helper leaves only the helper, not the test that called it.
        ASSERT_NE(hud, nullptr);
        // Taken after the creating frame; the tutorial beats and the end-of-run test count their
        // seconds from here.
        createdAt = world.timeAsDouble();
    }

    std::string Counter() const { return hud->CoinCountText->text; }
    bool HoldShown() const { return hud->HoldSwipMoveTutorialText->activeSelf(); }
    bool WhipShown() const { return hud->TapReleaseWhipTutorialText->activeSelf(); }

    // The coin images placed on the display root by the last announcement.
    std::vector<engine::RectTransform*> ShownCoins() const {
        std::vector<engine::RectTransform*> coins;
        // The display root also holds the icon and the texts, so coins are picked out by the name
        // of their template. Activity is not checked: an empty result means that no coin is left
        // under the root.
        for (engine::Transform* child : hud->parentDisplay->children())
            if (child->sceneObject().name() == coinTemplate->name())
                coins.push_back(child->sceneObject().GetComponent<engine::RectTransform>());
        return coins;
    }

    static Vector2 LocalXY(const engine::RectTransform& p_rect) {
        const Vector3 p = p_rect.transform().localPosition();
        return {p.x, p.y};
    }

    // Goes through the coins manager instead of calling the HUD, so the tests also cover the way
    // the controller hears of a spawn.
    void Announce(Vector3 p_at, int p_count) { CoinsManager::instance()->SpawnCoins(p_at, p_count); }

    TemplateParts parts;
    InGameUIModel* modelTemplate = nullptr;
    InGameUIController* controller = nullptr;
    InGameUIModel* hud = nullptr;
    double createdAt = 0.0;
};

TEST_F(InGameUIControllerTest, TheCounterShowsTheStoredTotalWhenTheHudIsCreated) {
    // Nothing has been stored yet, so a missing total must read as 0.
    CreateHud();
    EXPECT_EQ(Counter(), "0");
    EXPECT_TRUE(Shown(*hud));  // visible as authored; the HUD never calls ShowUI
    EXPECT_EQ(hud->transform().parent(), &canvasObject->transform());

    store.SetInt("CoinsCount", 10);
    CreateHud();  // a second HUD reads the total anew
    EXPECT_EQ(Counter(), "10");
}

TEST_F(InGameUIControllerTest, FourCoinsBurstOneAfterTheOtherThenFlyToTheCounterOnTheDefaultTimetable) {
    CreateHud();
    // With these ten frames between creation and announcement, a timetable counted from the HUD's
    // creation would miss the expected times by more than kSlack.
    Step(10);
    const double t0 = world.timeAsDouble();
    Announce(kAhead, 4);
    const std::vector<engine::RectTransform*> coins = ShownCoins();
    ASSERT_EQ(coins.size(), 4u);
    for (engine::RectTransform* coin : coins) EXPECT_EQ(LocalXY(*coin), Vector2(0, 0));  // all at the spawn point

    // Frame by frame: when each coin first moves, when its burst stops, where it rests, when
    // its flight starts and when it arrives (given back to the pool).
    struct Track {
        double firstMove = -1, lastBurstMove = -1, flightMove = -1, arrival = -1;
        Vector2 last, rest, beforeArrival;
    };
    std::vector<Track> tracks(coins.size());
    std::vector<std::string> counterChanges;
    for (std::size_t i = 0; i < coins.size(); ++i) tracks[i].last = LocalXY(*coins[i]);
    // The fourth burst starts at 0.2 * 4 = 0.8 s and ends at 1.0 s, and the first flight starts at
    // 1.5 s, so 1.3 s separates the two kinds of movement.
    const double kRestEnd = 1.3;  // after every burst, before any flight
    // The last coin should arrive at 1.5 + 0.3 * 3 + 0.4 = 2.8 s, so 3.5 s leaves room for a late
    // one to be seen.
    while (world.timeAsDouble() - t0 < 3.5) {
        // The counter is compared around every single frame. Two coins counted in one frame would
        // show up as one change and break the expected list of four.
        const std::string counterBefore = Counter();
        Step();
        const double t = world.timeAsDouble() - t0;
        if (Counter() != counterBefore) counterChanges.push_back(Counter());
        for (std::size_t i = 0; i < coins.size(); ++i) {
            Track& k = tracks[i];
            // An arrived coin belongs to the pool again, so its track is frozen at the first
            // arrival.
            if (k.arrival >= 0) continue;
            // Checked before the position is read, so beforeArrival keeps the place from the
            // coin's last active frame.
            if (!coins[i]->sceneObject().activeSelf()) {
                k.arrival = t;
                continue;
            }
            const Vector2 now = LocalXY(*coins[i]);
            if (now != k.last) {
                if (t < kRestEnd) {
                    if (k.firstMove < 0) k.firstMove = t;
                    k.lastBurstMove = t;
                    // Overwritten on each burst move, so it ends up as the place where the burst
                    // left the coin.
                    k.rest = now;
                } else if (k.flightMove < 0) {
                    k.flightMove = t;
                }
            }
            k.beforeArrival = now;
            k.last = now;
        }
    }

    // A routine's first step leaves the coin where it is: it moves one frame after starting.
    const double kSlack = kDt + 1e-3;
    for (std::size_t i = 0; i < coins.size(); ++i) {
        SCOPED_TRACE("coin " + std::to_string(i));
        const Track& k = tracks[i];
        const double burstStart = k.firstMove - kDt;
        // Coin 0 bursts at 0.2 s and coin 3 at 0.8 s: the first coin waits one interval too.
        EXPECT_NEAR(burstStart, 0.2 * static_cast<double>(i + 1), kSlack);
        EXPECT_NEAR(k.lastBurstMove - burstStart, 0.2, kSlack);
        // The coins start at (0, 0) in this space, so the length of the rest position is its
        // distance from the spawn point.
        EXPECT_LE(k.rest.magnitude(), 50.0f + 1e-3f);
        const double flightStart = k.flightMove - kDt;
        // Flights leave 0.3 s apart in spawn order: 1.5, 1.8, 2.1 and 2.4 s.
        EXPECT_NEAR(flightStart, 1.5 + 0.3 * static_cast<double>(i), kSlack);
        EXPECT_NEAR(k.arrival - flightStart, 0.4, kSlack);
        // Taken away without a last snap, one frame's travel from the icon.
        const float frameTravel = (kIconCentre - k.rest).magnitude() * kDt / 0.4f;
        // For a coin resting near the spawn point the way to the icon is about 966 units; with
        // frames of 1/60 s and a flight of 0.4 s that allows about 40 units of remaining distance.
        EXPECT_LE((k.beforeArrival - kIconCentre).magnitude(), frameTravel + 1e-2f);
    }
    EXPECT_EQ(counterChanges, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(store.GetInt("CoinsCount", -1), 4);

    // One drop sound with the first burst, one pickup sound per arrival, all on the coin channel.
    std::vector<double> drops;
    std::vector<double> pickups;
    for (const engine::AudioCall& call : audio.calls()) {
        // Other kinds of audio call are skipped, so the channel check below applies to one-shot
        // sounds alone.
        if (call.kind != "oneshot") continue;
        EXPECT_EQ(call.source, "Coins");
        if (call.clip == "CoinDrop") drops.push_back(call.time - t0);
        if (call.clip == "CoinPickup") pickups.push_back(call.time - t0);
    }
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_NEAR(drops[0], 0.2, kSlack);
    ASSERT_EQ(pickups.size(), 4u);
    // The tolerance is far below one frame, so each pickup sound must fall in the very frame in
    // which its coin is given back.
    for (std::size_t i = 0; i < pickups.size(); ++i) EXPECT_NEAR(pickups[i], tracks[i].arrival, 1e-6);
}

TEST_F(InGameUIControllerTest, TheCounterRisesByOnePerArrivingCoinFromTheStoredTotal) {
    // Must come before CreateHud, since the HUD takes its starting total when it is created.
    store.SetInt("CoinsCount", 10);
    CreateHud();
    EXPECT_EQ(Counter(), "10");
    Announce(kAhead, 3);
    std::vector<std::string> shown;
    // At 60 frames a second this is four seconds, well past the third coin's arrival at about 1.5
    // + 0.6 + 0.4 = 2.5 s.
    for (int frame = 0; frame < 4 * 60; ++frame) {
        const std::string before = Counter();
        Step();
        if (Counter() != before) shown.push_back(Counter());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"11", "12", "13"}));
    EXPECT_EQ(store.GetInt("CoinsCount", -1), 13);
}

TEST_F(InGameUIControllerTest, ACoinAppearsOverTheWorldPointsPlaceOnTheScreen) {
    CreateHud();
    // Off the camera's axis both ways: a point straight ahead lands in the centre, where a wrong
    // scale would not show.
    const Vector3 enemy{2, 1, 10};
    Announce(enemy, 1);
    const std::vector<engine::RectTransform*> coins = ShownCoins();
    ASSERT_EQ(coins.size(), 1u);
    // Compared before any frame is stepped, while the coin still sits at its spawn point; its
    // burst would move it away.
    const Vector3 screenPoint = camera->WorldToScreenPoint(enemy);
    const Vector3 placed = coins[0]->transform().position();  // canvas world space is screen pixels
    EXPECT_NEAR(placed.x, screenPoint.x, 1e-2f);
    EXPECT_NEAR(placed.y, screenPoint.y, 1e-2f);
}

TEST_F(InGameUIControllerTest, CoinsStillInFlightAreCountedAfterTheRunHasEnded) {
    CreateHud();
    Announce(kAhead, 2);
    // Both bursts are over by about 0.6 s and the first flight starts at 1.5 s, so the run ends
    // while the two coins lie at rest.
    RunUntil(createdAt + 1.0);
    // Given some alpha first, so that the check for 0 below shows the cover really being cleared.
    hud->blackScreen->color.a = 0.5f;
    EndSceneDirectorController::OnEndSceneFinish.Raise(false);
    EXPECT_FALSE(Shown(*hud));
    EXPECT_EQ(hud->blackScreen->color.a, 0.0f);
    // The flights should end at about 1.9 and 2.2 s. Hiding the HUD must not stop the coin
    // routines, or these coins would never reach the stored total.
    RunUntil(createdAt + 3.0);
    EXPECT_EQ(store.GetInt("CoinsCount", -1), 2);
    EXPECT_EQ(Sounds("oneshot", "CoinPickup"), 2u);
    EXPECT_EQ(Counter(), "2");
    EXPECT_TRUE(ShownCoins().empty());  // both back in the pool
}

TEST_F(InGameUIControllerTest, AnnouncementsThatGiveNoCoinShowNothingAndCountNothing) {
    struct Case {
        const char* name;
        int count;
        bool removePooler;
        std::size_t warnings;
    };
    CreateHud();
    // The case without a pooler must stay last, because the cleared list is not restored. It
    // expects one warning per coin asked for, while a negative count gives a single warning and
    // zero gives none.
    for (const Case c : {Case{"no coins", 0, false, 0}, Case{"a negative count", -3, false, 1},
                         Case{"a pool that gives no coin image", 3, true, 3}}) {
        SCOPED_TRACE(c.name);
        log.Clear();
        audio.Clear();
        if (c.removePooler) poolManager->objectPoolers.clear();
        Announce(kAhead, c.count);
        EXPECT_TRUE(ShownCoins().empty());
        Step(4 * 60);
        // Asks for the key rather than the value, so even writing a total of 0 would fail.
        EXPECT_FALSE(store.HasKey("CoinsCount"));
        EXPECT_EQ(Counter(), "0");
        EXPECT_EQ(Sounds("oneshot", "CoinDrop"), 0u);
        EXPECT_EQ(Sounds("oneshot", "CoinPickup"), 0u);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warnings);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    }
}

// ---- Tutorials ----------------------------------------------------------------------------------

enum class Act { Check, WhipTrigger, KnockOut };

// At `at` seconds after the HUD was created: do `act`, then check both texts.
struct Beat {
    // Beats must be listed in rising time order, as the world's clock only runs forward.
    double at;
    Act act;
    // The expected state right after the act, with no frame in between.
    bool hold;
    bool whip;
};

struct TutorialCase {
    // Becomes part of the gtest test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<Beat> beats;
};

// A class of its own, so the parameterised test shares the HUD setup without turning the plain
// tests into parameterised ones. Each case gets a new fixture, and with it a new HUD.
class InGameUIControllerTutorialTest : public InGameUIControllerTest,
                                       public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(InGameUIControllerTutorialTest, TextsFollowTheTriggerKnockOutsAndTheirDuration) {
    CreateHud();
    for (const Beat& beat : GetParam().beats) {
        RunUntil(createdAt + beat.at);
        SCOPED_TRACE("at " + std::to_string(beat.at));
        // The events are raised directly, without a player or an enemy. The texts are read
        // straight afterwards, so the HUD must react inside the raise.
        if (beat.act == Act::WhipTrigger) PlayerCollecting::OnWhipTutorial.Raise();
        if (beat.act == Act::KnockOut) EnemyControl::OnEnemyKill.Raise();
        EXPECT_EQ(HoldShown(), beat.hold);
        EXPECT_EQ(WhipShown(), beat.whip);
    }
}

// Both texts last five seconds, checked 0.1 s either side of the end: a trigger at 2 s shows the
// whip text at 6.9 s but not at 7.1 s, and one at 7.5 s lasts to 12.5 s. A knock-out cuts the text
// short only when it is the first one and falls within the first whip tutorial; earlier or later
// ones leave it its full time.
INSTANTIATE_TEST_SUITE_P(
    InGameUIControllerTutorialTest, InGameUIControllerTutorialTest,
    ::testing::Values(
        TutorialCase{"HoldTextGoesAfterFiveSeconds",
                     {{0, Act::Check, true, false}, {4.9, Act::Check, true, false}, {5.1, Act::Check, false, false}}},
        TutorialCase{"TriggerSwapsTheTextsAndTheWhipTextGoesFiveSecondsLater",
                     {{2, Act::WhipTrigger, false, true},
                      {5.1, Act::Check, false, true},
                      {6.9, Act::Check, false, true},
                      {7.1, Act::Check, false, false}}},
        TutorialCase{"AKnockOutEndsTheWhipTutorialAtOnce",
                     {{2, Act::WhipTrigger, false, true},
                      {3, Act::KnockOut, false, false},
                      {7.1, Act::Check, false, false}}},
        TutorialCase{"AfterTheWhipTutorialHasEndedAKnockOutChangesNoText",
                     {{2, Act::WhipTrigger, false, true},
                      {7.1, Act::Check, false, false},
                      {7.5, Act::WhipTrigger, false, true},  // every trigger shows it again
                      {8, Act::KnockOut, false, true},
                      {12.4, Act::Check, false, true},
                      {12.6, Act::Check, false, false}}},
        TutorialCase{"AKnockOutBeforeTheTriggerLetsTheWhipTextStayItsFullTime",
                     {{1, Act::KnockOut, true, false},
                      {2, Act::WhipTrigger, false, true},
                      {3, Act::KnockOut, false, true},
                      {6.9, Act::Check, false, true},
                      {7.1, Act::Check, false, false}}}),
    [](const ::testing::TestParamInfo<TutorialCase>& info) { return std::string(info.param.name); });

// ---- Screen conversion --------------------------------------------------------------------------

TEST_F(InGameUIControllerTest, ConvertWorldPosToUIAnchoredPosScalesTheViewportPointByTheReferenceResolution) {
    struct Case {
        Vector2 reference;
        Vector2 expected;
    };
    // A point straight ahead has the viewport position (0.5, 0.5), so 1080 x 1920 gives (540,
    // 960). The second resolution shows that the scaler's setting is used rather than a fixed
    // size.
    for (const Case c : {Case{{1080, 1920}, {540, 960}}, Case{{720, 1280}, {360, 640}}}) {
        scaler->referenceResolution = c.reference;
        const Vector2 at = Util::ConvertWorldPosToUIAnchoredPos(*scaler, kAhead);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f);
    }
    // Done last, since the conversions above need the camera. Without one the result is the zero
    // vector, and the error in the log tells it apart from a real corner position.
    world.DestroyImmediate(camera->sceneObject());
    EXPECT_EQ(Util::ConvertWorldPosToUIAnchoredPos(*scaler, kAhead), Vector2(0, 0));
    EXPECT_EQ(LogLines(engine::LogLevel::Error, "no camera tagged \"MainCamera\""), 1u);
}

}  // namespace
}  // namespace ui_test
