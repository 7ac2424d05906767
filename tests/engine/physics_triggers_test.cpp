// Trigger contacts through the frame loop: when an enter fires, who gets it, in what order, and
// what disabling, destroying and moving colliders (also from inside a callback) do to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/log.h"
#include "physics_test_scene.h"

using namespace engine;
using physics_test::Placement;

namespace {

std::vector<std::string> g_enters;  // "Receiver<Other"

// Records every enter its object receives; can run an action on enter.
class EnterLog : public Behaviour {
    ENGINE_COMPONENT(EnterLog, Behaviour)
public:
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& p_other) override {
        g_enters.push_back(sceneObject().name() + "<" + p_other.sceneObject().name());
        if (onEnter) onEnter(p_other);
    }
};
ENGINE_DEFINE_COMPONENT(EnterLog, "PhysicsTest.EnterLog")
void EnterLog::Reflect(TypeBuilder<EnterLog>&) {}

class PhysicsTriggers : public physics_test::PhysicsScene {
protected:
    PhysicsTriggers() { g_enters.clear(); }
    void OnObjectMade(SceneObject& p_object) override { p_object.AddComponent<EnterLog>(); }
    static EnterLog& Log(Collider& p_collider) { return *p_collider.GetComponent<EnterLog>(); }
    std::vector<std::string> TakeEnters() { return std::exchange(g_enters, {}); }

    const Vector3 kUnit{1, 1, 1};
};

using Enters = std::vector<std::string>;

}  // namespace

TEST_F(PhysicsTriggers, MovingBodyEntersOnceAndNotAgainWhileInside) {
    AddBox("Gate", {0, 0, 10}, {2, 2, 2}, {.trigger = true});
    BoxCollider& player = AddBox("Player", {0, 0, 0}, kUnit, {.body = true});
    FixedSteps(2);
    EXPECT_TRUE(TakeEnters().empty());

    // Faces meeting counts as touching: the player's front at 9.0, the gate's back at 9.0.
    player.transform().SetPosition({0, 0, 8.5f});
    FixedSteps();
    EXPECT_EQ(TakeEnters(), (Enters{"Gate<Player", "Player<Gate"}));

    for (float z = 9.0f; z <= 11.0f; z += 0.25f) {
        player.transform().SetPosition({0, 0, z});
        FixedSteps();
    }
    EXPECT_TRUE(TakeEnters().empty());
    EXPECT_EQ(physics().contactCount(), 1u);

    player.transform().SetPosition({0, 0, 20});
    FixedSteps();
    EXPECT_EQ(physics().contactCount(), 0u);
    player.transform().SetPosition({0, 0, 10});
    FixedSteps();
    EXPECT_EQ(TakeEnters(), (Enters{"Gate<Player", "Player<Gate"}));
}

TEST_F(PhysicsTriggers, ContactNeedsATriggerAndABody) {
    struct Side {
        bool trigger, body;
    };
    struct Case {
        Side a, b;
        bool enters;
    } const cases[] = {
        {{true, false}, {false, false}, false},                                          // no body on either side
        {{true, false}, {true, false}, false},  {{false, true}, {false, false}, false},  // no trigger on either side
        {{false, true}, {false, true}, false},  {{true, false}, {false, true}, true},
        {{true, true}, {false, false}, true},   {{true, true}, {true, true}, true},
        {{false, true}, {true, false}, true},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "a trigger " << c.a.trigger << " body " << c.a.body << ", b trigger "
                                          << c.b.trigger << " body " << c.b.body);
        AddBox("A", {x, 0, 0}, kUnit, {.trigger = c.a.trigger, .body = c.a.body});
        AddBox("B", {x + 0.5f, 0, 0}, kUnit, {.trigger = c.b.trigger, .body = c.b.body});
        x += 10;
        FixedSteps();
        EXPECT_EQ(TakeEnters(), (c.enters ? Enters{"A<B", "B<A"} : Enters{}));
    }
}

