// Taking an effect from its pool and giving it back, against instantiating and destroying the
// same template each time.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "core/object_pool.h"
#include "core/object_pooler.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

namespace {

using Tobrisk::ObjectPooling::ObjectPooler;

engine::SceneObject& MakeEffectTemplate(engine::World& world) {
    engine::SceneObject& tmpl = world.CreateTemplate("Sparkle");
    world.CreateTemplate("Glow", &tmpl.transform());
    world.CreateTemplate("Trail", &tmpl.transform());
    return tmpl;
}

void BM_PoolTakeReturn(benchmark::State& state) {
    engine::LogCapture quiet;  // the first take logs that a container was made
    engine::World world;
    world.CreateScene("Bench");
    engine::SceneObject& tmpl = MakeEffectTemplate(world);
    auto* pooler = world.CreateObject("Pooler").AddComponent<ObjectPooler>();
    pooler->objectToPool.emplace_back(&tmpl);
    // Warm the pool: one instance made and returned.
    pooler->ReturnObject(*pooler->GiveSceneObject());
    {
        bench::AllocScope allocs(state);
        for (auto _ : state) {
            engine::SceneObject* instance = pooler->GiveSceneObject();
            pooler->ReturnObject(*instance);
        }
    }
}
BENCHMARK(BM_PoolTakeReturn);

void BM_InstantiateDestroy(benchmark::State& state) {
    engine::World world;
    world.CreateScene("Bench");
    engine::SceneObject& tmpl = MakeEffectTemplate(world);
    bench::AllocScope allocs(state);
    for (auto _ : state) {
        engine::SceneObject& instance = world.Instantiate(tmpl);
        world.DestroyImmediate(instance);
    }
}
BENCHMARK(BM_InstantiateDestroy);

}  // namespace
