#pragma once
// The component registry: one TypeInfo per component class, holding its names, base, factory,
// field list (used by scene files and by cloning) and named-method table (used by delayed
// calls, animation events, timeline signals and broadcast messages).
//
// A component class declares itself with ENGINE_COMPONENT(Class, Base) inside its body and
// defines, in its .cpp, ENGINE_DEFINE_COMPONENT(Class, "Full.Name") and
//     void Class::Reflect(engine::TypeBuilder<Class>& type) {
//         type.fields.add("m_speed", &Class::m_speed);
//         type.methods.add("DoThing", &Class::DoThing);
//     }
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/scene/value.h"

namespace engine {

class Object;
class Component;
class Behaviour;
class LoadContext;
class SaveContext;

// Maps objects of a cloned tree to their copies; references outside the tree stay as they are.
struct CloneContext {
    std::unordered_map<const Object*, Object*> copies;
    Object* Map(Object* original) const {
        auto it = copies.find(original);
        return it == copies.end() ? original : it->second;
    }
};

// Reads, writes and copies one field of an object whose address is passed as void*
// pointing at exactly the type that registered the field.
struct FieldAccessor {
    virtual ~FieldAccessor() = default;
    virtual void Copy(void* dst, const void* src, const CloneContext& ctx) const = 0;
    virtual void Load(void* obj, const nlohmann::json& value, LoadContext& ctx) const = 0;
    virtual void Save(const void* obj, nlohmann::json& out, SaveContext& ctx) const = 0;
};

struct FieldInfo {
    std::string name;
    std::unique_ptr<FieldAccessor> access;
};

struct MethodInvoker {
    virtual ~MethodInvoker() = default;
    // Returns false (and calls nothing) when the argument does not fit the method.
    virtual bool Call(Component& target, const Value& argument) const = 0;
};

struct MethodInfo {
    std::string name;
    std::unique_ptr<MethodInvoker> invoke;
};

namespace detail {
enum CallbackFlag : std::uint32_t {
    kHasUpdate = 1u << 0,
    kHasLateUpdate = 1u << 1,
    kHasFixedUpdate = 1u << 2,
};
}  // namespace detail

struct TypeInfo {
    // Ancestors kept inline, so that a kind check is one compare (hot paths find components by
    // kind every fixed step). Deeper classes fall back to walking the base chain.
    static constexpr std::size_t kLineage = 8;

    std::string name;      // class name, e.g. "ObjectPool"
    std::string fullName;  // with namespace, joined by points, e.g. "Tobrisk.ObjectPooling.ObjectPool"
    const TypeInfo* base = nullptr;
    std::uint32_t depth = 0;                 // Component is 0, Behaviour 1, ...
    const TypeInfo* lineage[kLineage] = {};  // lineage[d]: the ancestor at depth d (this at depth)
    Component* (*create)() = nullptr;        // null for abstract classes
    void* (*self)(Component*) = nullptr;     // Component* -> this class's address, for fields
    std::uint32_t callbacks = 0;
    std::vector<FieldInfo> fields;    // declaration order
    std::vector<MethodInfo> methods;  // sorted by name

    bool IsA(const TypeInfo& other) const {
        if (other.depth > depth) return false;
        if (other.depth < kLineage) return lineage[other.depth] == &other;
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
    // This class's method, else the nearest base class's; null when none has it.
    const MethodInfo* FindMethod(std::string_view methodName) const;
};

// Name lookup for scene files. Types register when first asked for their TypeInfo, and the
// game lists its types once at start so that files can name any of them.
class TypeRegistry {
public:
    static void Add(const TypeInfo& type);
    // By class name or by full name.
    static const TypeInfo* Find(std::string_view name);
    static const std::vector<const TypeInfo*>& All();
};

// Field list builder, shared by component types and plain records.
template <class Owner>
class FieldList {
public:
    explicit FieldList(std::vector<FieldInfo>& out) : m_out(out) {}
    template <class M>
    void add(const char* fieldName, M Owner::*member);  // defined in field_traits.h
private:
    std::vector<FieldInfo>& m_out;
};

template <class T>
class MethodList {
public:
    explicit MethodList(std::vector<MethodInfo>& out) : m_out(out) {}
    template <class C, class R, class... P>
    void add(const char* methodName, R (C::*method)(P...));  // defined in method_table.h
private:
    std::vector<MethodInfo>& m_out;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : fields(info.fields), methods(info.methods) {}
    FieldList<T> fields;
    MethodList<T> methods;

    static const TypeInfo& Build(const char* fullName);
};

namespace detail {
void FinishType(TypeInfo& info);
std::string ShortName(const char* fullName);

template <class Update, class Late, class Fixed>
constexpr std::uint32_t BehaviourFlags() {
    using Plain = void (Behaviour::*)();
    std::uint32_t flags = 0;
    if (!std::is_same_v<Update, Plain>) flags |= kHasUpdate;
    if (!std::is_same_v<Late, Plain>) flags |= kHasLateUpdate;
    if (!std::is_same_v<Fixed, Plain>) flags |= kHasFixedUpdate;
    return flags;
}
}  // namespace detail

template <class T>
const TypeInfo& TypeBuilder<T>::Build(const char* fullName) {
    auto* info = new TypeInfo();  // lives for the process, like the class itself
    info->fullName = fullName;
    info->name = detail::ShortName(fullName);
    if constexpr (!std::is_same_v<typename T::Super, T>) info->base = &T::Super::StaticType();
    if constexpr (!std::is_abstract_v<T>) info->create = [] { return static_cast<Component*>(new T()); };
    info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
    info->callbacks = T::template CallbackFlags<T>();
    TypeBuilder<T> builder(*info);
    T::Reflect(builder);
    detail::FinishType(*info);
    return *info;
}

}  // namespace engine

// Declares the registry hooks of a component class; place first in the class body.
#define ENGINE_COMPONENT(Type, Base)                                                                    \
public:                                                                                                 \
    using Super = Base;                                                                                 \
    using Self = Type;                                                                                  \
    static const ::engine::TypeInfo& StaticType();                                                      \
    const ::engine::TypeInfo& GetType() const override { return StaticType(); }                         \
    template <class X>                                                                                  \
    static constexpr std::uint32_t CallbackFlags() {                                                    \
        if constexpr (std::is_base_of_v<::engine::Behaviour, X>)                                        \
            return ::engine::detail::BehaviourFlags<decltype(&X::OnUpdate), decltype(&X::OnLateUpdate), \
                                                    decltype(&X::OnFixedUpdate)>();                     \
        else                                                                                            \
            return 0;                                                                                   \
    }                                                                                                   \
    static void Reflect(::engine::TypeBuilder<Type>& type);                                             \
    friend class ::engine::TypeBuilder<Type>;                                                           \
                                                                                                        \
private:

#define ENGINE_DEFINE_COMPONENT(Type, FullName)                                               \
    const ::engine::TypeInfo& Type::StaticType() {                                            \
        static const ::engine::TypeInfo& info = ::engine::TypeBuilder<Type>::Build(FullName); \
        return info;                                                                          \
    }
