// The start screen's coin total: the stored total, in a scene that holds no wallet.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "ui/coin_total_text.h"
#include "ui_fixture.h"

namespace {

// Loads a small scene holding one label and the component that fills it, then compares the label
// with the number stored under CoinsCount. The builder runs on every load, so label always points
// into the newest scene.
class CoinTotalTextTest : public ui_test::ScreensTest {
protected:
    CoinTotalTextTest() {
        world.RegisterScene("Launch", [this](engine::World& w) {
            engine::SceneObject& root = w.CreateObject("Start Screen");
            label = w.CreateObject("Total", &root.transform()).AddComponent<engine::Text>();
            root.AddComponent<CoinTotalText>()->text = label;
        });
    }
    engine::Text* label = nullptr;
};

}  // namespace

TEST_F(CoinTotalTextTest, ShowsTheStoredTotalAndFollowsIt) {
    for (const int stored : {0, 137}) {
        store.SetInt("CoinsCount", stored);
        ASSERT_TRUE(world.LoadSceneNow("Launch"));
        world.Step(kDt);
        EXPECT_EQ(label->text, std::to_string(stored));
    }
    // No reload this time: a single step has to carry the label from 137 to 140.
    store.SetInt("CoinsCount", 140);
    world.Step(kDt);
    EXPECT_EQ(label->text, "140");
}
