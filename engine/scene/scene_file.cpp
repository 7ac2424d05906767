/*
 * Turns JSON documents into scene objects and scenes back into JSON. Scenes and templates share
 * one builder, which makes inactive objects, links them, adds components, fills fields and then
 * sets the active flags, resolving ids through a context that lives for one document. A field
 * naming "@path" enters the template loader in the middle of a build, and finished trees are
 * shared through a library held by the world. The callers of the builder own the rollback: they
 * keep the list of made objects and destroy them when it throws. Saving hands out ids first, then
 * leaves out placement and field values that equal the defaults.
 */
#include "engine/scene/scene_file.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "engine/scene/asset_database.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/world.h"
#include "engine/scene/world_system.h"
#include "engine/services/json_limits.h"

namespace engine {
namespace {

using json = nlohmann::json;
using json_limits::Shown;

// Template trees read from files, one per path, kept for the world's life.
class TemplateLibrary : public WorldSystem {
public:
    // Keyed by the content path as the reference spells it. A Ref can go null when its tree is
    // destroyed, so an entry here does not prove the tree still exists.
    std::map<std::string, Ref<SceneObject>> loaded;
    std::set<std::string> loading;  // guards a template that names itself
};

// Files read ahead by Prepare, by path.
std::map<std::string, json, std::less<>>& Prepared() {
    // One map for the whole process, not one per world. It is keyed by the path's string form, so
    // a reader finds a prepared file only when it arrives at the same spelling.
    static std::map<std::string, json, std::less<>> prepared;
    return prepared;
}

// The file's document: the prepared one, else read now into r_read.
const json& ReadJsonFile(const std::filesystem::path& file, json& r_read) {
    const auto& prepared = Prepared();
    if (auto it = prepared.find(file.string()); it != prepared.end()) return it->second;
    // The caller supplies the storage, so the returned reference stays valid as long as the
    // caller's own variable. With a prepared file r_read is left untouched.
    r_read = json_limits::ReadJsonFile(file);
    return r_read;
}

// The file's document, read now and kept for the next reads.
const json& PrepareFile(const std::filesystem::path& file) {
    auto& prepared = Prepared();
    if (auto it = prepared.find(file.string()); it != prepared.end()) return it->second;
    // Map nodes keep their address when others are added. PrepareNamed depends on that: it walks
    // one document by reference while its recursion adds more.
    return prepared.emplace(file.string(), json_limits::ReadJsonFile(file)).first->second;
}

// Every template and asset the document names, prepared (each once).
void PrepareNamed(const json& value, std::set<std::string>& r_seen, std::vector<std::shared_ptr<Asset>>& r_assets) {
    if (value.is_structured()) {
        // Iterating a JSON object yields its values, not its keys, so a key that looks like a path
        // prepares nothing.
        for (const json& item : value) PrepareNamed(item, r_seen, r_assets);
        return;
    }
    if (!value.is_string()) return;
    const std::string& text = value.get_ref<const std::string&>();
    // The size test leaves a lone "@" out, since no path follows it.
    if (text.size() > 1 && text[0] == '@') {
        const std::filesystem::path file = AssetDatabase::Resolve(std::string_view(text).substr(1));
        // The path is marked as seen before its document is walked, so templates that name each
        // other in a ring end here instead of recursing forever.
        if (r_seen.insert(file.string()).second) PrepareNamed(PrepareFile(file), r_seen, r_assets);
    } else if (AssetDatabase::HasLoader(text) && r_seen.insert(text).second) {
        r_assets.push_back(AssetDatabase::Load(text));
    }
}

// Turns the ids and paths in field values into pointers during stage 4. The builder fills both
// maps in the earlier stages, so a reference may name something listed further down.
class FileLoadContext final : public LoadContext {
public:
    FileLoadContext(World& world, std::string source) : m_world(world), m_source(std::move(source)) {}

    Object* ResolveReference(const json& value) override {
        if (!value.is_string()) Fail("a reference is an id string, got " + Shown(value));
        const std::string id = value.get<std::string>();
        // This can start a whole nested build, with its own context and its own list of made
        // objects, before the current field is finished.
        if (!id.empty() && id[0] == '@') return &SceneFile::LoadTemplate(m_world, id.substr(1));
        // An object id yields the object itself even when the field wants a component. Stage 3
        // refuses a component id that equals an object id, so the order of the two lookups hides
        // nothing.
        if (auto it = objects.find(id); it != objects.end()) return it->second;
        if (auto it = components.find(id); it != components.end()) return it->second;
        Fail("unknown reference \"" + id + "\"");
    }
    std::shared_ptr<Asset> LoadAsset(const std::string& path) override { return AssetDatabase::Load(path); }

