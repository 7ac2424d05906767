// The hair's joint chain builder and its line: joints down the first-child chain, and a line
// through the joint transforms refreshed at every fixed step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/configurable_joint.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "hair_fixture.h"
#include "player/hair_component_builder.h"
#include "player/hair_renderer.h"

using engine::ConfigurableJoint;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vector3;

namespace hair_test {
namespace {

class HairComponentBuilderTest : public ::testing::Test {
protected:
    HairComponentBuilderTest() { world.CreateScene("Game_Scene"); }

    // p_count nested nodes under p_parent (none: a root), each with a body unless told not.
    std::vector<SceneObject*> Chain(int p_count, SceneObject* p_parent = nullptr, int p_withoutBody = -1) {
        std::vector<SceneObject*> nodes;
        for (int i = 0; i < p_count; ++i) {
            engine::Transform* parent =
                nodes.empty() ? (p_parent ? &p_parent->transform() : nullptr) : &nodes.back()->transform();
            nodes.push_back(&world.CreateObject("Node " + std::to_string(i), parent));
            nodes.back()->transform().SetLocalPosition({0.0f, -0.2f, -0.3f});
            if (i != p_withoutBody) nodes.back()->AddComponent<Rigidbody>();
        }
        return nodes;
    }

    static std::vector<ConfigurableJoint*> Joints(const SceneObject& p_node) {
        std::vector<ConfigurableJoint*> joints;
        p_node.GetComponents(joints);
        return joints;
    }

    engine::LogCapture log;
    engine::World world;
};

}  // namespace

TEST_F(HairComponentBuilderTest, BuildHairJoinsEachNodeToTheBodyAbove) {
    std::vector<SceneObject*> nodes = Chain(5);
    auto* builder = nodes[0]->AddComponent<HairComponentBuilder>();
    EXPECT_TRUE(nodes[0]->SendMessage("BuildHair"));  // as the content tool calls it

    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        const auto joints = Joints(*nodes[i]);
        ASSERT_EQ(joints.size(), 1u);
        if (i == 0)
            EXPECT_FALSE(joints[0]->connectedBody);  // anchored to the world
        else
            EXPECT_EQ(joints[0]->connectedBody.get(), nodes[i - 1]->GetComponent<Rigidbody>());
    }

    builder->BuildHair();  // a second run adds a second joint everywhere
    for (SceneObject* n : nodes) EXPECT_EQ(Joints(*n).size(), 2u);
}

TEST_F(HairComponentBuilderTest, OnlyTheFirstChildCarriesTheChainOn) {
    std::vector<SceneObject*> first = Chain(2);
    std::vector<SceneObject*> second = Chain(2, first[0]);  // the top node's second child
    first[0]->AddComponent<HairComponentBuilder>()->BuildHair();
    EXPECT_EQ(Joints(*first[0]).size(), 1u);
    EXPECT_EQ(Joints(*first[1]).size(), 1u);
    for (SceneObject* n : second) EXPECT_TRUE(Joints(*n).empty());
}

TEST_F(HairComponentBuilderTest, ANodeWithoutABodyLeavesTheJointBelowItAnchoredToTheWorld) {
    std::vector<SceneObject*> nodes = Chain(3, nullptr, 1);
    nodes[0]->AddComponent<HairComponentBuilder>()->BuildHair();
    EXPECT_EQ(Joints(*nodes[1])[0]->connectedBody.get(), nodes[0]->GetComponent<Rigidbody>());
    EXPECT_FALSE(Joints(*nodes[2])[0]->connectedBody);
}

