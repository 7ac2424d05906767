#pragma once
// Component: a piece of behaviour or data attached to a scene object. Plain components (the
// transform, colliders' shapes, render data) have no lifecycle; Behaviour adds it.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/type_info.h"

namespace engine {

class SceneObject;
class Transform;
class World;

class Component : public Object {
public:
    using Super = Component;
    using Self = Component;
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }
    // GetType() kept at hand: kind checks on hot paths read it without a virtual call.
    const TypeInfo& type() const {
        if (!m_type) [[unlikely]]
            m_type = &GetType();
        return *m_type;
    }
    template <class X>
    static constexpr std::uint32_t CallbackFlags() {
        return 0;
    }
    static void Reflect(TypeBuilder<Component>&) {}

    ~Component() override;

    SceneObject& sceneObject() const { return *m_owner; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Components on the same object, as SceneObject offers them.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class World;
    SceneObject* m_owner = nullptr;
    mutable const TypeInfo* m_type = nullptr;
};

// A class that registered itself (ENGINE_COMPONENT names it), so its TypeInfo tells its kind.
template <class T>
concept RegisteredComponent = std::is_base_of_v<Component, T> && requires {
    typename T::Self;
} && std::is_same_v<typename T::Self, T>;

// The component as a T, or null: a lineage compare for registered classes, dynamic_cast only
// for interfaces and unregistered classes.
template <class T>
T* ComponentCast(Component* c) {
    using U = std::remove_cv_t<T>;
    if constexpr (RegisteredComponent<U>) {
        if constexpr (std::is_same_v<U, Component>)
            return c;
        else
            return c && c->type().IsA(U::StaticType()) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace engine
