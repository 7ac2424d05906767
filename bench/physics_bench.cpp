// Trigger detection and box queries on a long runway: N static colliders along z (0 to N/2,
// x in -3..3; boxes, spheres and capsules, a third of them triggers), one kinematic body (the
// player) running along it and 300 triggers sweeping sideways (saws). One iteration of a step
// benchmark moves the player and the saws, then runs one trigger pass; one iteration of a query
// benchmark is one 2 x 1 x 5 box query at a spot that moves along the runway, with or without
// the sync of every transform that queries do by default. Each reports heap allocations per
// iteration ("allocs").
//
// BM_BulletTriggerStep runs the same scene in a btCollisionWorld (dynamic AABB tree, filtered so
// that only pairs with the player are tested, as our rule needs), reading begins from the
// contact manifolds. Built when Bullet is found.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#ifdef HAIRWHIP_HAVE_BULLET
#include <btBulletCollisionCommon.h>
#endif

#include "alloc_counter.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"

namespace {

constexpr int kSaws = 300;
constexpr float kPlayerStep = 0.25f;  // runway units per fixed step (fast, so contacts change)

// One static piece or saw of the runway, the same for both engines.
struct Piece {
    int kind;  // 0 box, 1 sphere, 2 capsule along x
    bool trigger;
    float x, z, size;
};

struct Runway {
    std::vector<Piece> statics;
    std::vector<Piece> saws;
    float length = 0;
};

Runway MakeRunway(int p_count) {
    Runway r;
    r.length = static_cast<float>(p_count) * 0.5f;
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> x(-3, 3), z(0, r.length), size(0.4f, 1.2f);
    for (int i = 0; i < p_count; ++i) r.statics.push_back({i % 3, i % 3 == 0, x(rng), z(rng), size(rng)});
    for (int i = 0; i < kSaws; ++i) r.saws.push_back({1, true, x(rng), z(rng), 0.4f});
    return r;
}

float SawX(const Piece& p_saw, int p_step) { return 3.0f * std::sin(p_saw.x + 0.05f * static_cast<float>(p_step)); }

float PlayerZ(float p_length, int p_step) { return std::fmod(kPlayerStep * static_cast<float>(p_step), p_length); }

struct EngineScene {
    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
    engine::Transform* player = nullptr;
    std::vector<engine::Transform*> saws;
    int step = 0;

    explicit EngineScene(const Runway& p_runway) {
        world.CreateScene("Runway");
        for (const Piece& p : p_runway.statics) {
            engine::SceneObject& o = world.CreateObject("Piece");
            o.transform().SetPosition({p.x, 0.5f, p.z});
            engine::Collider* c = nullptr;
            if (p.kind == 0) {
                auto* box = o.AddComponent<engine::BoxCollider>();
                box->SetSize({p.size, 1, p.size});
                c = box;
            } else if (p.kind == 1) {
                auto* sphere = o.AddComponent<engine::SphereCollider>();
                sphere->SetRadius(p.size * 0.5f);
                c = sphere;
            } else {
                auto* capsule = o.AddComponent<engine::CapsuleCollider>();
                capsule->SetRadius(0.25f);
                capsule->SetHeight(p.size * 2);
                capsule->SetDirection(0);
                c = capsule;
            }
            c->SetIsTrigger(p.trigger);
        }
        for (const Piece& p : p_runway.saws) {
            engine::SceneObject& o = world.CreateObject("Saw");
            o.transform().SetPosition({p.x, 0.5f, p.z});
            auto* sphere = o.AddComponent<engine::SphereCollider>();
            sphere->SetRadius(p.size);
            sphere->SetIsTrigger(true);
            saws.push_back(&o.transform());
        }
        engine::SceneObject& body = world.CreateObject("Player");
        body.AddComponent<engine::Rigidbody>();
        body.AddComponent<engine::BoxCollider>()->SetSize({1, 2, 1});
        player = &body.transform();
        physics = &world.GetSystem<engine::PhysicsWorld>();
    }