TEST_F(PhysicsTriggers, ABodysOwnCollidersNeverTriggerEachOther) {
    // A player body with a trigger on itself and a trigger volume on a child, like the hair.
    BoxCollider& player = AddBox("Player", {0, 0, 0}, kUnit, {.trigger = true, .body = true});
    BoxCollider& hair = AddBox("Hair", {0, 0, 0.5f}, kUnit, {.trigger = true, .parent = &player.transform()});
    FixedSteps();
    EXPECT_TRUE(TakeEnters().empty());
    EXPECT_EQ(hair.attachedRigidbody(), player.GetComponent<Rigidbody>());

    // The child follows its parent and meets a saw only with its own shape.
    AddBox("Saw", {0, 0, 5}, kUnit, {});
    FixedSteps();
    EXPECT_TRUE(TakeEnters().empty());
    player.transform().SetPosition({0, 0, 3.5f});  // hair spans z 3.5..4.5, player 3..4
    FixedSteps();
    EXPECT_EQ(TakeEnters(), (Enters{"Hair<Saw", "Saw<Hair"}));
}

TEST_F(PhysicsTriggers, DisabledBodyCarriesNothing) {
    AddBox("Gate", {0, 0, 0}, kUnit, {.trigger = true});
    BoxCollider& player = AddBox("Player", {0, 0, 0.5f}, kUnit, {.body = true});
    player.GetComponent<Rigidbody>()->SetEnabled(false);
    FixedSteps();
    EXPECT_TRUE(TakeEnters().empty());
    EXPECT_EQ(player.attachedRigidbody(), nullptr);
    player.GetComponent<Rigidbody>()->SetEnabled(true);
    FixedSteps();
    EXPECT_EQ(TakeEnters(), (Enters{"Gate<Player", "Player<Gate"}));
}

TEST_F(PhysicsTriggers, EnablingAgainWhileOverlappingIsANewEnter) {
    BoxCollider& gate = AddBox("Gate", {0, 0, 0}, kUnit, {.trigger = true});
    AddBox("Player", {0, 0, 0.5f}, kUnit, {.body = true});
    FixedSteps();
    ASSERT_EQ(TakeEnters().size(), 2u);

    gate.SetEnabled(false);
    FixedSteps();
    gate.SetEnabled(true);
    FixedSteps();
    EXPECT_EQ(TakeEnters(), (Enters{"Gate<Player", "Player<Gate"}));

    // Off and on again between two steps still ends the contact.
    gate.SetEnabled(false);
    gate.SetEnabled(true);
    FixedSteps();
    EXPECT_EQ(TakeEnters(), (Enters{"Gate<Player", "Player<Gate"}));

    gate.sceneObject().SetActive(false);
    FixedSteps();
    EXPECT_TRUE(TakeEnters().empty());
    gate.sceneObject().SetActive(true);
    FixedSteps();
    EXPECT_EQ(TakeEnters(), (Enters{"Gate<Player", "Player<Gate"}));
}

TEST_F(PhysicsTriggers, ChangingAShapeSettingTakesEffectAtTheNextStep) {
    SphereCollider& pickup = AddSphere("Pickup", {0, 0, 3}, 0.5f, {.trigger = true});
    AddBox("Player", {0, 0, 0}, kUnit, {.body = true});
    FixedSteps();
    EXPECT_TRUE(TakeEnters().empty());
    pickup.SetRadius(2.5f);  // reaches the player's front face at z 0.5
    FixedSteps();
    EXPECT_EQ(TakeEnters(), (Enters{"Pickup<Player", "Player<Pickup"}));
    pickup.SetIsTrigger(false);  // two solids: the contact no longer counts
    FixedSteps();
    EXPECT_EQ(physics().contactCount(), 0u);
    pickup.SetIsTrigger(true);
    FixedSteps();
    EXPECT_EQ(TakeEnters(), (Enters{"Pickup<Player", "Player<Pickup"}));
}

