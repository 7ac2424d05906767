#pragma once
// A small fixture for physics tests: builds objects with colliders and bodies in a fresh world
// and runs whole frames of 1/60 s until a number of fixed steps has passed.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"

namespace physics_test {

// Counts fixed steps, so tests can run frames until the trigger pass has run.
struct FixedStepCounter final : engine::WorldSystem {
    int steps = 0;
    void OnFixedStep(engine::World&) override { ++steps; }
};

struct Placement {
    bool trigger = false;
    bool body = false;  // a Rigidbody on the collider's own object
    int layer = 0;
    engine::Transform* parent = nullptr;
};

class PhysicsScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    PhysicsScene() { world.CreateScene("Physics"); }

    engine::PhysicsWorld& physics() { return world.GetSystem<engine::PhysicsWorld>(); }

    // Frames of 1/60 s until `count` more fixed steps (and so trigger passes) have run.
    void FixedSteps(int p_count = 1) {
        auto& counter = world.GetSystem<FixedStepCounter>();
        const int target = counter.steps + p_count;
        while (counter.steps < target) world.Step(kFrame);
    }

    engine::SceneObject& MakeObject(const std::string& p_name, engine::Vector3 p_position, const Placement& p_how) {
        engine::SceneObject& o = world.CreateObject(p_name, p_how.parent);
        o.SetLayer(p_how.layer);
        if (p_how.parent)
            o.transform().SetLocalPosition(p_position);
        else
            o.transform().SetPosition(p_position);
        OnObjectMade(o);
        if (p_how.body) o.AddComponent<engine::Rigidbody>();
        return o;
    }

    engine::BoxCollider& AddBox(const std::string& p_name, engine::Vector3 p_position, engine::Vector3 p_size,
                                const Placement& p_how = {}) {
        auto* c = MakeObject(p_name, p_position, p_how).AddComponent<engine::BoxCollider>();
        c->SetSize(p_size);
        c->SetIsTrigger(p_how.trigger);
        return *c;
    }
    engine::SphereCollider& AddSphere(const std::string& p_name, engine::Vector3 p_position, float p_radius,
                                      const Placement& p_how = {}) {
        auto* c = MakeObject(p_name, p_position, p_how).AddComponent<engine::SphereCollider>();
        c->SetRadius(p_radius);
        c->SetIsTrigger(p_how.trigger);
        return *c;
    }
    engine::CapsuleCollider& AddCapsule(const std::string& p_name, engine::Vector3 p_position, float p_radius,
                                        float p_height, int p_direction, const Placement& p_how = {}) {
        auto* c = MakeObject(p_name, p_position, p_how).AddComponent<engine::CapsuleCollider>();
        c->SetRadius(p_radius);
        c->SetHeight(p_height);
        c->SetDirection(p_direction);
        c->SetIsTrigger(p_how.trigger);
        return *c;
    }

    // Lets a test add its own behaviours to every object it builds.
    virtual void OnObjectMade(engine::SceneObject&) {}

    engine::World world;
};

}  // namespace physics_test
