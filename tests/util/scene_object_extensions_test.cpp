// Reshaping children through a world: resizing from a template, exclusive and path activation,
// layers, components and find-or-create.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"
#include "util/scene_object_extensions.h"
#include "util/util.h"

using engine::Quaternion;
using engine::Ref;
using engine::SceneObject;
using engine::Vector3;

namespace {

// An empty component with nothing reflected, so a test can judge it purely by its presence and its
// address.
class Badge : public engine::Behaviour {
    ENGINE_COMPONENT(Badge, engine::Behaviour)
};
ENGINE_DEFINE_COMPONENT(Badge, "UtilTests.Badge")
void Badge::Reflect(engine::TypeBuilder<Badge>&) {}

class SceneObjectExtensionsTest : public ::testing::Test {
protected:
    // Gives each test a scene to hold its objects before the test body runs.
    SceneObjectExtensionsTest() { world.CreateScene("S"); }

    SceneObject& Child(SceneObject& parent, std::string name) {
        return world.CreateObject(std::move(name), &parent.transform());
    }
    // Reads each direct child's own flag in child order. An inactive parent does not change the
    // result, because activeInHierarchy is not consulted.
    std::vector<bool> ActiveFlags(const SceneObject& parent) const {
        std::vector<bool> flags;
        for (const engine::Transform* child : parent.transform().children()) {
            flags.push_back(child->sceneObject().activeSelf());
        }
        return flags;
    }

    engine::World world;
};

}  // namespace

TEST_F(SceneObjectExtensionsTest, ResizeChildrenGrowsFromTheTemplateAndActivatesOrDestroysTheRest) {
    struct Case {
        int initial;
        int count;
        bool destroy;
        bool templateActive;
        std::vector<bool> activeNow;   // right after the call
        std::vector<bool> afterFrame;  // children left once the frame has ended
    };
    const Case cases[] = {
        {2, 5, false, true, {true, true, true, true, true}, {true, true, true, true, true}},
        // Growing without destroy activates the new ones even from an inactive template.
        {2, 5, false, false, {true, true, true, true, true}, {true, true, true, true, true}},
        {5, 2, false, true, {true, true, false, false, false}, {true, true, false, false, false}},
        // Destruction waits for the end of the frame, so the children are still there now.
        {5, 2, true, true, {true, true, true, true, true}, {true, true}},
        // With destroy the new children keep the template's own activation.
        {2, 5, true, false, {true, true, false, false, false}, {true, true, false, false, false}},
        {3, 3, false, true, {true, true, true}, {true, true, true}},
        {3, 0, true, true, {true, true, true}, {}},
        {3, 0, false, true, {false, false, false}, {false, false, false}},
    };
    // One template serves all the cases, so its activation is set again at the top of each round.
    SceneObject& cell = world.CreateTemplate("Cell");
    cell.transform().SetLocalPosition(Vector3(1, 2, 3));
    cell.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    cell.transform().SetLocalScale(Vector3(2, 2, 2));

    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.initial) + " to " + std::to_string(c.count) +
                     (c.destroy ? " with destroy" : "") + (c.templateActive ? "" : ", inactive template"));
        // Has to come before the resize, since with destroy set the new children take over
        // whatever activation the template has at that moment.
        cell.SetActive(c.templateActive);
        SceneObject& row = world.CreateObject("Row");
        // Moves the parent away from the origin so that local and world placement differ. A copy
        // that kept the world position (1, 2, 3) would end up at local (-99, 2, 3) and fail the
        // placement check below.
        row.transform().SetPosition(Vector3(100, 0, 0));
        // Handles are used instead of raw pointers because they read as false once their object is
        // destroyed, which lets the last loop ask about dead children without touching them.
        std::vector<Ref<SceneObject>> originals;
        for (int i = 0; i < c.initial; ++i) {
            originals.emplace_back(&Child(row, "Old" + std::to_string(i)));
        }

        SceneObjectExtensions::ResizeChildren(row, c.count, cell, c.destroy);
        EXPECT_EQ(ActiveFlags(row), c.activeNow);
        for (int i = 0; i < row.transform().childCount(); ++i) {
            const engine::Transform& child = *row.transform().GetChild(i);
            // Going from 2 to 5, indices 0 and 1 must still be the original objects, while 2, 3
            // and 4 must be copies carrying the template's name and local transform.
            if (i < c.initial) {
                EXPECT_EQ(&child.sceneObject(), originals[static_cast<std::size_t>(i)].get()) << "kept in place";
            } else {
                EXPECT_EQ(child.sceneObject().name(), "Cell");
                EXPECT_EQ(child.localPosition(), Vector3(1, 2, 3)) << "the template's local placement";
                EXPECT_EQ(child.localScale(), Vector3(2, 2, 2));
                EXPECT_NEAR(Quaternion::Angle(child.localRotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 1e-3f);
            }
        }

        // Ends one frame, which is when the pending destruction is carried out. In the case from 5
        // to 2 with destroy, the flags shrink from five entries to two.
        world.Step(1.0f / 60.0f);
        EXPECT_EQ(ActiveFlags(row), c.afterFrame);
        // Starts at the number of survivors: from 5 to 2 with destroy it visits 2, 3 and 4.
        // Without destroy the expected list is at least as long as the originals, so the loop does
        // nothing.
        for (std::size_t i = c.afterFrame.size(); i < originals.size(); ++i) {
            EXPECT_FALSE(originals[i]) << "destroyed child " << i;
        }
        // Removes the row at once, so that each case leaves no row behind for the next one.
        world.DestroyImmediate(row);
    }
}

