// Scene paths and nearest-object searches over a small level.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/scene/world.h"
#include "util/transform_extensions.h"

using engine::Ref;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace {

// Sets up a chain of three, Level, Enemies and Enemy 1, plus Other as a separate root. That gives
// the path cases both real ancestors and an unrelated transform to stop at.
class TransformExtensionsTest : public ::testing::Test {
protected:
    TransformExtensionsTest() {
        world.CreateScene("S");
        level = &world.CreateObject("Level").transform();
        enemies = &world.CreateObject("Enemies", level).transform();
        enemy = &world.CreateObject("Enemy 1", enemies).transform();
        other = &world.CreateObject("Other").transform();
    }

    // Makes a root object, so its local and world positions agree. The markers share one name, and
    // the tests tell them apart by address.
    Transform& At(Vector3 position) {
        Transform& t = world.CreateObject("Marker").transform();
        t.SetPosition(position);
        return t;
    }

    engine::World world;
    // Borrowed pointers into objects that the world owns. They stay usable for a whole test
    // because nothing destroys these four.
    Transform* level = nullptr;
    Transform* enemies = nullptr;
    Transform* enemy = nullptr;
    Transform* other = nullptr;
};

}  // namespace

TEST_F(TransformExtensionsTest, GetScenePathNamesEveryLevelUpToTheRootOrTheTerminator) {
    struct Case {
        const Transform* source;
        const Transform* terminate;
        const char* expected;
    };
    // The terminator itself is left out of the path: walking up from Enemy 1 with level given
    // collects Enemy 1 and Enemies, then stops before Level.
    const Case cases[] = {
        {level, nullptr, "/Level"},
        {enemy, nullptr, "/Level/Enemies/Enemy 1"},
        {enemy, level, "/Enemies/Enemy 1"},
        {enemy, enemies, "/Enemy 1"},
        {enemy, other, "/Level/Enemies/Enemy 1"},  // not an ancestor: walks to the root
        {enemy, enemy, "/Level/Enemies/Enemy 1"},  // only parents are compared with it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TransformExtensions::GetScenePath(*c.source, c.terminate), c.expected);
    }
}

TEST_F(TransformExtensionsTest, FindClosestGivesTheNearestWithItsSquaredDistance) {
    Transform& far = At(Vector3(0, 0, 10));
    Transform& near = At(Vector3(3, 4, 0));
    other->SetPosition(Vector3(0, 0, 0));
    // The farther marker comes first, so returning the first element would fail. The squared
    // distances are 100 for far and 9 + 16 = 25 for near.
    const std::vector<Transform*> markers{&far, &near};

    float distance = 0.0f;
    EXPECT_EQ(TransformExtensions::FindClosest(*other, markers, distance), &near);
    EXPECT_EQ(distance, 25.0f) << "squared, not 5";
}

TEST_F(TransformExtensionsTest, FindClosestKeepsTheEarlierOfTwoEquallyNearElements) {
    Transform& east = At(Vector3(2, 0, 0));
    Transform& west = At(Vector3(-2, 0, 0));
    other->SetPosition(Vector3(0, 0, 0));
    float distance = 0.0f;
    // Both markers have squared distance 4. Swapping the list order swaps the winner, so a later
    // element must be strictly nearer to replace an earlier one.
    EXPECT_EQ(TransformExtensions::FindClosest(*other, std::vector<Transform*>{&east, &west}, distance), &east);
    EXPECT_EQ(TransformExtensions::FindClosest(*other, std::vector<Transform*>{&west, &east}, distance), &west);
    EXPECT_EQ(distance, 4.0f);
}

TEST_F(TransformExtensionsTest, FindClosestOfNothingGivesNullAndTheLargestFloat) {
    // Starts at zero so that the check below proves the output is written even when there is
    // nothing to search.
    float distance = 0.0f;
    EXPECT_EQ(TransformExtensions::FindClosest(*other, std::vector<Transform*>{}, distance), nullptr);
    EXPECT_EQ(distance, 3.4028235e38f);
    EXPECT_EQ(distance, std::numeric_limits<float>::max());

    // Only null or destroyed entries count as nothing, too.
    Ref<Transform> gone(&At(Vector3(1, 0, 0)));
    world.DestroyImmediate(gone->sceneObject());
    // Cleared again because the previous call left the largest float here, which would let the
    // check pass without a write.
    distance = 0.0f;
    EXPECT_EQ(TransformExtensions::FindClosest(*other, std::vector<Ref<Transform>>{gone, nullptr}, distance), nullptr);
    EXPECT_EQ(distance, std::numeric_limits<float>::max());
}

TEST_F(TransformExtensionsTest, FindClosestTakesHandlesAndSkipsDestroyedOnes) {
    other->SetPosition(Vector3(0, 0, 0));
    Ref<Transform> nearest(&At(Vector3(1, 0, 0)));
    Ref<Transform> next(&At(Vector3(0, 3, 0)));
    // This marker would win with squared distance 1. Once its handle is dead, the search must fall
    // through to the other, at 3 squared, or 9.
    world.DestroyImmediate(nearest->sceneObject());

    float distance = 0.0f;
    const Ref<Transform> found =
        TransformExtensions::FindClosest(*other, std::vector<Ref<Transform>>{nearest, next}, distance);
    EXPECT_EQ(found, next);
    EXPECT_EQ(distance, 9.0f);
}
