#pragma once
// MonoSingleton<T>: the base of the scene-wide singletons (T derives from MonoSingleton<T>).
// `instance()` finds, caches and if need be creates the one T; a second T removes its own
// component when it is created; `Init()` runs once per registered instance; unless
// `DestroyOnLoad` is set, the registered instance's object survives scene loads. The instance
// and its marks are kept per world (World::singletonSlot), so that a second world in the process
// has singletons of its own.
//
// Derived classes that override OnDeactivate or OnQuit call the base's version first.
#include <string>
#include <typeinfo>

#include "engine/scene/behaviour.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

namespace Tobrisk {

namespace detail {
// "Tobrisk.ObjectPooling.ObjectPool" for Tobrisk::ObjectPooling::ObjectPool. The base's type
// name cannot come from T::StaticType(): building T's type asks for the base's type first.
std::string ClassFullName(const std::type_info& type);
}  // namespace detail

template <class T>
class MonoSingleton : public engine::Behaviour {
    ENGINE_COMPONENT(MonoSingleton, engine::Behaviour)

public:
    bool DestroyOnLoad = false;

    // The one T: cached, else the first active T in the loaded scenes, else a temporary one.
    static T* instance();
    // True once instance() has had to create a temporary instance.
    static bool isTemporaryInstance() {
        engine::World* world = engine::World::CurrentOrNull();
        return world && world->singletonSlot(&s_slotKey).temporary;
    }

    virtual void Init() {}

protected:
    ~MonoSingleton() override = 0;  // abstract: only the derived singletons are components

    // The registration step, run when the component is created. True when this component was
    // kept as the instance; false when it has destroyed itself, after which an override must
    // not touch the object again.
    virtual bool RegisterSingleton();

    void OnCreate() override { RegisterSingleton(); }
    void OnDeactivate() override { world().singletonSlot(&s_slotKey).initialized = false; }
    void OnQuit() override { world().singletonSlot(&s_slotKey).instance.Reset(); }

private:
    static inline const char s_slotKey = 0;  // its address names T's slot
};

template <class T>
const engine::TypeInfo& MonoSingleton<T>::StaticType() {
    static const engine::TypeInfo& info = []() -> const engine::TypeInfo& {
        const std::string argument = detail::ClassFullName(typeid(T));
        // Build owns a fresh record; only the short name is corrected, since it is cut at the
        // last point, which for a namespaced T lies inside the brackets.
        auto& built = const_cast<engine::TypeInfo&>(
            engine::TypeBuilder<MonoSingleton>::Build(("Tobrisk.MonoSingleton<" + argument + ">").c_str()));
        built.name = "MonoSingleton<" + argument + ">";
        return built;
    }();
    return info;
}

template <class T>
void MonoSingleton<T>::Reflect(engine::TypeBuilder<MonoSingleton>& type) {
    type.fields.add("DestroyOnLoad", &MonoSingleton::DestroyOnLoad);
}

template <class T>
MonoSingleton<T>::~MonoSingleton() = default;

template <class T>
T* MonoSingleton<T>::instance() {
    engine::World& world = engine::World::Current();
    engine::World::SingletonSlot& slot = world.singletonSlot(&s_slotKey);
    if (engine::Object* cached = slot.instance.get()) return static_cast<T*>(cached);

    slot.instance = world.FindFirstActive<T>();
    if (!slot.instance) {
        const std::string& name = T::StaticType().fullName;
        engine::Log::Warning("No instance of " + name + ", a temporary one is created.");
        slot.temporary = true;
        engine::SceneObject& holder = world.CreateObject("Temp Instance of " + name);
        holder.AddComponent<T>();  // registers itself while being created
        slot.instance = holder.GetComponent<T>();
        if (!slot.instance) engine::Log::Error("Problem during the creation of " + name);
    }

    T* found = static_cast<T*>(slot.instance.get());
    if (found && !slot.initialized) {
        slot.initialized = true;
        found->Init();
    }
    return found;
}

template <class T>
bool MonoSingleton<T>::RegisterSingleton() {
    T* self = static_cast<T*>(this);
    engine::World::SingletonSlot& slot = world().singletonSlot(&s_slotKey);
    if (!slot.instance) {
        slot.instance = self;
    } else if (slot.instance.get() != self) {
        engine::Log::Error("Another instance of " + GetType().fullName + " is already exist! Destroying self...",
                           name());
        world().DestroyImmediate(*this);
        return false;
    }
    if (slot.initialized) return true;
    if (!DestroyOnLoad) world().MarkSurviveSceneLoad(sceneObject());
    slot.initialized = true;
    self->Init();
    return true;
}

}  // namespace Tobrisk
