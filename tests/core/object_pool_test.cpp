// Object pools: the recycler keyed by template, the addressed poolers with their cap, the
// manager and master look-ups, the returner's delayed return and the game's pool indices.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/object_pool.h"
#include "core/object_pool_manager.h"
#include "core/object_pool_master.h"
#include "core/object_pool_returner.h"
#include "core/object_pooler.h"
#include "core/velmora_pool.h"
#include "core_fixture.h"

using engine::LogLevel;
using engine::Ref;
using engine::SceneObject;
using engine::Vector3;
using Tobrisk::ObjectPooling::ObjectPool;
using Tobrisk::ObjectPooling::ObjectPooler;
using Tobrisk::ObjectPooling::ObjectPoolManager;
using Tobrisk::ObjectPooling::ObjectPoolMaster;

namespace {

// The recycler logs this line when it makes the idle set for a template, so the tests count it to
// learn how many sets were created.
const std::string kNewContainer = "No container for prefab. Creating a new one!";

// The scene is built in the constructor rather than in SetUp, so a derived fixture can already use
// pool, spark and AddPooler in its own constructor.
class ObjectPoolTest : public CoreTest {
protected:
    ObjectPoolTest() {
        pool = world.CreateObject("Pool").AddComponent<ObjectPool>();
        coin = &world.CreateTemplate("Coin");
        // Kept away from the origin, so a fresh instance standing at (1, 2, 3) must have taken its
        // placement from the template.
        coin->transform().SetPosition({1, 2, 3});
        spark = &world.CreateTemplate("Spark");
    }

    // The order of the templates matters, since GiveSceneObjectByIndex takes a position in this
    // list. The default maxCount of 0 sets no cap, as the cases further down show.
    ObjectPooler& AddPooler(std::vector<SceneObject*> templates, std::int32_t maxCount = 0) {
        auto* pooler = world.CreateObject("Pooler").AddComponent<ObjectPooler>();
        for (SceneObject* t : templates) pooler->objectToPool.emplace_back(t);
        pooler->maxCount = maxCount;
        return *pooler;
    }

    ObjectPool* pool = nullptr;
    SceneObject* coin = nullptr;
    SceneObject* spark = nullptr;
};

}  // namespace

TEST_F(ObjectPoolTest, FirstReleaseOfATemplateInstantiatesItAndLogsOnce) {
    SceneObject* a = pool->Release(*coin);
    SceneObject* b = pool->Release(*coin);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(LinesSaying(LogLevel::Info, kNewContainer), 1u);
    // Two instances exist but both are handed out, and the count covers idle ones.
    EXPECT_EQ(pool->InstanceCount(*coin), 0);
    // A new instance: active, no parent, at the template's own placement.
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(a->transform().position(), Vector3(1, 2, 3));
    EXPECT_FALSE(a->isTemplate());
}

TEST_F(ObjectPoolTest, AReturnedInstanceIsHandedOutAgainUnderThePool) {
    SceneObject* a = pool->Release(*coin);
    // Differs from the template's (1, 2, 3), so the later check shows that the return keeps the
    // instance's own local values instead of resetting them.
    a->transform().SetLocalPosition({4, 5, 6});
    pool->Acquire(*a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform().parent(), &pool->transform());
    EXPECT_EQ(a->transform().localPosition(), Vector3(4, 5, 6));  // local values kept
    EXPECT_EQ(pool->InstanceCount(*coin), 1);

    EXPECT_EQ(pool->Release(*coin), a);
    EXPECT_TRUE(a->activeInHierarchy());
    // A reused instance stays a child of the pool, unlike a newly made one, which has no parent.
    // Callers that need another parent have to set it themselves.
    EXPECT_EQ(a->transform().parent(), &pool->transform());
    EXPECT_EQ(pool->InstanceCount(*coin), 0);
}

TEST_F(ObjectPoolTest, ReturningTheSameInstanceTwiceKeepsItIdleOnce) {
    SceneObject* a = pool->Release(*coin);
    pool->Acquire(*a);
    // The instance is already idle here. Filing it a second time would let two later releases give
    // the same object to two users.
    pool->Acquire(*a);
    EXPECT_EQ(pool->InstanceCount(*coin), 1);
    EXPECT_EQ(pool->Release(*coin), a);
    EXPECT_NE(pool->Release(*coin), a);  // no second idle copy of it
}