    std::map<std::string, SceneObject*> objects;
    std::map<std::string, Component*> components;

private:
    World& m_world;
    std::string m_source;
};

// Searches from the component's own class up through its bases, so a derived field wins over a
// base field of the same name. The declaring class goes into owner because the accessor needs the
// component as seen by that class, which owner->self provides. When nothing matches, owner is left
// as it was.
const FieldInfo* FindField(const TypeInfo& type, const std::string& name, const TypeInfo*& owner) {
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == name) {
                owner = t;
                return &f;
            }
    return nullptr;
}

// For bool and std::string only: any T other than bool is tested as a string. A missing key gives
// the fallback, but a key that is present with null is an error.
template <class T>
T Get(const json& spec, const char* key, T fallback, const std::string& where) {
    auto it = spec.find(key);
    if (it == spec.end()) return fallback;
    const bool fits = std::is_same_v<T, bool> ? it->is_boolean() : it->is_string();
    if (!fits) throw LoadError(where + ": \"" + key + "\" has the wrong kind of value: " + Shown(*it));
    return it->template get<T>();
}

// Both bounds are included: a layer read with 0 and 31 accepts 31 and refuses 32. A missing key
// returns the fallback without checking it against the range.
int GetInt(const json& spec, const char* key, int fallback, int min, int max, const std::string& where) {
    auto it = spec.find(key);
    if (it == spec.end()) return fallback;
    const auto value = json_limits::ToInteger<int>(*it);
    if (!value || *value < min || *value > max)
        throw LoadError(where + ": \"" + key + "\" must be a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", got " + Shown(*it));
    return *value;
}

// An array of N finite numbers within float range.
template <std::size_t N>
std::array<float, N> GetFloats(const json& value, const char* key, const std::string& where) {
    std::array<float, N> out{};
    // The size is checked before any element is read, so value[i] stays in range. The loop stops
    // at the first element that is not a usable number. The message below knows only the words for
    // three and four.
    bool good = value.is_array() && value.size() == N;
    for (std::size_t i = 0; good && i < N; ++i) {
        const auto f = json_limits::ToFloat(value[i]);
        good = f.has_value();
        if (good) out[i] = *f;
    }
    if (!good)
        throw LoadError(where + ": \"" + key + "\" must be an array of " + (N == 3 ? "three" : "four") +
                        " numbers, got " + Shown(value));
    return out;
}

Vector3 GetVector(const json& spec, const char* key, Vector3 fallback, const std::string& where) {
    auto it = spec.find(key);
    if (it == spec.end()) return fallback;
    const auto v = GetFloats<3>(*it, key, where);
    return {v[0], v[1], v[2]};
}

// Builds the objects of `doc`. Created objects are listed in `made` so a failure can remove them.
void Build(World& world, const json& doc, const std::string& source, bool asTemplate, std::vector<SceneObject*>& made,
           std::vector<SceneObject*>* roots) {
    if (!doc.is_object()) throw LoadError(source + ": the file must hold a JSON object");
    auto objectsIt = doc.find("objects");
    if (objectsIt == doc.end() || !objectsIt->is_array()) throw LoadError(source + ": \"objects\" must be an array");
    const json& specs = *objectsIt;

    FileLoadContext ctx(world, source);
    // ids[i] is the id of specs[i]. Stage 1 adds exactly one for each entry or throws, and the
    // later stages rely on that to get from a spec to its object.
    std::vector<std::string> ids;
    // Stage 1: objects.
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const json& spec = specs[i];
        const std::string at = source + ": object #" + std::to_string(i);
        if (!spec.is_object()) throw LoadError(at + " must be a JSON object");
        auto idIt = spec.find("id");
        if (idIt == spec.end() || !idIt->is_string() || idIt->get<std::string>().empty())
            throw LoadError(at + " needs a non-empty string \"id\"");
        const std::string id = idIt->get<std::string>();
        if (ctx.objects.count(id)) throw LoadError(source + ": object \"" + id + "\" is listed twice");
        const std::string where = source + ": object \"" + id + "\"";
        static const std::set<std::string> known = {"id",       "name",  "tag",      "layer", "active",    "parent",
                                                    "position", "euler", "rotation", "scale", "components"};
        // Refusing unknown keys makes a misspelt one, such as "postion", stop the load instead of
        // silently leaving the default in place.
        for (auto it = spec.begin(); it != spec.end(); ++it)
            if (!known.count(it.key())) throw LoadError(where + ": unknown key \"" + it.key() + "\"");
        const std::string name = Get<std::string>(spec, "name", id, where);
        SceneObject& o = asTemplate ? world.CreateTemplate(name) : world.CreateObject(name);
        o.SetActive(false);  // nothing runs until every field is read
        // Listed before the remaining keys are read, so an error in any of them still lets the
        // caller remove this object.
        made.push_back(&o);
        ctx.objects[id] = &o;
        ids.push_back(id);
        o.SetTag(Get<std::string>(spec, "tag", "Untagged", where));
        o.SetLayer(GetInt(spec, "layer", 0, 0, 31, where));
        Transform& t = o.transform();
        t.SetLocalPosition(GetVector(spec, "position", {}, where));
        t.SetLocalScale(GetVector(spec, "scale", {1, 1, 1}, where));
        // When both keys are present "rotation" wins and "euler" is not read at all.
        if (spec.contains("rotation")) {
            const auto r = GetFloats<4>(spec["rotation"], "rotation", where);
            // Normalised in double, so that components near the float limit do not overflow.
            const double length =
                std::sqrt(double(r[0]) * r[0] + double(r[1]) * r[1] + double(r[2]) * r[2] + double(r[3]) * r[3]);
            // The file need not hold a unit quaternion: [0, 0, 0, 2] has length 2 and becomes [0,
            // 0, 0, 1]. A length of 1e-6 or less gives no usable direction, so the default
            // rotation is used instead of dividing by almost zero.
            t.SetLocalRotation(length > 1e-6 ? Quaternion{float(r[0] / length), float(r[1] / length),
                                                          float(r[2] / length), float(r[3] / length)}
                                             : Quaternion{});
        } else {
            t.SetLocalRotation(Quaternion::Euler(GetVector(spec, "euler", {}, where)));
        }
    }
    // Stage 2: hierarchy, in listing order.
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const json& spec = specs[i];
        auto parentIt = spec.find("parent");
        // An explicit null counts as no parent. Only the template loader passes a roots list, to
        // check that there is exactly one.
        if (parentIt == spec.end() || parentIt->is_null()) {
            if (roots) roots->push_back(ctx.objects[ids[i]]);
            continue;
        }
        const std::string where = source + ": object \"" + ids[i] + "\"";
        if (!parentIt->is_string()) throw LoadError(where + ": \"parent\" must be an object id");
        auto p = ctx.objects.find(parentIt->get<std::string>());
        if (p == ctx.objects.end())
            throw LoadError(where + ": unknown parent \"" + parentIt->get<std::string>() + "\"");
        SceneObject& child = *ctx.objects[ids[i]];
        // Tested against the links made so far, before adding the next. If a names b as parent and
        // b names a, a goes under b first; then b finds that its parent a is already below it, and
        // the load stops before the ring closes.
        if (p->second->transform().IsChildOf(child.transform()))
            throw LoadError(where + ": its parent chain loops back to itself");
        child.transform().SetParent(&p->second->transform(), false);
    }
    // Stage 3: components (inactive, so nothing runs yet).
    struct PendingComponent {
        Component* component;
        // Points into the document being built, which the caller keeps alive until the build
        // returns.
        const json* fields;
        std::string where;
    };
    std::vector<PendingComponent> pending;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const json& spec = specs[i];
        auto compsIt = spec.find("components");
        if (compsIt == spec.end()) continue;
        const std::string where = source + ": object \"" + ids[i] + "\"";
        if (!compsIt->is_array()) throw LoadError(where + ": \"components\" must be an array");
        SceneObject& o = *ctx.objects[ids[i]];
        for (const json& c : *compsIt) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                throw LoadError(where + ": each component needs a string \"type\"");
            const std::string typeName = c["type"].get<std::string>();
            const std::string cwhere = where + ": component " + typeName;
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "type" && it.key() != "id" && it.key() != "fields" && it.key() != "enabled")
                    throw LoadError(cwhere + ": unknown key \"" + it.key() + "\"");
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type) throw LoadError(cwhere + ": unknown component type");
            if (!type->create) throw LoadError(cwhere + ": the type is abstract");
            // An object already has its transform, and AddComponent would refuse a second. An
            // entry of that type therefore writes its fields to the existing one.
            Component* made_ = type == &Transform::StaticType() ? &o.transform() : o.AddComponent(*type);
            if (!made_) throw LoadError(cwhere + ": could not be added");
            if (c.contains("id")) {
                if (!c["id"].is_string()) throw LoadError(cwhere + ": \"id\" must be a string");
                const std::string cid = c["id"].get<std::string>();
                // Objects and components share one set of ids because a reference may name either.
                // All objects exist by now, so a clash with an object listed later is caught too.
                if (ctx.objects.count(cid) || ctx.components.count(cid))
                    throw LoadError(cwhere + ": id \"" + cid + "\" is used twice");
                ctx.components[cid] = made_;
            }
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean()) throw LoadError(cwhere + ": \"enabled\" must be true or false");
                // Only a Behaviour has the flag set. For other components the value is still
                // checked to be a boolean.
                if (auto* b = ComponentCast<Behaviour>(made_)) b->SetEnabled(c["enabled"].get<bool>());
            }
            if (c.contains("fields")) {
                if (!c["fields"].is_object()) throw LoadError(cwhere + ": \"fields\" must be an object");
                // Put off until all components are added, so a field can refer to a component of a
                // later object.
                pending.push_back({made_, &c["fields"], cwhere});
            }
        }
    }
    // Stage 4: fields, now that every reference target exists.
    for (const PendingComponent& p : pending) {
        const TypeInfo& type = p.component->GetType();
        for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
            const TypeInfo* owner = nullptr;
            const FieldInfo* field = FindField(type, it.key(), owner);
            if (!field) throw LoadError(p.where + ": unknown field \"" + it.key() + "\"");
            try {
                field->access->Load(owner->self(p.component), it.value(), ctx);
            } catch (const LoadError& e) {
                // Puts the component and field in front of the inner message. An error from inside
                // a nested template thus carries the whole chain of places that led to it.
                throw LoadError(p.where + ": field \"" + it.key() + "\": " + e.what());
            }
        }
        // Called once all listed fields of the transform are in, and before any object is
        // activated.
        if (auto* t = ComponentCast<Transform>(p.component)) t->FieldsWritten();
    }
    // Activation last, parents before children (the caller's scene is not loaded yet).
    for (std::size_t i = 0; i < specs.size(); ++i)
        ctx.objects[ids[i]]->SetActive(Get<bool>(specs[i], "active", true, source + ": object \"" + ids[i] + "\""));
}

