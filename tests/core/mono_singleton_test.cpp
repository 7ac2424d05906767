// Scene singletons: the instance accessor, the temporary instance, duplicates, Init, quitting
// and scene reloads, with the settings as the model singleton.
#include <gtest/gtest.h>

#include <string>

#include "core/game_settings.h"
#include "core/mono_singleton.h"
#include "core/object_pool.h"
#include "core_fixture.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

using engine::LogLevel;
using Tobrisk::MonoSingleton;

namespace core_test {

// Counts Init runs; its own class, so no other test shares its static state.
class Tuning : public MonoSingleton<Tuning> {
    ENGINE_COMPONENT(Tuning, MonoSingleton<Tuning>)
public:
    // Static counters live as long as the process, so the test fixture sets them back to zero
    // before each test.
    static inline int inits = 0;
    static inline int extraSetUps = 0;
    int value = 0;
    void Init() override { ++inits; }

protected:
    // Like the end-scene controller: the base step, then its own set-up when kept.
    bool RegisterSingleton() override {
        // The base step returns false for a rejected duplicate. Returning early keeps the extra
        // set-up from running for a component that is being removed.
        if (!MonoSingleton::RegisterSingleton()) return false;
        ++extraSetUps;
        return true;
    }
};

// Removes itself while being created, so the temporary instance cannot be obtained.
class Vanishing : public MonoSingleton<Vanishing> {
    ENGINE_COMPONENT(Vanishing, MonoSingleton<Vanishing>)
public:
    static inline int inits = 0;
    // Expected to stay at 0: a component that is gone before registration must not reach Init.
    void Init() override { ++inits; }

protected:
    // Destroys the component alone and not its object, at the moment of creation, so the accessor
    // has nothing to pick up afterwards.
    void OnCreate() override { world().DestroyImmediate(*this); }
};

// Another component to show that a rejected singleton's object keeps its other parts.
class Marker : public engine::Behaviour {
    ENGINE_COMPONENT(Marker, engine::Behaviour)
};

}  // namespace core_test

ENGINE_DEFINE_COMPONENT(core_test::Tuning, "Tuning")
void core_test::Tuning::Reflect(engine::TypeBuilder<Tuning>& type) { type.fields.add("value", &Tuning::value); }
ENGINE_DEFINE_COMPONENT(core_test::Vanishing, "Vanishing")
void core_test::Vanishing::Reflect(engine::TypeBuilder<Vanishing>&) {}
ENGINE_DEFINE_COMPONENT(core_test::Marker, "Marker")
void core_test::Marker::Reflect(engine::TypeBuilder<Marker>&) {}

using core_test::Marker;
using core_test::Tuning;
using core_test::Vanishing;

namespace {
class MonoSingletonTest : public CoreTest {
protected:
    // The counters belong to the classes and not to the fixture; without this reset a test would
    // also see the Init runs of the tests before it.
    MonoSingletonTest() {
        Tuning::inits = 0;
        Tuning::extraSetUps = 0;
        Vanishing::inits = 0;
    }
    // Must match the logged text to the letter, since LinesSaying compares whole messages.
    const std::string kDuplicate = "Another instance of GameSettings is already exist! Destroying self...";
};
}  // namespace

TEST_F(MonoSingletonTest, TypeNamesCarryTheirNamespace) {
    EXPECT_EQ(GameSettings::StaticType().fullName, "GameSettings");
    EXPECT_EQ(MonoSingleton<GameSettings>::StaticType().fullName, "Tobrisk.MonoSingleton<GameSettings>");
    EXPECT_EQ(GameSettings::StaticType().base, &MonoSingleton<GameSettings>::StaticType());
    EXPECT_EQ(MonoSingleton<GameSettings>::StaticType().create, nullptr);  // abstract
    // base is a pointer, so base[0] is simply the type it points to.
    const engine::TypeInfo& poolBase = Tobrisk::ObjectPooling::ObjectPool::StaticType().base[0];
    EXPECT_EQ(poolBase.fullName, "Tobrisk.MonoSingleton<Tobrisk.ObjectPooling.ObjectPool>");
    // The short name drops the namespace of the template itself but keeps the one inside the angle
    // brackets.
    EXPECT_EQ(poolBase.name, "MonoSingleton<Tobrisk.ObjectPooling.ObjectPool>");
}