TEST_F(ObjectPoolTest, AnObjectTheRecyclerDidNotMakeIsWarnedAboutAndLeftAlone) {
    SceneObject& parent = world.CreateObject("Level");
    SceneObject& placed = world.CreateObject("Placed Coin", &parent.transform());
    // The object came from CreateObject, so the pool knows no template to file it under. It warns
    // with the object's name and neither deactivates nor reparents it.
    pool->Acquire(placed);
    EXPECT_EQ(LinesSaying(LogLevel::Warning, "The game object Placed Coin is not spawned by the recycler!"), 1u);
    EXPECT_TRUE(placed.activeInHierarchy());
    EXPECT_EQ(placed.transform().parent(), &parent.transform());
}

TEST_F(ObjectPoolTest, AnInstanceGoesBackToItsOwnTemplateWhicheverPoolerTakesIt) {
    ObjectPooler& sparks = AddPooler({spark});
    SceneObject* coinInstance = pool->Release(*coin);
    // This pooler lists only spark, yet the coin instance lands in coin's set (counts 1 and 0).
    // The template an instance was made from decides where it goes, not the pooler that takes it
    // back.
    sparks.ReturnObject(*coinInstance);
    EXPECT_EQ(pool->InstanceCount(*coin), 1);
    EXPECT_EQ(pool->InstanceCount(*spark), 0);
    // Had the coin been filed under spark, this request would hand it out as a spark.
    EXPECT_NE(sparks.GiveSceneObjectByIndex(0), coinInstance);
    EXPECT_EQ(pool->Release(*coin), coinInstance);
}

TEST_F(ObjectPoolTest, CountingANewTemplateCreatesNoSet) {
    EXPECT_EQ(pool->InstanceCount(*spark), 0);
    // Asking for a count must have no side effect; a set made by the query would have logged its
    // creation line.
    EXPECT_TRUE(log.records().empty());
    pool->Release(*spark);  // the set is made only now
    EXPECT_EQ(LinesSaying(LogLevel::Info, kNewContainer), 1u);
}