TEST_F(PhysicsTriggers, SeveralEntersComeInSerialOrderWhateverThePlacement) {
    // Built in the order A, B, C but placed C, A, B along the runway.
    AddBox("A", {0, 0, 1}, kUnit, {.trigger = true});
    AddBox("B", {0, 0, 2}, kUnit, {.trigger = true});
    AddBox("C", {0, 0, 0}, kUnit, {.trigger = true});
    BoxCollider& player = AddBox("Player", {0, 0, 20}, {1, 1, 4}, {.body = true});
    FixedSteps();
    player.transform().SetPosition({0, 0, 1});
    FixedSteps();
    EXPECT_EQ(TakeEnters(), (Enters{"A<Player", "Player<A", "B<Player", "Player<B", "C<Player", "Player<C"}));
}

TEST_F(PhysicsTriggers, EveryBehaviourOnTheObjectGetsTheEnterAndDisabledOnesDoNot) {
    BoxCollider& gate = AddBox("Gate", {0, 0, 0}, kUnit, {.trigger = true});
    gate.sceneObject().AddComponent<EnterLog>();
    gate.sceneObject().AddComponent<EnterLog>()->SetEnabled(false);
    AddBox("Player", {0, 0, 0.5f}, kUnit, {.body = true});
    FixedSteps();
    EXPECT_EQ(TakeEnters(), (Enters{"Gate<Player", "Gate<Player", "Player<Gate"}));
}

TEST_F(PhysicsTriggers, ColliderDisabledInsideACallbackGetsNoFurtherEvent) {
    // The player meets two pickups in one step; taking the first switches the second off.
    BoxCollider& first = AddBox("First", {0, 0, 0}, kUnit, {.trigger = true});
    BoxCollider& second = AddBox("Second", {0, 0, 0.5f}, kUnit, {.trigger = true});
    BoxCollider& player = AddBox("Player", {0, 0, 10}, kUnit, {.body = true});
    Ref<BoxCollider> secondRef(&second);
    Log(first).onEnter = [&](Collider&) { secondRef->SetEnabled(false); };
    FixedSteps();
    player.transform().SetPosition({0, 0, 0.25f});
    FixedSteps();
    // The second pair is neither delivered to the player nor to the disabled pickup.
    EXPECT_EQ(TakeEnters(), (Enters{"First<Player", "Player<First"}));
    FixedSteps();
    EXPECT_TRUE(TakeEnters().empty());
    second.SetEnabled(true);
    FixedSteps();
    EXPECT_EQ(TakeEnters(), (Enters{"Second<Player", "Player<Second"}));
}

TEST_F(PhysicsTriggers, CallbacksMayDestroyAndMoveWhatTheyTouch) {
    AddBox("First", {0, 0, 0}, kUnit, {.trigger = true});
    BoxCollider& second = AddBox("Second", {0, 0, 0.5f}, kUnit, {.trigger = true});
    BoxCollider& third = AddBox("Third", {0, 0, 1.0f}, kUnit, {.trigger = true});
    BoxCollider& player = AddBox("Player", {0, 0, 10}, kUnit, {.body = true});
    Ref<SceneObject> secondObject(&second.sceneObject());
    Ref<BoxCollider> thirdRef(&third);
    // The player's callback destroys the second pickup at once and throws the third away; a
    // nested trigger pass is refused.
    Log(player).onEnter = [&](Collider& other) {
        if (other.sceneObject().name() != "First") return;
        world.DestroyImmediate(*secondObject);
        thirdRef->transform().SetPosition({0, 0, 100});
        physics().DetectTriggers();
    };
    FixedSteps();
    player.transform().SetPosition({0, 0, 0.5f});
    LogCapture log;
    FixedSteps();
    EXPECT_TRUE(log.Contains("cannot run from inside OnTriggerEnter"));
    // The third's begin was found before the move, so it is still delivered.
    EXPECT_EQ(TakeEnters(), (Enters{"First<Player", "Player<First", "Third<Player", "Player<Third"}));
    EXPECT_FALSE(secondObject);
    FixedSteps();
    EXPECT_EQ(physics().contactCount(), 1u);  // only First is still touching
}