// Build, with any library error from a value the checks above let through named like the rest.
void BuildChecked(World& world, const json& doc, const std::string& source, bool asTemplate,
                  std::vector<SceneObject*>& made, std::vector<SceneObject*>* roots) {
    try {
        // A LoadError passes through unchanged, since it already names its place. Only the JSON
        // library's own exceptions are reworded.
        Build(world, doc, source, asTemplate, made, roots);
    } catch (const json::exception& e) {
        throw LoadError(source + ": unreadable value: " + e.what());
    }
}

}  // namespace

void SceneFile::LoadJson(World& world, const json& doc, const std::string& sourceName) {
    std::vector<SceneObject*> made;
    try {
        BuildChecked(world, doc, sourceName, false, made, nullptr);
    } catch (...) {
        // Destroying one object can take others in the list with it, such as the children of a
        // parent. Refs turn null when that happens, so each is tested before use. Templates
        // finished during the failed load are not in this list and stay in the library.
        std::vector<Ref<SceneObject>> refs(made.begin(), made.end());
        for (auto& r : refs)
            if (r) world.DestroyImmediate(*r);
        throw;
    }
}

void SceneFile::Load(World& world, const std::filesystem::path& file) {
    // Must outlive LoadJson: unless the file was prepared, the document passed on is this
    // variable.
    json read;
    LoadJson(world, ReadJsonFile(file, read), file.string());
}