TEST_F(SceneObjectExtensionsTest, SetChildExclusiveActiveMatchesWholeNamesOnly) {
    SceneObject& menu = world.CreateObject("Menu");
    Child(menu, "Start");
    // Starts out inactive, so the call has to switch this child on as well as its two siblings
    // off.
    Child(menu, "Settings").SetActive(false);
    Child(menu, "Shop");

    SceneObjectExtensions::SetChildExclusiveActive(menu, "Settings");
    EXPECT_EQ(ActiveFlags(menu), (std::vector<bool>{false, true, false}));

    // A name no child has, a different case or a prefix leaves every child inactive.
    for (const char* name : {"Credits", "settings", "Set", ""}) {
        // Puts one child back on before each bad name. Otherwise the flags would already be false
        // from the previous round and the check would prove nothing.
        SceneObjectExtensions::SetChildExclusiveActive(menu, "Start");
        SceneObjectExtensions::SetChildExclusiveActive(menu, name);
        EXPECT_EQ(ActiveFlags(menu), (std::vector<bool>{false, false, false})) << '"' << name << '"';
    }
}

TEST_F(SceneObjectExtensionsTest, SetChildActiveFollowsAPathAndIgnoresUnknownOnes) {
    SceneObject& body = world.CreateObject("Body");
    SceneObject& arms = Child(body, "Arms");
    SceneObject& left = Child(arms, "Left");
    SceneObject& right = Child(arms, "Right");

    SceneObjectExtensions::SetChildActive(body, "Arms/Left", false);
    EXPECT_FALSE(left.activeSelf());
    EXPECT_TRUE(right.activeSelf());

    SceneObjectExtensions::SetChildActive(body, "Arms/Leg", false);
    // A child called Left does exist, but one level further down. A path is resolved from the
    // given object and not searched for in the whole subtree.
    SceneObjectExtensions::SetChildActive(body, "Left", false);  // not a direct child
    SceneObjectExtensions::SetChildActive(body, "", false);      // the object itself is not a child
    EXPECT_TRUE(right.activeSelf());
    EXPECT_TRUE(arms.activeSelf());
    EXPECT_TRUE(body.activeSelf());

    SceneObjectExtensions::SetChildActive(body, "Arms", false);
    EXPECT_FALSE(arms.activeSelf());
    // Arms is inactive at this point, so the path lookup must pass through inactive objects.
    // Left's own flag turns true even though its parent stays off.
    SceneObjectExtensions::SetChildActive(body, "Arms/Left", true);
    EXPECT_TRUE(left.activeSelf());
}

