#pragma once
// Component: a piece of behaviour or data attached to a scene object. Plain components (the
// transform, colliders' shapes, render data) have no lifecycle; Behaviour adds it.
#include <string>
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
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }
    template <class X>
    static constexpr std::uint32_t CallbackFlags() { return 0; }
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
};

}  // namespace engine