std::vector<std::shared_ptr<Asset>> SceneFile::Prepare(const std::filesystem::path& file) {
    // The file itself counts as seen, so a template that names it does not have it walked again.
    std::set<std::string> seen{file.string()};
    std::vector<std::shared_ptr<Asset>> assets;
    PrepareNamed(PrepareFile(file), seen, assets);
    return assets;
}

// Must not run during a load of a prepared file, because the build works on a reference into this
// map.
void SceneFile::ForgetPrepared() { Prepared().clear(); }

SceneObject& SceneFile::LoadTemplate(World& world, const std::string& contentPath) {
    auto& library = world.GetSystem<TemplateLibrary>();
    // A tree that has been destroyed since leaves a null Ref, and the file is then built again and
    // its entry replaced.
    if (auto it = library.loaded.find(contentPath); it != library.loaded.end() && it->second) return *it->second;
    // If a names b and b names a, the second request for a arrives while a is still marked as
    // loading. Without this test the two would build each other without end.
    if (library.loading.count(contentPath)) throw LoadError("template \"" + contentPath + "\" refers to itself");
    const std::filesystem::path file = AssetDatabase::Resolve(contentPath);
    // Marked only after Resolve has returned, so a path that cannot be resolved leaves no mark
    // behind.
    library.loading.insert(contentPath);
    std::vector<SceneObject*> made;
    std::vector<SceneObject*> roots;
    try {
        json read;
        BuildChecked(world, ReadJsonFile(file, read), file.string(), true, made, &roots);
        // Checked after the build, so the objects made are removed by the handler below. An empty
        // "objects" array also ends here, with 0 found.
        if (roots.size() != 1)
            throw LoadError(file.string() + ": a template needs exactly one root object, found " +
                            std::to_string(roots.size()));
    } catch (...) {
        // Without this a later attempt at the same path would be reported as referring to itself.
        library.loading.erase(contentPath);
        std::vector<Ref<SceneObject>> refs(made.begin(), made.end());
        for (auto& r : refs)
            if (r) world.DestroyImmediate(*r);
        throw;
    }
    library.loading.erase(contentPath);
    // Stored only now, so the library never hands out a tree that is half built.
    library.loaded[contentPath] = roots.front();
    return *roots.front();
}