TEST_F(HairComponentBuilderTest, TheLineFollowsTheJointsAtEveryFixedStep) {
    std::vector<SceneObject*> joints = Chain(3);
    joints[0]->transform().SetPosition({1.0f, 2.0f, 3.0f});
    SceneObject& hairObject = world.CreateObject("Hair Line");
    hairObject.SetActive(false);
    auto* line = hairObject.AddComponent<engine::LineRenderer>();
    auto* renderer = hairObject.AddComponent<HairRenderer>();
    EditorFields editor;
    editor.Set(*renderer, "m_lineRenderer", editor.Ref(line));
    for (SceneObject* j : joints) renderer->m_hairJoints.emplace_back(&j->transform());
    hairObject.SetActive(true);

    world.Step(0.02f);  // started: from the next fixed step on it draws
    EXPECT_EQ(line->positionCount(), 0);
    world.Step(0.02f);
    ASSERT_EQ(line->positionCount(), 3);
    for (int i = 0; i < 3; ++i)
        ExpectNear(line->GetPosition(i), joints[static_cast<std::size_t>(i)]->transform().position(), 0.0f);

    joints[0]->transform().SetPosition({-4.0f, 0.0f, 9.0f});
    world.Step(0.02f);
    ExpectNear(line->GetPosition(2), joints[2]->transform().position(), 0.0f);

    renderer->m_hairJoints.clear();
    world.Step(0.02f);
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// A built chain whose lower nodes carry loose bodies: the top node rides on the head, the rest
// hang and swing from it, each held at its length and within its bend.
TEST_F(HairComponentBuilderTest, LooseNodesSwingFromTheAnchorWithinTheirLengthAndBend) {
    SceneObject& head = world.CreateObject("Head");
    head.transform().SetPosition({0, 2, 0});
    head.SetActive(false);
    std::vector<SceneObject*> nodes = Chain(5, &head);
    nodes[0]->AddComponent<HairComponentBuilder>()->BuildHair();
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        auto* body = nodes[i]->GetComponent<Rigidbody>();
        body->isKinematic = false;
        body->useGravity = true;
        body->drag = 1.0f;
        ConfigurableJoint* joint = Joints(*nodes[i])[0];
        joint->xMotion = joint->yMotion = joint->zMotion = engine::ConfigurableJointMotion::Locked;
        joint->angularXMotion = engine::ConfigurableJointMotion::Limited;
        joint->angularLimit = 40.0f;
    }
    SceneObject& lineObject = world.CreateObject("Hair Line", &head.transform());
    auto* line = lineObject.AddComponent<engine::LineRenderer>();
    auto* drawer = lineObject.AddComponent<HairRenderer>();
    EditorFields editor;
    editor.Set(*drawer, "m_lineRenderer", editor.Ref(line));
    for (SceneObject* n : nodes) drawer->m_hairJoints.emplace_back(&n->transform());
    head.SetActive(true);
    const float rest = Vector3(0.0f, -0.2f, -0.3f).magnitude();

    const auto checkLimits = [&] {
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            const Vector3 segment = nodes[i]->transform().position() - nodes[i - 1]->transform().position();
            EXPECT_NEAR(segment.magnitude(), rest, 1e-3f) << "node " << i;
            if (i >= 2) {
                const Vector3 above = nodes[i - 1]->transform().position() - nodes[i - 2]->transform().position();
                EXPECT_LE(Vector3::Angle(above, segment), 40.5f) << "node " << i;
            }
        }
    };
    for (int i = 0; i < 100; ++i) world.Step(0.02f);
    checkLimits();
    const Vector3 restingTip = nodes[4]->transform().position();
    EXPECT_LT(restingTip.y, 2.0f - 0.2f * 4);  // it sagged below the authored slope

    // The head runs off sideways: the chain trails, then swings back under it.
    float widest = 0.0f;
    std::vector<float> tipX;
    for (int i = 0; i < 100; ++i) {
        head.transform().SetPosition({std::min(0.1f * static_cast<float>(i), 2.0f), 2, 0});
        world.Step(0.02f);
        const float lag = head.transform().position().x - nodes[4]->transform().position().x;
        widest = std::max(widest, lag);
        tipX.push_back(nodes[4]->transform().position().x);
        checkLimits();
    }
    EXPECT_GT(widest, 0.3f);
    EXPECT_GT(*std::max_element(tipX.begin(), tipX.end()), 2.1f);  // swung out past the head, not crept
    EXPECT_LT(tipX.back(), 2.8f);
    // The line drawer shows the chain where it swung to, not where it was authored.
    ASSERT_EQ(line->positionCount(), 5);
    ExpectNear(line->GetPosition(4), nodes[4]->transform().position(), 0.3f);
    EXPECT_GT(line->GetPosition(4).x, 1.0f);
}

TEST_F(HairComponentBuilderTest, RefreshLayerNumbersTheNamedLayer) {
    auto* renderer = world.CreateObject("Hair Line").AddComponent<HairRenderer>();
    renderer->LayerName = "UI";
    EXPECT_TRUE(renderer->sceneObject().SendMessage("RefreshLayer"));
    EXPECT_EQ(renderer->LayerInt, 5);
    renderer->LayerName = "No Such Layer";
    renderer->RefreshLayer();
    EXPECT_EQ(renderer->LayerInt, -1);
}

}  // namespace hair_test
