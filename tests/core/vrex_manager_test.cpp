// Progress analytics: the SDK set-up per started component, the registration rule and the
// exact parameter map of each report.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/vrex_manager.h"
#include "core_fixture.h"
#include "engine/services/publisher_sdk.h"

using engine::SdkCall;

namespace {

// Puts a recording SDK in place for the length of one test. The destructor restores the previous
// one before the sdk member dies, so the global pointer is not left on a destroyed object.
class VrexManagerTest : public CoreTest {
protected:
    VrexManagerTest() { m_previous = engine::PublisherSdk::SetCurrent(&sdk); }
    ~VrexManagerTest() override { engine::PublisherSdk::SetCurrent(m_previous); }
    engine::RecordingPublisherSdk sdk;

private:
    engine::PublisherSdk* m_previous = nullptr;
};

}  // namespace

TEST_F(VrexManagerTest, EachReportSendsOneEntryNamingTheLevel) {
    auto* vrex = world.CreateObject("Vrex").AddComponent<VrexManager>();
    struct Case {
        void (VrexManager::*report)(std::int32_t);
        std::int32_t level;
        SdkCall expected;
    };
    // The level goes into both the key and the value of the entry. A start also passes it as the
    // number, while win and lose send 0. Level -3 shows that the number is written as given,
    // without clamping.
    const std::vector<Case> cases = {
        {&VrexManager::CallVrexEventGameStart, 1, {"MissionStarted", 1, {{"Game 1 start", "Level 1"}}}},
        {&VrexManager::CallVrexEventGameWin, 1, {"MissionCompleted", 0, {{"Game 1 Victory", "Level 1"}}}},
        {&VrexManager::CallVrexEventGameLose, 1, {"MissionFailed", 0, {{"Game 1 Fails", "Level 1"}}}},
        {&VrexManager::CallVrexEventGameStart, 12, {"MissionStarted", 12, {{"Game 12 start", "Level 12"}}}},
        {&VrexManager::CallVrexEventGameLose, -3, {"MissionFailed", 0, {{"Game -3 Fails", "Level -3"}}}},
    };
    for (const Case& c : cases) {
        // Drops the previous case's record, so the size check counts this report alone.
        sdk.Clear();
        (vrex->*c.report)(c.level);
        ASSERT_EQ(sdk.calls().size(), 1u);
        EXPECT_EQ(sdk.calls()[0], c.expected);
    }
}

TEST_F(VrexManagerTest, TheSdkIsSetUpBeforeTheFirstFrameOfEachScene) {
    world.RegisterScene("Game_Scene", [](engine::World& w) { w.CreateObject("Vrex").AddComponent<VrexManager>(); });
    ASSERT_TRUE(world.LoadSceneNow("Game_Scene"));
    EXPECT_TRUE(sdk.calls().empty());
    // Loading by itself makes no call; set-up comes with the first step, and the second step does
    // not repeat it.
    world.Step(kDt);
    world.Step(kDt);
    ASSERT_EQ(sdk.calls().size(), 1u);
    EXPECT_EQ(sdk.calls()[0].kind, "Setup");

    world.LoadScene("Game_Scene");
    world.Step(kDt);
    // The reloaded scene has a new component, which does its own set-up.
    EXPECT_EQ(sdk.calls().size(), 2u);
    ASSERT_NE(VrexManager::Instance(), nullptr);
    // Registration has moved to the new component, so the old scene's one did not stay behind.
    EXPECT_EQ(VrexManager::Instance()->sceneObject().scene(), world.GetSceneByName("Game_Scene"));
}

TEST_F(VrexManagerTest, TheFirstActiveComponentStaysRegisteredUntilItBecomesInactive) {
    EXPECT_EQ(VrexManager::Instance(), nullptr);
    auto* first = world.CreateObject("First").AddComponent<VrexManager>();
    world.CreateObject("Second").AddComponent<VrexManager>();
    EXPECT_EQ(VrexManager::Instance(), first);
    first->SetEnabled(false);
    EXPECT_EQ(VrexManager::Instance(), nullptr);  // the second does not take over
}