TEST_F(MonoSingletonTest, SettingsFieldsAreCopiedWhenInstantiated) {
    // A component on a template does not become the instance: after Instantiate, the accessor
    // returns the copy and not the original.
    engine::SceneObject& prefab = world.CreateTemplate("Settings");
    auto* original = prefab.AddComponent<GameSettings>();
    // Each value differs from the default in code (TapTime 0.3 against 0.2, DragSpeed 1 against 5,
    // DestroyOnLoad true against false), so a field left out of the copy would show up below.
    original->TapTime = 0.3f;
    original->DragSpeed = 1.0f;
    original->InputScreenArea = 0.5f;
    original->XRunwayPosMin = -2.0f;
    original->XRunwayPosMax = 2.0f;
    original->HairAffirmActivationCount = 3;
    original->DestroyOnLoad = true;
    HairColor red;
    red.MainColor = engine::Color(1, 0, 0, 1);
    red.EmissionColor = engine::Color(0.5f, 0, 0, 1);
    // One filled and one default entry, so both the length of the list and the contents of its
    // elements are compared.
    original->HairColors = {red, HairColor{}};

    auto* copy = world.Instantiate(prefab).GetComponent<GameSettings>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GameSettings::instance(), copy);
    EXPECT_FLOAT_EQ(copy->TapTime, 0.3f);
    EXPECT_FLOAT_EQ(copy->DragSpeed, 1.0f);
    EXPECT_FLOAT_EQ(copy->InputScreenArea, 0.5f);
    EXPECT_FLOAT_EQ(copy->XRunwayPosMin, -2.0f);
    EXPECT_FLOAT_EQ(copy->XRunwayPosMax, 2.0f);
    EXPECT_EQ(copy->HairAffirmActivationCount, 3);
    EXPECT_TRUE(copy->DestroyOnLoad);
    EXPECT_EQ(copy->HairColors, original->HairColors);
    // The copied DestroyOnLoad decides this: with its default of false the object would have been
    // moved to the survivor scene.
    EXPECT_EQ(copy->sceneObject().scene(), world.GetSceneByName("Game_Scene"));  // not kept on load
}

TEST_F(MonoSingletonTest, WithoutASettingsObjectATemporaryOneWithTheCodeDefaultsIsCreated) {
    // The accessor is not a plain read: with no settings in the world it logs a warning, creates
    // an object and attaches the component to it.
    GameSettings* settings = GameSettings::instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(LinesSaying(LogLevel::Warning, "No instance of GameSettings, a temporary one is created."), 1u);
    EXPECT_EQ(settings->sceneObject().name(), "Temp Instance of GameSettings");
    EXPECT_TRUE(GameSettings::isTemporaryInstance());
    EXPECT_FLOAT_EQ(settings->DragSpeed, 5.0f);
    EXPECT_FLOAT_EQ(settings->TapTime, 0.2f);
    EXPECT_FLOAT_EQ(settings->InputScreenArea, 0.8f);
    EXPECT_FLOAT_EQ(settings->XRunwayPosMin, -3.5f);
    EXPECT_FLOAT_EQ(settings->XRunwayPosMax, 3.5f);
    EXPECT_TRUE(settings->HairColors.empty());
    EXPECT_EQ(settings->HairAffirmActivationCount, 5);
    EXPECT_FALSE(settings->DestroyOnLoad);

    // A second call must return the same object without another warning, so the temporary one is
    // created once and then remembered.
    log.Clear();
    EXPECT_EQ(GameSettings::instance(), settings);
    EXPECT_TRUE(log.records().empty());
}

