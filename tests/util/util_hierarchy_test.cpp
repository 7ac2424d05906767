// Whole-scene operations of the toolkit: broadcasts, copies, printouts, parent searches and the
// lazy walks over the loaded scenes.
#include <gtest/gtest.h>

#include <ranges>
#include <string>
#include <vector>

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "util/util.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Quaternion;
using engine::Ref;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace {

// Collects what the listeners receive, in call order. It outlives each test, so the fixture clears
// it before a test starts.
std::vector<std::string> g_heard;

// Records its object's name together with the argument, which lets one list show who was reached,
// in what order and with what value.
class Listener : public engine::Behaviour {
    ENGINE_COMPONENT(Listener, engine::Behaviour)
public:
    void OnLevelStart(std::string argument) { g_heard.push_back(sceneObject().name() + ":" + argument); }
};
ENGINE_DEFINE_COMPONENT(Listener, "UtilTests.Listener")
void Listener::Reflect(engine::TypeBuilder<Listener>& type) {
    // Registers the method under the string that the broadcasts pass. The two spellings have to
    // match for the message to arrive.
    type.methods.add("OnLevelStart", &Listener::OnLevelStart);
}

// Implemented by components of different classes, to search by interface.
class Breakable {
public:
    // Besides allowing deletion through the base, the virtual destructor makes the class
    // polymorphic, which the dynamic_cast from Breakable to Component further down requires.
    virtual ~Breakable() = default;
};

class Crate : public engine::Behaviour, public Breakable {
    ENGINE_COMPONENT(Crate, engine::Behaviour)
};
ENGINE_DEFINE_COMPONENT(Crate, "UtilTests.Crate")
void Crate::Reflect(engine::TypeBuilder<Crate>&) {}

class Vase : public engine::Behaviour, public Breakable {
    ENGINE_COMPONENT(Vase, engine::Behaviour)
};
ENGINE_DEFINE_COMPONENT(Vase, "UtilTests.Vase")
void Vase::Reflect(engine::TypeBuilder<Vase>&) {}

// The values are neither contiguous nor in order, so a draw that used an index as the value, or
// followed the order of declaration, would be caught.
enum class Pickup { Coin = 3, Gem = -5, Scissors = 10, Magnet = 0 };

class UtilHierarchyTest : public ::testing::Test {
protected:
    // Creates no scene, unlike the setup of a usual scene test, because one of the tests needs to
    // begin with none. The others must create a scene before making objects.
    UtilHierarchyTest() { g_heard.clear(); }

    SceneObject& Make(std::string name, SceneObject* parent = nullptr) {
        return world.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
    }
    // Accepts a forwarding reference because a filter view has to be non-const to be iterated,
    // while other callers pass temporaries. Elements may be any pointer whose target has a name.
    std::vector<std::string> Names(auto&& objects) {
        std::vector<std::string> names;
        for (auto* o : objects) {
            names.push_back(o->name());
        }
        return names;
    }

    engine::World world;
};

}  // namespace

// Listed out of value order on purpose.
template <>
struct EnumNames<Pickup> {
    static constexpr EnumEntry<Pickup> entries[] = {{"Coin", Pickup::Coin},
                                                    {"Gem", Pickup::Gem},
                                                    {"Scissors", Pickup::Scissors},
                                                    {"Magnet", Pickup::Magnet}};
};

// Checked at compile time: being views is what allows these ranges to be piped into standard
// adaptors.
static_assert(std::ranges::input_range<Util::RootSceneObjects> && std::ranges::view<Util::RootSceneObjects>);
static_assert(std::ranges::input_range<Util::ObjectsOfType<Breakable>> &&
              std::ranges::view<Util::ObjectsOfType<Breakable>>);