TEST_F(ObjectPoolTest, AnIdleInstanceDestroyedBySomeoneElseIsNotHandedOut) {
    SceneObject* a = pool->Release(*coin);
    pool->Acquire(*a);
    // Destroyed behind the pool's back while idle, so the pool has to notice at the next release
    // and make a new instance instead of giving out the dead one.
    world.DestroyImmediate(*a);
    SceneObject* b = pool->Release(*coin);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST_F(ObjectPoolTest, WithoutARecyclerInTheSceneATemporaryOneWorks) {
    // After this the fixture's pool pointer dangles, so the rest of the test reaches the recycler
    // through the pooler alone.
    world.DestroyImmediate(pool->sceneObject());
    ObjectPooler& coins = AddPooler({coin});
    SceneObject* a = coins.GiveSceneObject();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(LinesSaying(LogLevel::Warning,
                          "No instance of Tobrisk.ObjectPooling.ObjectPool, a temporary one is created."),
              1u);
    coins.ReturnObject(*a);
    // Idle instances are parented under their recycler, so the parent's name tells which recycler
    // took this one.
    EXPECT_EQ(a->transform().parent()->sceneObject().name(), "Temp Instance of Tobrisk.ObjectPooling.ObjectPool");
    // Getting the same object back shows that the temporary recycler outlives the single call and
    // keeps its idle set.
    EXPECT_EQ(coins.GiveSceneObject(), a);
}

// ---- Poolers, cap and look-ups -------------------------------------------------------------

TEST_F(ObjectPoolTest, TheCapCountsIdleInstancesOnly) {
    struct Case {
        std::int32_t maxCount;
        int returned;  // instances handed out, then all returned
        bool refuses;  // the next request for the template
    };
    // With a cap of 2, one idle instance still allows a request and two refuse it. In the case {2,
    // 3} three are handed out first, because instances in use do not count, and the idle set then
    // ends above the cap. A maxCount of 0 or -1 does not refuse.
    const Case cases[] = {
        {0, 0, false}, {0, 5, false}, {-1, 3, false}, {2, 0, false}, {2, 1, false}, {2, 2, true}, {2, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("maxCount " + std::to_string(c.maxCount) + ", returned " + std::to_string(c.returned));
        // A new template for each case starts its idle count at zero, whatever the earlier cases
        // left in the shared pool.
        SceneObject& prefab = world.CreateTemplate("Prefab");
        ObjectPooler& pooler = AddPooler({&prefab}, c.maxCount);
        std::vector<SceneObject*> out;
        // All instances are taken before the first one goes back; returning inside this loop would
        // hand out one object again and again and leave a single idle instance.
        for (int i = 0; i < c.returned; ++i) out.push_back(pooler.GiveSceneObjectByIndex(0));
        for (SceneObject* o : out) pooler.ReturnObject(*o);

        const std::size_t objectsBefore = world.objectCount();
        SceneObject* next = pooler.GiveSceneObjectByIndex(0);
        EXPECT_EQ(next == nullptr, c.refuses);
        if (c.refuses) {
            EXPECT_EQ(world.objectCount(), objectsBefore);  // nothing made
            // A refusal also leaves the idle set as it was, so the idle instances are not used up
            // by it.
            EXPECT_EQ(pool->InstanceCount(prefab), c.returned);
        }
    }
}

TEST_F(ObjectPoolTest, GiveSceneObjectDrawsItsTemplateOnEveryCallEvenWhenRefused) {
    ObjectPooler& pooler = AddPooler({coin, spark}, 1);
    engine::Random::InitState(99);
    // A rehearsal of the single draw the pooler should make: Range(0, 2) gives 0 or 1, and the
    // saved state is what the generator must hold after exactly one draw.
    const int expected = engine::Random::Range(0, 2);
    const engine::RandomState afterOneDraw = engine::Random::GetState();

    engine::Random::InitState(99);
    SceneObject* given = pooler.GiveSceneObject();
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(engine::Random::GetState(), afterOneDraw);
    pooler.ReturnObject(*given);
    // The given object returns to the set of its own template, so this count reveals which
    // template was drawn.
    EXPECT_EQ(pool->InstanceCount(expected == 0 ? *coin : *spark), 1);

    // Both templates at the cap: every call refuses, and still draws.
    pooler.ReturnObject(*pool->Release(expected == 0 ? *spark : *coin));
    engine::Random::InitState(5);
    EXPECT_EQ(pooler.GiveSceneObject(), nullptr);
    // The same seed with one manual draw gives the state to compare with. A refused call that
    // skipped its draw would shift later random results.
    engine::Random::InitState(5);
    engine::Random::Range(0, 2);
    const engine::RandomState drawn = engine::Random::GetState();
    engine::Random::InitState(5);
    pooler.GiveSceneObject();
    EXPECT_EQ(engine::Random::GetState(), drawn);
}

TEST_F(ObjectPoolTest, PoolerSetUpErrorsGiveNothingAndSaySo) {
    SceneObject& gone = world.CreateTemplate("Gone");
    ObjectPooler& empty = AddPooler({});
    ObjectPooler& broken = AddPooler({coin, &gone});
    // Destroyed after the pooler stored it, so index 1 is inside the list but refers to nothing,
    // which is a different error from an index outside the list.
    world.DestroyImmediate(gone);

    EXPECT_EQ(empty.GiveSceneObject(), nullptr);
    EXPECT_EQ(broken.GiveSceneObjectByIndex(2), nullptr);
    EXPECT_EQ(broken.GiveSceneObjectByIndex(-1), nullptr);
    EXPECT_EQ(broken.GiveSceneObjectByIndex(1), nullptr);
    // One error per call: the empty list, index 2 past the end, index -1 and the destroyed
    // template.
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
    EXPECT_TRUE(log.Contains("no template at index 2"));
    EXPECT_TRUE(log.Contains("index 1 is missing"));
}

TEST_F(ObjectPoolTest, ManagerAndMasterGiveNothingOutsideTheirArrays) {
    auto* manager = world.CreateObject("Managers").AddComponent<ObjectPoolManager>();
    ObjectPooler& first = AddPooler({coin});
    ObjectPooler& second = AddPooler({spark});
    manager->objectPoolers = {&first, &second};
    auto* master = world.CreateObject("Master").AddComponent<ObjectPoolMaster>();
    master->PoolManagers = {manager};

    struct Case {
        std::int32_t index;
        ObjectPooler* pooler;
        ObjectPoolManager* manager;
    };
    // The manager holds two poolers and the master one manager, so index 1 is valid for the first
    // and already outside for the second.
    const Case cases[] = {
        {-1, nullptr, nullptr},
        {0, &first, manager},
        {1, &second, nullptr},
        {2, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(manager->GetObjectPooler(c.index), c.pooler);
        EXPECT_EQ(master->GetPoolManager(c.index), c.manager);
    }
    manager->objectPoolers.clear();
    // Index 0 was valid a moment ago; the look-up goes by the array's present content.
    EXPECT_EQ(manager->GetObjectPooler(0), nullptr);
    EXPECT_EQ(ObjectPoolManager::instance(), manager);
}

TEST(VelmoraPool, IndexHelpersNameTheSparkleAndWhipHitPools) {
    using V = VelmoraPool;
    for (V::CharType c :
         {V::CharType::Player, V::CharType::Enemy, V::CharType::Man_01, V::CharType::Man_02, V::CharType::Man_03})
        EXPECT_EQ(V::GetCharPoolIndex(c), 1);
    EXPECT_EQ(V::GetFXPoolIndex(V::FXType::Sparkle), static_cast<std::int32_t>(V::PoolType::FX_Sparkle));
    EXPECT_EQ(V::GetFXPoolIndex(V::FXType::WhipHit), static_cast<std::int32_t>(V::PoolType::FX_WhipHit));
    // The numeric value matters because pool types serve as pooler indices; the returner test
    // below expects "pool 5" in its error for this type.
    EXPECT_EQ(static_cast<int>(V::PoolType::FX_WhipAffirm), 5);
}

// ---- The returner ---------------------------------------------------------------------------

namespace {

class ObjectPoolReturnerTest : public ObjectPoolTest {
protected:
    ObjectPoolReturnerTest() {
        // Added to the template, so instances made from it later carry a returner with the same
        // pool type.
        auto* returner = spark->AddComponent<ObjectPoolReturner>();
        returner->p_poolType = VelmoraPool::PoolType::FX_Sparkle;
        auto* manager = world.CreateObject("Managers").AddComponent<ObjectPoolManager>();
        // Position in this array is the pooler's index: coin is 0 and spark is 1, which the next
        // line relies on.
        manager->objectPoolers = {&AddPooler({coin}), &AddPooler({spark})};
        sparks = manager->GetObjectPooler(1);
    }
    ObjectPooler* sparks = nullptr;
};

}  // namespace

TEST_F(ObjectPoolReturnerTest, AnEffectReturnsItselfItsLifeTimeAfterEachActivation) {
    EXPECT_FLOAT_EQ(spark->GetComponent<ObjectPoolReturner>()->LifeTime, 1.0f);
    SceneObject* effect = sparks->GiveSceneObject();
    ASSERT_NE(effect, nullptr);
    RunFor(0.95f);
    EXPECT_TRUE(effect->activeSelf());
    // Together the two runs bracket the life time of 1.0: still active at 0.95, back in the pool
    // at 1.0.
    RunFor(0.05f);  // t = 1.0
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(pool->InstanceCount(*spark), 1);

    EXPECT_EQ(sparks->GiveSceneObject(), effect);  // reactivated: a new return is scheduled
    RunFor(0.5f);
    EXPECT_TRUE(effect->activeSelf());
    RunFor(0.5f);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(ObjectPoolReturnerTest, ADirectReturnCancelsThePendingOne) {
    SceneObject* effect = sparks->GiveSceneObject();
    RunFor(0.5f);
    // Returned by hand at t = 0.5, while the first activation's own return is still due at 1.0. If
    // that one stayed pending, it would take the object away in the middle of its second use.
    effect->GetComponent<ObjectPoolReturner>()->ReturnToPool();
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(sparks->GiveSceneObject(), effect);  // out again at t = 0.5, due back at 1.5
    RunFor(0.7f);                                  // past the first activation's 1.0
    EXPECT_TRUE(effect->activeSelf());
    RunFor(0.3f);
    EXPECT_FALSE(effect->activeSelf());
}

TEST_F(ObjectPoolReturnerTest, AReturnerNamingNoPoolerIsAnErrorAndKeepsItsObject) {
    auto* returner = spark->GetComponent<ObjectPoolReturner>();
    // Changed on the template before the release, so the instance is made with it. Index 5 lies
    // outside the manager's two poolers.
    returner->p_poolType = VelmoraPool::PoolType::FX_WhipAffirm;
    SceneObject* effect = pool->Release(*spark);
    RunFor(1.0f);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("pool 5"));
    // The failed return is not scheduled again, so the error is not repeated and the object simply
    // stays active.
    EXPECT_FALSE(effect->GetComponent<ObjectPoolReturner>()->IsInvoking("ReturnToPool"));
}