void SceneFile::RegisterScene(World& world, std::string sceneName, std::filesystem::path file) {
    // The path is copied into the builder, which outlives this call. Nothing is read until the
    // builder runs, so a missing or malformed file shows up then and not at registration.
    world.RegisterScene(std::move(sceneName), [file](World& w) { Load(w, file); });
}

namespace {

class IdSaveContext final : public SaveContext {
public:
    // Holds every object of the scene, but only those components that are not the first of their
    // type on their object.
    std::map<const Object*, std::string> ids;
    void WriteReference(const Object* object, json& out) override {
        auto it = ids.find(object);
        if (it != ids.end()) {
            out = it->second;
            return;
        }
        // A component without an id of its own is the first of its type, so its object's id stands
        // for it.
        if (auto* c = dynamic_cast<const Component*>(object)) {
            auto owner = ids.find(&c->sceneObject());
            if (owner != ids.end()) {
                out = owner->second;
                return;
            }
        }
        // A template read from a file is named by its path; anything else outside the scene is
        // not written.
        out = nullptr;
        if (const TemplateLibrary* library = templates) {
            const auto* c = dynamic_cast<const Component*>(object);
            // A component on the template's root counts as the root itself. Other objects inside
            // the tree do not match and are written as null.
            const Object* root = c ? static_cast<const Object*>(&c->sceneObject()) : object;
            for (const auto& [path, tree] : library->loaded)
                if (tree.get() == root) out = "@" + path;
        }
    }
    // Stays null when there is no current world or it has no template library; no reference is
    // then written as a path.
    const TemplateLibrary* templates = nullptr;
    std::string AssetPath(const Asset* asset) override { return asset->assetPath(); }
};

// Lists a parent before its children and siblings in their order. The reader attaches children in
// listing order, so this order is what preserves theirs.
void Collect(const SceneObject& o, std::vector<const SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* child : o.transform().children()) Collect(child->sceneObject(), out);
}

// Every number the engine keeps is single precision: each is written as the shortest decimal
// that reads back as the same float (0.3, not 0.30000001192092896).
void ShortestFloats(json& value) {
    if (value.is_number_float()) {
        const float f = static_cast<float>(value.get<double>());
        // Infinities and NaN have no decimal form to search for and are left as they are.
        if (!std::isfinite(f)) return;
        char text[32];
        // Nine significant digits are enough to identify any float, so the loop ends with a match.
        // For 0.25 one digit does not read back as the same value, and two digits give "0.25".
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
            if (std::strtof(text, nullptr) == f) break;
        }
        // Parsed as a double on purpose: the double nearest to 0.3 prints as 0.3, while the float
        // widened to double would print its long tail.
        value = std::strtod(text, nullptr);
    } else if (value.is_structured()) {
        for (auto& item : value) ShortestFloats(item);
    }
}

}  // namespace