TEST_F(UtilHierarchyTest, BroadcastReachesActiveRootsAndDescendantsButNotTheEventSystem) {
    world.CreateScene("Level");
    SceneObject& player = Make("Player");
    player.AddComponent<Listener>();
    SceneObject& hand = Make("Hand", &player);
    hand.AddComponent<Listener>();
    Make("Off", &player).AddComponent<Listener>();
    // Switches off a child below an active root, so the broadcast has to respect activation inside
    // the tree and not just at the top.
    player.transform().Find("Off")->sceneObject().SetActive(false);
    Make("EventSystem").AddComponent<Listener>();
    Make("EventSystems").AddComponent<Listener>();  // only the exact name is skipped
    SceneObject& hidden = Make("Hidden");
    hidden.AddComponent<Listener>();
    hidden.SetActive(false);
    // A second scene shows that the broadcast covers the loaded scenes and not just the active
    // one, which is Second by the time of the call.
    world.CreateScene("Second");
    world.SetActiveScene(*world.GetSceneByName("Second"));
    Make("Door").AddComponent<Listener>();
    SceneObject& keeper = Make("Keeper");
    keeper.AddComponent<Listener>();
    // Takes the object out of its loaded scene and into the survivors' one. The broadcast must
    // still reach it, and the expected list has it after Door.
    world.MarkSurviveSceneLoad(keeper);

    Util::BroadcastAllSceneObjects("OnLevelStart", std::string("go"));
    // Parents come before children, and scenes follow in loading order. Off and Hidden are missing
    // because they are inactive, and EventSystem because of its name.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Player:go", "Hand:go", "EventSystems:go", "Door:go", "Keeper:go"}));
}