    void Move(const Runway& p_runway) {
        ++step;
        player->SetPosition({0, 1, PlayerZ(p_runway.length, step)});
        for (std::size_t i = 0; i < saws.size(); ++i)
            saws[i]->SetPosition({SawX(p_runway.saws[i], step), 0.5f, p_runway.saws[i].z});
    }
};

void BM_TriggerStep(benchmark::State& state) {
    const Runway runway = MakeRunway(static_cast<int>(state.range(0)));
    EngineScene scene(runway);
    for (int i = 0; i < 200; ++i) {  // reach the steady state: buffers grown, waiting boxes merged
        scene.Move(runway);
        scene.physics->DetectTriggers();
    }
    std::size_t contacts = 0;
    {
        bench::AllocScope allocs(state);
        for (auto _ : state) {
            scene.Move(runway);
            scene.physics->DetectTriggers();
            contacts += scene.physics->contactCount();
        }
    }
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TriggerStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void OverlapBox(benchmark::State& state, bool p_autoSync) {
    const Runway runway = MakeRunway(static_cast<int>(state.range(0)));
    EngineScene scene(runway);
    scene.physics->SetAutoSyncTransforms(p_autoSync);
    scene.physics->DetectTriggers();
    std::size_t found = 0;
    float z = 0;
    {
        bench::AllocScope allocs(state);
        for (auto _ : state) {
            z = std::fmod(z + 0.37f, runway.length);
            found += scene.physics->OverlapBox({0, 1, z}, {1, 0.5f, 2.5f}, engine::Quaternion::Identity()).size();
        }
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
// The default: each query first reads every collider's transform version.
void BM_OverlapBox(benchmark::State& state) { OverlapBox(state, true); }
BENCHMARK(BM_OverlapBox)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
// Queries that trust the last step's shapes (SetAutoSyncTransforms(false)).
void BM_OverlapBoxNoAutoSync(benchmark::State& state) { OverlapBox(state, false); }
BENCHMARK(BM_OverlapBoxNoAutoSync)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

#ifdef HAIRWHIP_HAVE_BULLET
// Collision groups: the player meets everything, static pieces and saws meet only the player.
constexpr int kPlayerGroup = 1, kPieceGroup = 2;

struct BulletScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btBoxShape playerShape{btVector3(0.5f, 1.0f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    btCollisionObject* player = nullptr;
    std::vector<btCollisionObject*> saws;
    std::vector<std::uint64_t> contacts, found;
    std::size_t begins = 0;
    int step = 0;

    btCollisionObject* Add(btCollisionShape* p_shape, btVector3 p_at, bool p_trigger, bool p_moving, int p_group,
                           int p_mask, int p_id) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(p_shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), p_at));
        int flags = p_moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (p_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        o->setActivationState(p_moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        o->setUserIndex(p_id);
        world.addCollisionObject(o.get(), p_group, p_mask);
        objects.push_back(std::move(o));
        return objects.back().get();
    }

    explicit BulletScene(const Runway& p_runway) {
        world.setForceUpdateAllAabbs(false);  // static pieces keep their boxes
        int id = 0;
        for (const Piece& p : p_runway.statics) {
            btCollisionShape* shape;
            if (p.kind == 0)
                shape = new btBoxShape(btVector3(p.size * 0.5f, 0.5f, p.size * 0.5f));
            else if (p.kind == 1)
                shape = new btSphereShape(p.size * 0.5f);
            else
                shape = new btCapsuleShapeX(0.25f, p.size * 2 - 0.5f);
            shapes.emplace_back(shape);
            Add(shape, btVector3(p.x, 0.5f, p.z), p.trigger, false, kPieceGroup, kPlayerGroup, ++id);
        }
        auto* sawShape = new btSphereShape(0.4f);
        shapes.emplace_back(sawShape);
        for (const Piece& p : p_runway.saws)
            saws.push_back(Add(sawShape, btVector3(p.x, 0.5f, p.z), true, true, kPieceGroup, kPlayerGroup, ++id));
        player = Add(&playerShape, btVector3(0, 1, 0), false, true, kPlayerGroup, kPlayerGroup | kPieceGroup, ++id);
        contacts.reserve(1024);
        found.reserve(1024);
    }

    void Step(const Runway& p_runway) {
        ++step;
        player->getWorldTransform().setOrigin(btVector3(0, 1, PlayerZ(p_runway.length, step)));
        for (std::size_t i = 0; i < saws.size(); ++i)
            saws[i]->getWorldTransform().setOrigin(btVector3(SawX(p_runway.saws[i], step), 0.5f, p_runway.saws[i].z));
        world.performDiscreteCollisionDetection();
        // Touching pairs with a trigger, sorted, against the last step's: the begins.
        found.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
            const btCollisionObject* a = pm->getBody0();
            const btCollisionObject* b = pm->getBody1();
            const bool trigger =
                (a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (!trigger) continue;
            bool touching = false;
            for (int k = 0; k < pm->getNumContacts(); ++k) touching |= pm->getContactPoint(k).getDistance() <= 0;
            if (!touching) continue;
            const auto lo = static_cast<std::uint64_t>(std::min(a->getUserIndex(), b->getUserIndex()));
            const auto hi = static_cast<std::uint64_t>(std::max(a->getUserIndex(), b->getUserIndex()));
            found.push_back(lo << 32 | hi);
        }
        std::sort(found.begin(), found.end());
        std::size_t old = 0;
        for (const std::uint64_t key : found) {
            while (old < contacts.size() && contacts[old] < key) ++old;
            if (old == contacts.size() || contacts[old] != key) ++begins;
        }
        contacts.swap(found);
    }
};

void BM_BulletTriggerStep(benchmark::State& state) {
    const Runway runway = MakeRunway(static_cast<int>(state.range(0)));
    BulletScene scene(runway);
    for (int i = 0; i < 200; ++i) scene.Step(runway);
    std::size_t contacts = 0;
    {
        bench::AllocScope allocs(state);
        for (auto _ : state) {
            scene.Step(runway);
            contacts += scene.contacts.size();
        }
    }
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BulletTriggerStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