json SceneFile::ToJson(const Scene& scene) {
    std::vector<const SceneObject*> all;
    for (const SceneObject* root : scene.roots()) Collect(*root, all);
    IdSaveContext ctx;
    if (World* world = World::CurrentOrNull()) ctx.templates = world->FindSystem<TemplateLibrary>();
    std::map<std::string, int> used;
    for (const SceneObject* o : all) {
        std::string id = o->name().empty() ? "object" : o->name();
        // The first use of a name keeps it plain and later ones are numbered: three objects called
        // "Crate" become "Crate", "Crate#1" and "Crate#2". Unnamed objects count together under
        // "object".
        if (int n = used[id]++; n > 0) id += "#" + std::to_string(n);
        ctx.ids[o] = id;
    }
    // Components other than the first of their type on an object need their own ids.
    for (const SceneObject* o : all) {
        // The count has already gone up when the id is made, hence the - 1: the second component
        // of a type T on "lamp" becomes "lamp.T1" and the third "lamp.T2". All ids must exist
        // before any field is written, since fields may refer forward.
        std::map<const TypeInfo*, int> seen;
        for (const Component* c : o->components())
            if (seen[&c->GetType()]++ > 0)
                ctx.ids[c] = ctx.ids[o] + "." + c->GetType().name + std::to_string(seen[&c->GetType()] - 1);
    }
    json objects = json::array();
    for (const SceneObject* o : all) {
        json spec = json::object();
        spec["id"] = ctx.ids[o];
        if (ctx.ids[o] != o->name()) spec["name"] = o->name();
        // The values left out here and below must match the fallbacks in Build: "Untagged", layer
        // 0, active, position zero, no rotation and scale one. Changing a default on one side
        // alone would alter scenes on reading back.
        if (o->tag() != "Untagged") spec["tag"] = o->tag();
        if (o->layer() != 0) spec["layer"] = o->layer();
        if (!o->activeSelf()) spec["active"] = false;
        if (const Transform* p = o->transform().parent()) spec["parent"] = ctx.ids[&p->sceneObject()];
        const Transform& t = o->transform();
        if (t.localPosition() != Vector3{})
            spec["position"] = {t.localPosition().x, t.localPosition().y, t.localPosition().z};
        if (t.localRotation() != Quaternion{})
            spec["rotation"] = {t.localRotation().x, t.localRotation().y, t.localRotation().z, t.localRotation().w};
        if (t.localScale() != Vector3{1, 1, 1}) spec["scale"] = {t.localScale().x, t.localScale().y, t.localScale().z};
        json comps = json::array();
        for (const Component* c : o->components()) {
            // The transform's placement is already written under the object's own keys.
            if (c == &o->transform()) continue;
            const TypeInfo& type = c->GetType();
            json comp = json::object();
            comp["type"] = type.fullName;
            if (auto it = ctx.ids.find(c); it != ctx.ids.end()) comp["id"] = it->second;
            // A new component of the same type, attached to no object, supplies the default field
            // values. For a type that cannot be created there is nothing to compare with, so all
            // its fields are written.
            std::unique_ptr<Component> fresh(type.create ? type.create() : nullptr);
            json fields = json::object();
            for (const TypeInfo* ti = &type; ti; ti = ti->base)
                for (const FieldInfo& f : ti->fields) {
                    json value, base;
                    f.access->Save(ti->self(const_cast<Component*>(c)), value, ctx);
                    if (fresh) f.access->Save(ti->self(fresh.get()), base, ctx);
                    if (!fresh || value != base) fields[f.name] = value;
                }
            if (!fields.empty()) comp["fields"] = fields;
            // Added even without "fields", because the entry itself tells the reader to add the
            // component.
            comps.push_back(comp);
        }
        if (!comps.empty()) spec["components"] = comps;
        objects.push_back(spec);
    }
    json doc{{"objects", objects}};
    ShortestFloats(doc);
    return doc;
}

void SceneFile::Save(const Scene& scene, const std::filesystem::path& file) {
    // Binary mode keeps '\n' as it is, so the line endings do not depend on the platform.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw LoadError(file.string() + ": cannot be written");
    out << ToJson(scene).dump(2) << '\n';
}

}  // namespace engine
