/*
 * Keeps the process's list of component types and completes each TypeInfo before it joins. A type
 * is built on the first call of its StaticType, which asks for its base's first, so a base is
 * finished and listed before its derived classes. FinishType relies on that to copy the base's
 * lineage, and FindMethod relies on the sorting done there.
 */
#include "engine/scene/type_info.h"

#include <algorithm>

#include "engine/scene/behaviour.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {
std::vector<const TypeInfo*>& Types() {
    static std::vector<const TypeInfo*> types;
    return types;
}
}  // namespace

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = std::lower_bound(t->methods.begin(), t->methods.end(), methodName,
                                   [](const MethodInfo& m, std::string_view n) { return m.name < n; });
        if (it != t->methods.end() && it->name == methodName) return &*it;
    }
    return nullptr;
}

void TypeRegistry::Add(const TypeInfo& type) {
    auto& types = Types();
    if (std::find(types.begin(), types.end(), &type) == types.end()) types.push_back(&type);
}

// The first registered match wins, so a short name shared by two classes finds the earlier one.
const TypeInfo* TypeRegistry::Find(std::string_view name) {
    for (const TypeInfo* t : Types())
        if (t->fullName == name || t->name == name) return t;
    return nullptr;
}

const std::vector<const TypeInfo*>& TypeRegistry::All() { return Types(); }

namespace detail {
void FinishType(TypeInfo& info) {
    if (info.base) {
        info.depth = info.base->depth + 1;
        std::copy(std::begin(info.base->lineage), std::end(info.base->lineage), std::begin(info.lineage));
    }
    // Behaviour, at depth 1, has Component in slot 0 and itself in slot 1. A class at depth 8 or
    // deeper gets no slot, and IsA walks the base chain to find it.
    if (info.depth < TypeInfo::kLineage) info.lineage[info.depth] = &info;
    // FindMethod's binary search needs this order; as the sort is stable, the first added of two
    // methods with one name is found.
    std::stable_sort(info.methods.begin(), info.methods.end(),
                     [](const MethodInfo& a, const MethodInfo& b) { return a.name < b.name; });
    TypeRegistry::Add(info);
}

std::string ShortName(const char* fullName) {
    std::string_view name(fullName);
    const auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}
}  // namespace detail

const TypeInfo& Component::StaticType() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        auto* t = new TypeInfo();
        t->name = "Component";
        t->fullName = "engine.Component";
        t->self = [](Component* c) -> void* { return c; };
        detail::FinishType(*t);
        return *t;
    }();
    return info;
}

ENGINE_DEFINE_COMPONENT(Behaviour, "engine.Behaviour")
void Behaviour::Reflect(TypeBuilder<Behaviour>& type) { type.fields.add("m_enabled", &Behaviour::m_enabled); }

ENGINE_DEFINE_COMPONENT(Transform, "engine.Transform")
void Transform::Reflect(TypeBuilder<Transform>& type) {
    // Access through these fields bypasses the setters, so code that writes them must call
    // FieldsWritten or the cached world placement stays old.
    type.fields.add("localPosition", &Transform::m_localPosition);
    type.fields.add("localRotation", &Transform::m_localRotation);
    type.fields.add("localScale", &Transform::m_localScale);
}

}  // namespace engine