TEST_F(PhysicsTriggers, DestroyedColliderReadsAsGone) {
    BoxCollider& gate = AddBox("Gate", {0, 0, 0}, kUnit, {.trigger = true});
    AddBox("Player", {0, 0, 0.5f}, kUnit, {.body = true});
    FixedSteps();
    TakeEnters();
    Ref<Collider> ref(&gate);
    world.Destroy(gate.sceneObject());
    EXPECT_TRUE(ref);  // until the end of the frame
    world.Step(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(physics().colliderCount(), 1u);
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {5, 5, 5}).size() == 1);
    FixedSteps(2);
    EXPECT_TRUE(TakeEnters().empty());
    EXPECT_EQ(physics().contactCount(), 0u);
}

TEST_F(PhysicsTriggers, ContactsAgreeWithCheckingEveryPair) {
    // A random crowd moving, switching on and off and changing kind, checked step by step against
    // every pair tested by hand: the begins must be exactly the pairs that started touching.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-3, 3), z(0, 60), step(-0.4f, 0.4f), unit(0, 1);
    std::vector<Collider*> all;
    for (int i = 0; i < 150; ++i) {
        const Placement how{.trigger = unit(rng) < 0.5f, .body = unit(rng) < 0.15f};
        const std::string name = "C" + std::to_string(i);
        const Vector3 at{x(rng), 0, z(rng)};
        if (i % 3 == 0)
            all.push_back(&AddBox(name, at, {unit(rng) + 0.2f, 1, unit(rng) * 3 + 0.2f}, how));
        else if (i % 3 == 1)
            all.push_back(&AddSphere(name, at, unit(rng) + 0.2f, how));
        else
            all.push_back(&AddCapsule(name, at, 0.3f, 2.0f, i % 2 == 0 ? 2 : 1, how));
        all.back()->transform().SetRotation(Quaternion::Euler(0, unit(rng) * 90, 0));
    }
    AddBox("Floor", {0, -0.5f, 30}, {8, 1, 80}, {.trigger = true});  // longer than the sweep's span
    all.push_back(world.Find("Floor")->GetComponent<Collider>());

    auto counts = [](Collider& a, Collider& b) {
        if (!a.isRegistered() || !b.isRegistered()) return false;
        if (!a.isTrigger() && !b.isTrigger()) return false;
        Rigidbody *ra = a.attachedRigidbody(), *rb = b.attachedRigidbody();
        if (!ra && !rb) return false;
        if (ra == rb) return false;
        return ShapesOverlap(a.worldShape(), b.worldShape());
    };
    std::set<std::string> before;
    for (int s = 0; s < 60; ++s) {
        for (Collider* c : all) {
            if (c->sceneObject().name() == "Floor") continue;
            if (unit(rng) < 0.5f) c->transform().Translate({step(rng), 0, step(rng) * 4});
            if (unit(rng) < 0.03f) c->SetEnabled(!c->enabled());
            if (unit(rng) < 0.02f) c->SetIsTrigger(!c->isTrigger());
        }
        FixedSteps();
        std::set<std::string> now, expected;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = 0; j < all.size(); ++j)
                if (i != j && counts(*all[i], *all[j]))
                    now.insert(all[i]->sceneObject().name() + "<" + all[j]->sceneObject().name());
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                            std::inserter(expected, expected.end()));
        std::vector<std::string> got = TakeEnters();
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, std::vector<std::string>(expected.begin(), expected.end())) << "step " << s;
        ASSERT_EQ(physics().contactCount() * 2, now.size()) << "step " << s;
        before = std::move(now);
    }
}
