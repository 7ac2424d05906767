// The result screen's count of this run's coins: the total now less the total at the start.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "ui/coins_manager.h"
#include "ui/run_coins_text.h"
#include "ui_fixture.h"

namespace {

// Checks that the label shows only the coins gained since the scene was loaded, starting from a
// stored total of 10 so that old coins would show up in a wrong count. Coins go in through the
// wallet, and a frame must run before the label is read. Each load builds a new label and counter
// and overwrites both pointers.
class RunCoinsTextTest : public ui_test::ScreensTest {
protected:
    RunCoinsTextTest() {
        store.SetInt("CoinsCount", 10);  // from earlier runs
        world.RegisterScene("Game_Scene", [this](engine::World& w) {
            AddSingletons();
            engine::SceneObject& root = w.CreateObject("Result Screen");
            label = w.CreateObject("Coins", &root.transform()).AddComponent<engine::Text>();
            counter = root.AddComponent<RunCoinsText>();
            counter->text = label;
            counter->suffix = " coins";
        });
        EXPECT_TRUE(world.LoadSceneNow("Game_Scene"));
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    engine::Text* label = nullptr;
    RunCoinsText* counter = nullptr;
};

}  // namespace

TEST_F(RunCoinsTextTest, CountsOnlyTheCoinsOfThisRunAsTheyLand) {
    EXPECT_EQ(label->text, "+0 coins");
    CoinsManager* wallet = world.FindFirstActive<CoinsManager>();
    ASSERT_NE(wallet, nullptr);
    wallet->AddCoins(1);
    Step();
    EXPECT_EQ(label->text, "+1 coins");
    wallet->AddCoins(3);
    Step();
    EXPECT_EQ(label->text, "+4 coins");
    EXPECT_EQ(counter->runCoins(), 4);
    // The stored total is 10 + 1 + 3 = 14, of which 14 - 10 = 4 belong to this run.
    EXPECT_EQ(store.GetInt("CoinsCount"), 14);
}

TEST_F(RunCoinsTextTest, AReplayStartsCountingFromTheNewTotal) {
    world.FindFirstActive<CoinsManager>()->AddCoins(2);
    // The total is 12 by now and the new counter starts from it, so the label shows 12 - 12 = 0
    // and not 2.
    EXPECT_TRUE(world.LoadSceneNow("Game_Scene"));
    Step();
    EXPECT_EQ(label->text, "+0 coins");
}