TEST_F(SceneObjectExtensionsTest, DestroyChildrenRemovesEveryDirectChildAtTheEndOfTheFrame) {
    SceneObject& rack = world.CreateObject("Rack");
    Ref<SceneObject> a(&Child(rack, "A"));
    // Gives one child a child of its own. It does not add to childCount, which is why 2 and not 3
    // is expected below.
    Child(*a, "Grandchild");
    Ref<SceneObject> b(&Child(rack, "B"));

    SceneObjectExtensions::DestroyChildren(rack);
    // Still two, because the call only schedules the destruction. Code that reads the children in
    // the same frame has to expect them.
    EXPECT_EQ(rack.transform().childCount(), 2);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(rack.transform().childCount(), 0);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST_F(SceneObjectExtensionsTest, MoveToLayerAndSetLayerRecursivelyReachEveryDescendant) {
    SceneObject& root = world.CreateObject("Root");
    SceneObject& hidden = Child(root, "Hidden");
    // An inactive object in the middle of the tree shows that the walk neither skips it nor stops
    // there: Deep, below it, must change layer as well.
    hidden.SetActive(false);
    SceneObject& deep = Child(hidden, "Deep");
    SceneObject& other = world.CreateObject("Other");

    SceneObjectExtensions::MoveToLayer(root, 8);
    for (const SceneObject* o : {&root, &hidden, &deep}) {
        EXPECT_EQ(o->layer(), 8) << o->name();
    }
    EXPECT_EQ(other.layer(), 0);

    // Starts in the middle of the tree. Root keeping layer 8 shows that the change goes downwards
    // from the given object and never up to its parent.
    Util::SetLayerRecursively(hidden, 3);
    EXPECT_EQ(root.layer(), 8);
    EXPECT_EQ(hidden.layer(), 3);
    EXPECT_EQ(deep.layer(), 3);
}

TEST_F(SceneObjectExtensionsTest, GetOrCreateComponentAddsOnlyWhenMissing) {
    SceneObject& o = world.CreateObject("O");
    Badge* made = SceneObjectExtensions::GetOrCreateComponent<Badge>(o);
    ASSERT_NE(made, nullptr);
    // The same pointer on the second call means the existing component was found. The count below
    // rules out a second badge added alongside it.
    EXPECT_EQ(SceneObjectExtensions::GetOrCreateComponent<Badge>(o), made);
    EXPECT_EQ(o.components().size(), 2u);  // the transform and one badge
}

TEST_F(SceneObjectExtensionsTest, FindOrCreateFindsActiveObjectsByNameOrPathElseMakesARoot) {
    SceneObject& level = world.CreateObject("Level");
    SceneObject& enemies = Child(level, "Enemies");
    Child(level, "Sleeping").SetActive(false);

    // No world is passed in, yet the fixture's object is found. A bare name matches at any depth
    // here, while the next line spells out the path from the root.
    EXPECT_EQ(&SceneObjectExtensions::FindOrCreate("Enemies"), &enemies);
    EXPECT_EQ(&SceneObjectExtensions::FindOrCreate("Level/Enemies"), &enemies);

    // Inactive objects are not found: a new root of that name is made instead.
    SceneObject& made = SceneObjectExtensions::FindOrCreate("Sleeping");
    EXPECT_EQ(made.transform().parent(), nullptr);
    EXPECT_EQ(made.name(), "Sleeping");
    EXPECT_TRUE(made.activeInHierarchy());
    // The inactive child of the same name still exists, but the active root made above is now
    // found, so repeated calls give one object and do not pile up new ones.
    EXPECT_EQ(&SceneObjectExtensions::FindOrCreate("Sleeping"), &made);

    SceneObject& manager = SceneObjectExtensions::FindOrCreate("Pool Manager");
    EXPECT_EQ(manager.scene(), world.activeScene());
    EXPECT_EQ(manager.transform().parent(), nullptr);
    EXPECT_EQ(manager.components().size(), 1u);  // empty: the transform only
}
