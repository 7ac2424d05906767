// Line renderer points.
#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

using namespace engine;

// Checks a line's list of points, using a fixture that puts one LineRenderer on an object named
// Hair in a new world for each test. The tests resize the list, write and read points by index,
// and provoke the errors for bad indices and counts. The last one turns world space off, to tell a
// stored point from its world position.
class LineRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.CreateScene("S");
        line = world.CreateObject("Hair").AddComponent<LineRenderer>();
    }
    World world;
    LineRenderer* line = nullptr;
};

TEST_F(LineRendererTest, PointsAreSetAndReadBack) {
    EXPECT_EQ(line->positionCount(), 0);
    line->SetPositionCount(3);
    EXPECT_EQ(line->GetPosition(2), Vector3());  // new points start at the origin
    line->SetPosition(0, {0, 1, 0});
    line->SetPosition(1, {0, 1, -1});
    line->SetPosition(2, {0, 1, -2});
    EXPECT_EQ(line->GetPosition(1), Vector3(0, 1, -1));
    line->SetPositionCount(2);  // shrinking keeps the first points
    ASSERT_EQ(line->positions().size(), 2u);
    EXPECT_EQ(line->positions()[0], Vector3(0, 1, 0));
    line->SetPositionCount(0);
    EXPECT_TRUE(line->positions().empty());
}

TEST_F(LineRendererTest, AnIndexOutsideThePointsIsAnErrorAndChangesNothing) {
    line->SetPositionCount(2);
    line->SetPosition(1, {5, 5, 5});
    LogCapture log;
    line->SetPosition(2, {1, 1, 1});
    line->SetPosition(-1, {1, 1, 1});
    EXPECT_EQ(line->GetPosition(7), Vector3());
    line->SetPositionCount(-3);
    // One error each for writing at 2 and -1, reading at 7 and asking for -3 points. The negative
    // count also empties the list.
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
    EXPECT_TRUE(log.Contains("SetPosition(2)"));
    EXPECT_TRUE(log.Contains("2 points"));
    EXPECT_EQ(log.records()[0].context, "Hair");
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(LineRendererTest, LocalPointsFollowTheTransform) {
    line->useWorldSpace = false;
    line->transform().SetPosition({10, 0, 0});
    line->SetPositionCount(1);
    line->SetPosition(0, {0, 0, 1});
    EXPECT_EQ(line->GetPosition(0), Vector3(0, 0, 1));
    // The transform is added here only: (10, 0, 0) + (0, 0, 1).
    EXPECT_EQ(line->GetWorldPosition(0), Vector3(10, 0, 1));
}
