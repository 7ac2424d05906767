#pragma once
// ComponentFields: a component's registered fields read and written by name, in the form the scene
// file gives them. The layout tool sets the fields of the pieces it places this way, and the
// content check reads the fields the game relies on, private ones included, exactly as content
// sets them. References read as "ref:N" (N indexes the list handed back) and are written from
// objects passed alongside; assets read as their content paths.
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace app {

class ComponentFields {
public:
    // Whether the component's type (or a base) registers the field.
    static bool Has(const engine::Component& p_component, std::string_view p_field);
    // Throws engine::LoadError for an unknown field.
    static nlohmann::json Read(const engine::Component& p_component, std::string_view p_field,
                               std::vector<engine::Object*>* r_refs = nullptr);
    // "ref:N" in p_value names p_refs[N]; other strings in reference fields are errors. Throws
    // engine::LoadError naming the field.
    static void Write(engine::Component& p_component, std::string_view p_field, const nlohmann::json& p_value,
                      std::span<engine::Object* const> p_refs = {});
    static nlohmann::json Ref(std::size_t p_index) { return "ref:" + std::to_string(p_index); }

    // A reference field's target(s) of type T; null / left out when unset or of another type.
    template <class T>
    static T* ReadRef(const engine::Component& p_component, std::string_view p_field) {
        std::vector<engine::Object*> refs;
        Read(p_component, p_field, &refs);
        return refs.empty() ? nullptr : dynamic_cast<T*>(refs.front());
    }
    template <class T>
    static std::vector<T*> ReadRefs(const engine::Component& p_component, std::string_view p_field) {
        std::vector<engine::Object*> refs;
        const nlohmann::json v = Read(p_component, p_field, &refs);
        std::vector<T*> out;
        if (!v.is_array()) return out;
        for (const auto& e : v) out.push_back(e.is_string() ? dynamic_cast<T*>(refs.at(Index(e))) : nullptr);
        return out;
    }

private:
    static std::size_t Index(const nlohmann::json& p_ref);
};

}  // namespace app
