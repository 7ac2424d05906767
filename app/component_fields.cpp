/*
 * Gives access to registered fields by running the engine's own serialisation on one field at a
 * time. Read and Write look the field up in the component's type and its bases, then call the
 * field's Save or Load with a small context in place of a real scene's: ReadContext turns object
 * references into numbers in a list, and WriteContext turns such numbers back into objects.
 */
#include "app/component_fields.h"

#include "engine/scene/asset.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/serialization_context.h"
#include "engine/scene/type_info.h"

namespace app {
namespace {

// Goes from the component's own type up to its bases, so a derived field hides a base field of the
// same name. r_owner is set just on a hit; it is the type whose self() has to convert the
// component pointer for this field.
const engine::FieldInfo* Find(const engine::TypeInfo& p_type, std::string_view p_field,
                              const engine::TypeInfo*& r_owner) {
    for (const engine::TypeInfo* t = &p_type; t; t = t->base)
        for (const engine::FieldInfo& f : t->fields)
            if (f.name == p_field) {
                r_owner = t;
                return &f;
            }
    return nullptr;
}

class ReadContext final : public engine::SaveContext {
public:
    explicit ReadContext(std::vector<engine::Object*>* p_refs) : m_refs(p_refs) {}
    void WriteReference(const engine::Object* p_object, nlohmann::json& r_out) override {
        // Without a list there is nowhere to keep the object, so the value merely marks a
        // reference.
        if (!m_refs) {
            r_out = "ref";
            return;
        }
        // The number is taken before the push, so it is the index the object is about to get:
        // "ref:0" for the first.
        r_out = ComponentFields::Ref(m_refs->size());
        m_refs->push_back(const_cast<engine::Object*>(p_object));
    }
    std::string AssetPath(const engine::Asset* p_asset) override { return p_asset->assetPath(); }

private:
    std::vector<engine::Object*>* m_refs;
};

class WriteContext final : public engine::LoadContext {
public:
    explicit WriteContext(std::span<engine::Object* const> p_refs) : m_refs(p_refs) {}
    engine::Object* ResolveReference(const nlohmann::json& p_value) override {
        const std::string s = p_value.is_string() ? p_value.get<std::string>() : std::string();
        // The lines below rely on Fail to leave the function; m_refs[i] has no range check of its
        // own.
        if (s.rfind("ref:", 0) != 0) Fail("a reference is written as \"ref:N\", got " + p_value.dump());
        const std::size_t i = std::stoul(s.substr(4));
        if (i >= m_refs.size()) Fail("reference " + s + " names no object");
        return m_refs[i];
    }
    std::shared_ptr<engine::Asset> LoadAsset(const std::string& p_path) override {
        return engine::AssetDatabase::Load(p_path);
    }

private:
    std::span<engine::Object* const> m_refs;
};

}  // namespace

bool ComponentFields::Has(const engine::Component& p_component, std::string_view p_field) {
    const engine::TypeInfo* owner = nullptr;
    return Find(p_component.GetType(), p_field, owner) != nullptr;
}

nlohmann::json ComponentFields::Read(const engine::Component& p_component, std::string_view p_field,
                                     std::vector<engine::Object*>* r_refs) {
    const engine::TypeInfo* owner = nullptr;
    const engine::FieldInfo* field = Find(p_component.GetType(), p_field, owner);
    if (!field) throw engine::LoadError(p_component.GetType().name + " has no field \"" + std::string(p_field) + "\"");
    ReadContext ctx(r_refs);
    nlohmann::json out;
    field->access->Save(owner->self(const_cast<engine::Component*>(&p_component)), out, ctx);
    return out;
}

void ComponentFields::Write(engine::Component& p_component, std::string_view p_field, const nlohmann::json& p_value,
                            std::span<engine::Object* const> p_refs) {
    const engine::TypeInfo* owner = nullptr;
    const engine::FieldInfo* field = Find(p_component.GetType(), p_field, owner);
    if (!field) throw engine::LoadError(p_component.GetType().name + " has no field \"" + std::string(p_field) + "\"");
    WriteContext ctx(p_refs);
    try {
        field->access->Load(owner->self(&p_component), p_value, ctx);
    } catch (const engine::LoadError& e) {
        throw engine::LoadError(p_component.GetType().name + ": field \"" + std::string(p_field) + "\": " + e.what());
    }
}

// Takes "ref:12" to 12. It expects a string that Read made with a list, since the plain "ref" has
// no number in it.
std::size_t ComponentFields::Index(const nlohmann::json& p_ref) {
    return std::stoul(p_ref.get<std::string>().substr(4));
}

}  // namespace app
