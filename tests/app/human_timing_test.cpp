// A person's timing of a script: the limits a finger keeps, and the jitter of playing it again.
#include <gtest/gtest.h>

#include <cmath>

#include "app/human_timing.h"

namespace {

using app::InputEvent;
using Kind = InputEvent::Kind;

app::InputScript Plan() {
    app::InputScript s;
    s.events.push_back({0.0, Kind::Press, 0, {}, "StartButton"});
    s.events.push_back({0.3, Kind::Down, 0, {540, 700}, {}});
    for (int i = 0; i < 10; ++i) s.events.push_back({0.6 + i / 60.0, Kind::Drag, 0, {14, 0}, {}});
    s.events.push_back({2.0, Kind::Up, 0, {}, {}});
    s.events.push_back({2.4, Kind::Down, 0, {540, 700}, {}});
    s.events.push_back({9.0, Kind::Up, 0, {}, {}});
    s.frameTimes = {1.0f / 60.0f};
    return s;
}

TEST(PersonsLimits, APressUnder80MsOrALiftUnder100MsIsNamed) {
    EXPECT_EQ(app::PersonsLimitsBreach(Plan()), "");
    app::InputScript quick = Plan();
    quick.events.back().time = 2.45;  // a press of 50 ms
    EXPECT_EQ(app::PersonsLimitsBreach(quick), "pointer 0: a press of 0.050 s at 2.450 s");
    app::InputScript hasty = Plan();
    hasty.events[hasty.events.size() - 2].time = 2.05;  // back down 50 ms after the lift
    EXPECT_EQ(app::PersonsLimitsBreach(hasty), "pointer 0: a lift of 0.050 s at 2.050 s");
}

TEST(PersonsJitter, MovesEachTouchByAtMost50MsAndKeepsSwipesWholeAndInsideTheirPress) {
    const app::InputScript plan = Plan();
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const app::InputScript j = app::WithPersonsJitter(plan, seed);
        ASSERT_EQ(j.events.size(), plan.events.size());
        EXPECT_TRUE(j.frameTimes.empty());
        EXPECT_EQ(j.events[0].kind, Kind::Press);
        EXPECT_EQ(j.events[0].time, 0.0);  // the button stays where it was
        double downAt = -1, swipeShift = 0;
        float swiped = 0;
        for (std::size_t i = 1; i < j.events.size(); ++i) {
            const InputEvent& e = j.events[i];
            EXPECT_GE(e.time, j.events[i - 1].time);
            if (e.kind == Kind::Down) downAt = e.time;
            if (e.kind == Kind::Drag) {
                EXPECT_GT(e.time, downAt);
                swiped += e.value.x;
            }
        }
        EXPECT_EQ(swiped, 140.0f);  // every drag still reaches the game
        // The swipe moved as one: its drags keep their spacing.
        for (std::size_t i = 2; i + 1 < 12; ++i) {
            ASSERT_EQ(j.events[i].kind, Kind::Drag);
            const double shift = j.events[i].time - plan.events[i].time;
            if (i == 2) swipeShift = shift;
            EXPECT_NEAR(shift, swipeShift, 1e-9);
            EXPECT_LE(std::abs(shift), app::kJitterSeconds + 1e-9);
        }
        EXPECT_EQ(app::PersonsLimitsBreach(j), "");
    }
    // The same seed gives the same script; another seed another one.
    EXPECT_EQ(app::WithPersonsJitter(plan, 3).events[1].time, app::WithPersonsJitter(plan, 3).events[1].time);
    EXPECT_NE(app::WithPersonsJitter(plan, 3).events[1].time, app::WithPersonsJitter(plan, 4).events[1].time);
}

}  // namespace