TEST_F(MonoSingletonTest, ATemporaryInstanceRunsInitOnceAndSurvivesSceneLoads) {
    // The scene is registered with an empty builder, so the reload creates nothing and a Tuning
    // found afterwards can only be the earlier one.
    world.RegisterScene("Game_Scene", [](engine::World&) {});
    // A Ref turns empty when its object is destroyed, which a raw pointer could not show after the
    // load.
    engine::Ref<Tuning> temp = Tuning::instance();
    ASSERT_TRUE(temp);
    EXPECT_TRUE(Tuning::isTemporaryInstance());
    EXPECT_EQ(Tuning::inits, 1);
    EXPECT_EQ(temp->sceneObject().scene(), &world.survivorScene());

    world.LoadScene("Game_Scene");
    world.Step(kDt);
    EXPECT_TRUE(temp);
    EXPECT_EQ(Tuning::instance(), temp.get());
    EXPECT_EQ(Tuning::inits, 1);
}

TEST_F(MonoSingletonTest, AnInstancePlacedInTheSceneIsFoundAndNotTemporary) {
    // Registration happens inside AddComponent, so Init has run before the accessor is used for
    // the first time.
    auto* placed = world.CreateObject("Tuning").AddComponent<Tuning>();
    EXPECT_EQ(Tuning::inits, 1);  // at its registration
    EXPECT_EQ(Tuning::instance(), placed);
    EXPECT_EQ(Tuning::inits, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    // Not destroyed on load: its object was moved to the survivors.
    EXPECT_EQ(placed->sceneObject().scene(), &world.survivorScene());
}

TEST_F(MonoSingletonTest, ASecondSettingsObjectLosesOnlyItsSettingsComponent) {
    auto* first = world.CreateObject("Settings A").AddComponent<GameSettings>();
    // Marks the first settings; had the second taken over, the last check would read the default
    // 0.2.
    first->TapTime = 0.5f;
    engine::SceneObject& second = world.CreateObject("Settings B");
    second.AddComponent<Marker>();
    // The duplicate removes itself while it is being added, so AddComponent has nothing to return.
    // Code that adds a singleton must be ready for null.
    EXPECT_EQ(second.AddComponent<GameSettings>(), nullptr);

    EXPECT_EQ(LinesSaying(LogLevel::Error, kDuplicate), 1u);
    EXPECT_EQ(second.GetComponent<GameSettings>(), nullptr);
    EXPECT_NE(second.GetComponent<Marker>(), nullptr);
    // Only the component goes: the object and its Marker stay in the scene.
    EXPECT_NE(world.Find("Settings B"), nullptr);
    EXPECT_EQ(GameSettings::instance(), first);
    EXPECT_FLOAT_EQ(GameSettings::instance()->TapTime, 0.5f);
}

TEST_F(MonoSingletonTest, ADerivedRegistrationStepRunsOnlyForTheKeptComponent) {
    world.CreateObject("A").AddComponent<Tuning>();
    world.CreateObject("B").AddComponent<Tuning>();
    // Two components were added, but the second stopped at the base step, so both the extra set-up
    // and Init count 1.
    EXPECT_EQ(Tuning::extraSetUps, 1);
    EXPECT_EQ(Tuning::inits, 1);
    EXPECT_EQ(LinesSaying(LogLevel::Error, "Another instance of Tuning is already exist! Destroying self..."), 1u);
}

TEST_F(MonoSingletonTest, ReactivationDoesNotRunInitAgain) {
    engine::SceneObject& holder = world.CreateObject("Tuning");
    auto* tuning = holder.AddComponent<Tuning>();
    // Switching off does not give up the registration. On return the component is still the known
    // instance, so it is neither rejected as its own duplicate nor initialised a second time.
    holder.SetActive(false);
    holder.SetActive(true);
    EXPECT_EQ(Tuning::instance(), tuning);
    EXPECT_EQ(Tuning::inits, 1);
}

TEST_F(MonoSingletonTest, AfterQuitTheCachedInstanceIsEmpty) {
    world.CreateObject("A").AddComponent<Tuning>();
    // Quitting drops the cached instance. If it were kept, the component added next would be
    // rejected as a duplicate and AddComponent would return null.
    world.Quit();
    // The next one registers without complaint: nothing is cached any more.
    auto* next = world.CreateObject("B").AddComponent<Tuning>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(Tuning::instance(), next);
}

TEST_F(MonoSingletonTest, ATemporaryInstanceThatCannotBeObtainedIsAnErrorAndNothingIsReturned) {
    // The accessor warns, creates the temporary object, finds its component already gone, logs an
    // error and returns null. Callers can therefore get null even though the accessor normally
    // creates what is missing.
    EXPECT_EQ(Vanishing::instance(), nullptr);
    EXPECT_EQ(LinesSaying(LogLevel::Warning, "No instance of Vanishing, a temporary one is created."), 1u);
    EXPECT_EQ(LinesSaying(LogLevel::Error, "Problem during the creation of Vanishing"), 1u);
    EXPECT_EQ(Vanishing::inits, 0);
}

// ---- Scene reloads ------------------------------------------------------------------------

namespace {
class SingletonReload : public MonoSingletonTest {
protected:
    void RegisterLevel(bool destroyOnLoad) {
        // The flag is captured by value because the world keeps this builder and runs it again on
        // reload, after RegisterLevel has returned.
        world.RegisterScene("Game_Scene", [destroyOnLoad](engine::World& w) {
            auto* tuning = w.CreateObject("Tuning").AddComponent<Tuning>();
            tuning->DestroyOnLoad = destroyOnLoad;
            tuning->value = 1;
        });
        // ASSERT macros return from the function they stand in, which is why this helper has to be
        // void.
        ASSERT_TRUE(world.LoadSceneNow("Game_Scene"));
    }
    void Reload() {
        // The load is only requested here; the step after it destroys the old scene and builds the
        // new one, so checks are valid once Reload returns.
        world.LoadScene("Game_Scene");
        world.Step(kDt);
    }
};
}  // namespace

TEST_F(SingletonReload, AKeptSingletonSurvivesAndTheReloadedCopyLosesItsComponent) {
    RegisterLevel(false);
    engine::Ref<Tuning> first = Tuning::instance();
    // The builder sets 1, so a 7 after the reload proves that this is the old object and not a
    // fresh one.
    first->value = 7;  // changed during play
    Reload();

    ASSERT_TRUE(first);
    EXPECT_EQ(Tuning::instance(), first.get());
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(Tuning::inits, 1);
    EXPECT_EQ(LinesSaying(LogLevel::Error, "Another instance of Tuning is already exist! Destroying self..."), 1u);
    // The reloaded scene's object is there, without its singleton component.
    std::vector<Tuning*> all;
    // The search covers survivors too: it finds the kept singleton and no second one.
    world.FindAllActive(all);
    EXPECT_EQ(all.size(), 1u);
    engine::Scene* level = world.GetSceneByName("Game_Scene");
    ASSERT_NE(level, nullptr);
    // The kept object lives in the survivor scene, so the one root here is the object built by the
    // reload.
    ASSERT_EQ(level->roots().size(), 1u);
    EXPECT_EQ(level->roots()[0]->GetComponent<Tuning>(), nullptr);
}

TEST_F(SingletonReload, ADestroyedOnLoadSingletonIsReplacedAndTheNewOneRunsInit) {
    RegisterLevel(true);
    engine::Ref<Tuning> first = Tuning::instance();
    Reload();

    // The old instance went with its scene, and the Ref to it is empty now.
    EXPECT_FALSE(first);
    Tuning* second = Tuning::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->value, 1);
    // One Init for the first load and one for the reload.
    EXPECT_EQ(Tuning::inits, 2);
    // No error means the old instance had given up its place before the new one registered. No
    // warning means that the accessor found the scene's own component and created no temporary
    // one.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}