TEST_F(UtilHierarchyTest, BroadcastReportsMissingReceiversOnlyWhenAskedTo) {
    world.CreateScene("Level");
    Make("Empty");
    Make("EventSystem");  // skipped, so never reported either
    {
        // Lives in its own block so that this capture ends before the next one begins and the two
        // counts stay separate.
        LogCapture log;
        Util::BroadcastAllSceneObjects("OnLevelStart");
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
    LogCapture log;
    // The empty braces fill the argument slot so that the options can be given. Neither root has a
    // listener, yet one error is expected, from Empty.
    Util::BroadcastAllSceneObjects("OnLevelStart", {}, engine::SendMessageOptions::RequireReceiver);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(log.records()[0].context, "Empty");
}

TEST_F(UtilHierarchyTest, GetAllChildSceneObjectsWithTagWalksDepthFirstParentsFirst) {
    world.CreateScene("Level");
    SceneObject& root = Make("Root");
    SceneObject& a = Make("A", &root);
    SceneObject& a1 = Make("A1", &a);
    SceneObject& b = Make("B", &root);
    // An inactive object must still be collected, since the search goes by tag alone.
    b.SetActive(false);
    for (SceneObject* o : {&root, &a1, &b}) {
        o->SetTag("Enemy");
    }
    // A carries no tag, so its place at the front can come only from this initial entry. It also
    // shows that an untagged parent does not hide its tagged child A1.
    std::vector<SceneObject*> found{&a};  // appended to, not replaced
    Util::GetAllChildSceneObjectsWithTag(root, found, "Enemy");
    EXPECT_EQ(found, (std::vector<SceneObject*>{&a, &root, &a1, &b}));
}

TEST_F(UtilHierarchyTest, CopyTransformHierarchyCopiesLocalValuesDownMatchingTrees) {
    world.CreateScene("Level");
    SceneObject& from = Make("Rig");
    SceneObject& arm = Make("Arm", &from);
    SceneObject& hand = Make("Hand", &arm);
    SceneObject& to = Make("Copy");
    SceneObject& toArm = Make("Arm", &to);
    SceneObject& toHand = Make("Hand", &toArm);
    from.transform().SetLocalPosition(Vector3(1, 2, 3));
    arm.transform().SetLocalRotation(Quaternion::Euler(0, 45, 0));
    hand.transform().SetLocalScale(Vector3(2, 3, 4));
    // The source still has scale 1 here. The copy must overwrite 9 with 1, so default values are
    // transferred too and not just those that were changed.
    to.transform().SetLocalScale(Vector3(9, 9, 9));

    // Captures the log so that the check after the copy can show that matching trees produce no
    // message at all.
    LogCapture log;
    Util::CopyTransformHierarchy(from.transform(), to.transform());
    EXPECT_TRUE(log.records().empty());
    EXPECT_EQ(to.transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(to.transform().localScale(), Vector3(1, 1, 1));
    EXPECT_NEAR(Quaternion::Angle(toArm.transform().localRotation(), Quaternion::Euler(0, 45, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(toHand.transform().localScale(), Vector3(2, 3, 4));
}

TEST_F(UtilHierarchyTest, CopyTransformHierarchyStopsWhereChildCountsDiffer) {
    world.CreateScene("Level");
    SceneObject& from = Make("Rig");
    // Given a position of its own so that a copied child would be noticeable: the counterpart has
    // to stay at the origin when 2 children meet 3.
    Make("A", &from).transform().SetLocalPosition(Vector3(5, 5, 5));
    Make("B", &from);
    SceneObject& to = Make("Copy");
    for (const char* name : {"A", "B", "C"}) {
        Make(name, &to);
    }
    from.transform().SetLocalPosition(Vector3(1, 2, 3));
    from.transform().SetLocalScale(Vector3(2, 2, 2));

    LogCapture log;
    Util::CopyTransformHierarchy(from.transform(), to.transform());
    EXPECT_EQ(to.transform().localPosition(), Vector3(1, 2, 3)) << "the roots are copied first";
    EXPECT_EQ(to.transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(to.transform().GetChild(0)->localPosition(), Vector3(0, 0, 0)) << "no child copied";
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.records()[0].message,
              "Aborting copy (Rig): Child count for each transform must match when copying hierarchy.");

    // Deeper down, the levels above the mismatch stay copied and the warning names that child.
    log.Clear();
    // Together with the removal of C on the next line, this makes the roots agree at two children
    // each and moves the mismatch down to A, which now has one child against none.
    Make("Extra", &from.transform().GetChild(0)->sceneObject());
    // Destroyed immediately because the copy that follows counts the children within the same
    // frame. A deferred destruction would still leave three.
    world.DestroyImmediate(to.transform().GetChild(2)->sceneObject());
    Util::CopyTransformHierarchy(from.transform(), to.transform());
    // A's own values arrive even though its children do not match: a transform is copied first,
    // and its child count is compared afterwards.
    EXPECT_EQ(to.transform().GetChild(0)->localPosition(), Vector3(5, 5, 5));
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].message,
              "Aborting copy (A): Child count for each transform must match when copying hierarchy.");
}

TEST_F(UtilHierarchyTest, PrintSceneHierarchyCountsActiveTransformsAndIndentsTwoSpacesPerLevel) {
    world.CreateScene("Level");
    SceneObject& level = Make("Level");
    SceneObject& enemies = Make("Enemies", &level);
    Make("Enemy 1", &enemies);
    // Switched off after creation, so it appears in the printout without raising the total: Level,
    // Enemies, Enemy 1 and the accented root make 4.
    Make("Off", &level).SetActive(false);  // printed under its parent, not counted
    Make("Caf\xC3\xA9");
    Make("Hidden").SetActive(false);  // an inactive root is not printed

    LogCapture log;
    Util::PrintSceneHierarchy();
    // The whole tree has to arrive as one record, not one per line.
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, LogLevel::Info);
    EXPECT_EQ(log.records()[0].message,
              "Printing scene (4 objects)\n"
              "Level\n"
              "  Enemies\n"
              "    Enemy 1\n"
              "  Off\n"
              "Caf\xC3\xA9\n");
}

TEST_F(UtilHierarchyTest, PrintTransformHierarchyAppendsUtf16TextAtTheGivenIndentation) {
    world.CreateScene("Level");
    SceneObject& root = Make(
        "Fl\xC3\xBC"
        "gel");
    Make("\xF0\x9F\x90\x8D", &root);  // outside the basic plane: a surrogate pair
    Make("Bad\xFF", &root);           // not UTF-8: the byte becomes U+FFFD

    // Begins with some text so that the result shows appending. Clearing the buffer would lose the
    // leading marker.
    std::u16string text = u"> ";
    // The indentation is a level and not a number of spaces: 2 puts four spaces before the root,
    // and its children get six.
    Util::PrintTransformHierarchy(root.transform(), 2, text);
    EXPECT_EQ(text,
              u"> "
              u"    Fl\u00FCgel\n"
              u"      \U0001F40D\n"
              u"      Bad\uFFFD\n");
}

TEST_F(UtilHierarchyTest, FindComponentInParentSearchesAncestorsOnly) {
    world.CreateScene("Level");
    SceneObject& root = Make("Root");
    Crate* rootCrate = root.AddComponent<Crate>();
    SceneObject& middle = Make("Middle", &root);
    SceneObject& leaf = Make("Leaf", &middle);
    // The leaf has a crate of its own, so a search that began at the starting object would return
    // this one instead of an ancestor's.
    leaf.AddComponent<Crate>();

    EXPECT_EQ(Util::FindComponentInParent<Crate>(root.transform()), nullptr) << "a root has no ancestors";
    EXPECT_EQ(Util::FindComponentInParent<Crate>(leaf.transform()), rootCrate) << "not the leaf's own";
    // Added between the leaf and the root, so the same search must now stop earlier and no longer
    // reach the root's crate.
    Crate* middleCrate = middle.AddComponent<Crate>();
    EXPECT_EQ(Util::FindComponentInParent<Crate>(leaf.transform()), middleCrate) << "the nearest ancestor";
    // Searching by interface finds the component although Breakable is not itself a component
    // type.
    EXPECT_EQ(Util::FindComponentInParent<Breakable>(leaf.transform()), middleCrate);
    EXPECT_EQ(Util::FindComponentInParent<Vase>(leaf.transform()), nullptr);
}

TEST_F(UtilHierarchyTest, GetAllRootSceneObjectsWalksLoadedScenesInOrderAndLazily) {
    engine::Scene& first = world.CreateScene("First");
    Make("A1");
    Make("A2").SetActive(false);  // inactive roots are roots too
    engine::Scene& second = world.CreateScene("Second");
    world.SetActiveScene(second);
    Make("B1");
    // Kept as a handle because the object is destroyed in the middle of the walk, from inside the
    // loop.
    Ref<SceneObject> b2(&Make("B2"));
    world.MarkSurviveSceneLoad(Make("Keeper"));  // the survivors' scene is not a loaded scene
    // Makes an earlier scene active again. The expected order still follows loading, so the active
    // scene gets no special place.
    world.SetActiveScene(first);

    // Nothing is read until the walk starts: a scene made after the call is still reached.
    Util::RootSceneObjects roots = Util::GetAllRootSceneObjects();
    engine::Scene& third = world.CreateScene("Third");
    world.SetActiveScene(third);
    Make("C1");

    std::vector<std::string> seen;
    for (SceneObject* root : roots) {
        seen.push_back(root->name());
        // Changes the world during the walk. The iterator has to cope with a root that vanishes
        // and a scene that appears after it has started, so it cannot rely on a list taken at the
        // beginning.
        if (root->name() == "B1") {
            world.DestroyImmediate(*b2);  // gone before its turn: skipped
            world.CreateScene("Fourth");  // loaded during the walk: reached
            world.SetActiveScene(*world.GetSceneByName("Fourth"));
            Make("D1");
        }
    }
    // B2 is missing because it died before its turn, and Keeper because it left the loaded scenes.
    // C1 and D1 come from scenes made after the range was obtained.
    EXPECT_EQ(seen, (std::vector<std::string>{"A1", "A2", "B1", "C1", "D1"}));
}

TEST_F(UtilHierarchyTest, GetAllRootSceneObjectsComposesWithViewsAndIsEmptyWithoutScenes) {
    // No scene exists yet, so the walk must end at once without needing an active scene.
    EXPECT_TRUE(Names(Util::GetAllRootSceneObjects()).empty());
    world.CreateScene("Level");
    Make("Player");
    Make("Hidden").SetActive(false);
    Make("Enemy");
    // Activation is left to the caller: the range also yields inactive roots, and this filter
    // drops Hidden.
    auto active =
        Util::GetAllRootSceneObjects() | std::views::filter([](const SceneObject* o) { return o->activeSelf(); });
    EXPECT_EQ(Names(active), (std::vector<std::string>{"Player", "Enemy"}));
}

TEST_F(UtilHierarchyTest, FindAllObjectsOfTypeExpensiveIncludesInactiveObjectsInEveryLoadedScene) {
    world.CreateScene("Level");
    SceneObject& shelf = Make("Shelf");
    shelf.AddComponent<Crate>();
    SceneObject& box = Make("Box", &shelf);
    box.SetActive(false);
    box.AddComponent<Vase>();
    Make("Under Box", &box).AddComponent<Crate>();
    SceneObject& stored = Make("Stored");
    stored.SetActive(false);
    stored.AddComponent<Crate>();
    // Two matching components on one object must both be reported, in the order in which they were
    // added.
    stored.AddComponent<Vase>();
    world.SetActiveScene(world.CreateScene("Second"));
    Make("Yard").AddComponent<Vase>();

    std::vector<std::string> found;
    for (Breakable* b : Util::FindAllObjectsOfTypeExpensive<Breakable>()) {
        // A cast across the hierarchy: Breakable and Component are unrelated bases of the same
        // object, so a static_cast between them would not compile.
        auto* c = dynamic_cast<engine::Component*>(b);
        found.push_back(c->name() + ":" + c->GetType().name);
    }
    // Within a root the walk goes depth first, so the crate under the inactive box precedes
    // Stored. Yard comes last because its scene was loaded second.
    EXPECT_EQ(found, (std::vector<std::string>{"Shelf:Crate", "Box:Vase", "Under Box:Crate", "Stored:Crate",
                                               "Stored:Vase", "Yard:Vase"}));
    EXPECT_EQ(Names(Util::FindAllObjectsOfTypeExpensive<Vase>()), (std::vector<std::string>{"Box", "Stored", "Yard"}));
}

TEST_F(UtilHierarchyTest, FindAllObjectsOfTypeExpensiveGathersEachRootWhenItIsReached) {
    world.CreateScene("Level");
    SceneObject& first = Make("First");
    first.AddComponent<Crate>();
    // A second crate on the same object. It is gathered together with the first when the walk
    // reaches this root, and the handle allows it to be destroyed before it is handed out.
    Ref<Crate> doomed(first.AddComponent<Crate>());
    SceneObject& second = Make("Second");

    std::vector<Crate*> seen;
    for (Crate* crate : Util::FindAllObjectsOfTypeExpensive<Crate>()) {
        seen.push_back(crate);
        // Runs once, on the first crate, when its own root has been gathered but the next has not.
        if (seen.size() == 1) {
            world.DestroyImmediate(*doomed);  // already gathered, destroyed before its turn
            second.AddComponent<Crate>();     // root not reached yet: seen
        }
    }
    // Two and not three: the doomed crate is skipped, and the one added to the second root during
    // the loop is found.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(&seen[1]->sceneObject(), &second);
}

TEST_F(UtilHierarchyTest, GetRandomEnumValueIndexesTheMembersInAscendingValueOrder) {
    // Sorted by value: -5, 0, 3, 10. Index 0 must therefore give Gem, although the table lists
    // Coin first.
    const Pickup byValue[] = {Pickup::Gem, Pickup::Magnet, Pickup::Coin, Pickup::Scissors};
    bool seen[4] = {};
    for (uint64_t seed = 1; seed <= 64; ++seed) {
        engine::Random::InitState(seed);
        // Makes the draw that the helper is expected to make, then the seed is restored so that
        // the helper repeats it. The state saved next exposes an extra draw.
        const int index = engine::Random::Range(0, 4);
        const engine::RandomState after = engine::Random::GetState();
        engine::Random::InitState(seed);
        EXPECT_EQ(Util::GetRandomEnumValue<Pickup>(), byValue[index]) << "seed " << seed;
        EXPECT_EQ(engine::Random::GetState(), after) << "one draw";
        seen[index] = true;
    }
    // Guards the loop above: over the 64 seeds each of the four indices has to occur, or part of
    // the ordering would go unchecked.
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);

    const engine::RandomState before = engine::Random::GetState();
    // With no entries to choose from, the result is the value-initialized enum, whose value is 0
    // and which here equals Magnet.
    EXPECT_EQ(Util::GetRandomEnumValue<Pickup>(std::span<const EnumEntry<Pickup>>{}), Pickup{});
    EXPECT_EQ(engine::Random::GetState(), before) << "no draw for an empty table";
}
