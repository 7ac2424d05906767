// Scene files: staged loading with forward references, templates, clear errors that name the
// file, object and field, and writing back what differs from the defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_loaders.h"
#include "engine/render/material.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

using namespace engine;
using nlohmann::json;

namespace {

// Loads small JSON scenes through SceneFile and checks the objects they produce, the messages of
// failed loads and the JSON written back. Tint and Linked give the reader a number, references to
// components and objects, an asset and an array of structs to fill. The fixture keeps its files in
// a temporary content folder, and its Load turns a document into a registered scene, loads it and
// returns the last logged message, or an empty string on success. Later tests go on to templates,
// preparing ahead and round trips through ToJson.
struct Tint {
    Color main;
    int strength = 0;
    // The names given here are the keys of the JSON object, so each entry of "tints" is read
    // through this list.
    static void Reflect(FieldList<Tint>& f) {
        f.add("main", &Tint::main);
        f.add("strength", &Tint::strength);
    }
};

// The component that the documents below place on their objects. References of three types let one
// test tell whether an id was resolved to the object, its transform or another Linked.
class Linked : public Behaviour {
    ENGINE_COMPONENT(Linked, Behaviour)
public:
    float speed = 3.0f;
    Ref<Linked> next;
    Ref<Transform> marker;
    Ref<SceneObject> spawn;
    std::vector<Tint> tints;
    std::shared_ptr<Material> look;
    // Not among the reflected fields, so a file can neither set it nor receive it.
    bool sawNextAtCreate = false;
    // Either sign is enough: a reference already set, or a speed other than the default 3. An
    // object whose file gives neither would leave this false.
    void OnCreate() override { sawNextAtCreate = static_cast<bool>(next) || speed != 3.0f; }
};
// Registered with a prefix, but the documents also write plain "Linked", and both spellings find
// this type.
ENGINE_DEFINE_COMPONENT(Linked, "Test.Linked")
void Linked::Reflect(TypeBuilder<Linked>& type) {
    // The string is the key under "fields" in a file. A key that is not added here is an error, as
    // "sped" shows further down.
    type.fields.add("speed", &Linked::speed);
    type.fields.add("next", &Linked::next);
    type.fields.add("marker", &Linked::marker);
    type.fields.add("spawn", &Linked::spawn);
    type.fields.add("tints", &Linked::tints);
    type.fields.add("look", &Linked::look);
}

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Documents name the type only as text, so it is made known here before a load has to look
        // it up.
        Linked::StaticType();  // known by name
        // The process id keeps test programs running at the same time out of each other's folder.
        // Tests within one process share the path, which is why TearDown removes it.
        dir = std::filesystem::temp_directory_path() / ("hw_scene_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "templates");
        // Template and asset paths in the documents are relative to this root.
        AssetDatabase::SetRoot(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read by the next one.
    void Write(const std::string& rel, const json& doc) { std::ofstream(dir / rel) << doc.dump(); }
    std::string Load(const json& doc) {
        // The document is captured by value because the registered loader outlives this call.
        // "level.json" is only the name used in messages; no such file is read here.
        world.RegisterScene("S", [doc](World& w) { SceneFile::LoadJson(w, doc, "level.json"); });
        LogCapture log;
        const bool ok = world.LoadSceneNow("S");
        // "failed" stands in when nothing was logged, so that such a failure does not look like
        // the empty string of a success.
        return ok ? "" : (log.records().empty() ? "failed" : log.records().back().message);
    }
    std::filesystem::path dir;
    World world;
};

// Object a refers to "b" and "tip", which are listed after it, and b refers back to a, so no order
// of the objects would avoid a forward reference.
json TwoLinked() {
    return json::parse(R"({"objects": [
        {"id": "a", "name": "First", "tag": "Player", "layer": 8, "position": [1, 2, 3],
         "components": [{"type": "Test.Linked", "fields": {"speed": 5.5, "next": "b", "marker": "tip",
                          "tints": [{"main": [1, 0, 0, 1], "strength": 2}]}}]},
        {"id": "tip", "parent": "a", "position": [0, 0, 10]},
        {"id": "b", "components": [{"type": "Linked", "fields": {"next": "a"}}]}
    ]})");
}

}  // namespace

TEST_F(SceneFileTest, LoadsObjectsHierarchyAndForwardReferencesBeforeAnythingRuns) {
    ASSERT_EQ(Load(TwoLinked()), "");
    SceneObject* a = world.Find("First");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 8);
    auto* la = a->GetComponent<Linked>();
    ASSERT_NE(la, nullptr);
    EXPECT_TRUE(la->sawNextAtCreate);  // fields were read before OnCreate
    EXPECT_FLOAT_EQ(la->speed, 5.5f);
    ASSERT_TRUE(la->next);
    // The ids name objects, and the field's type picks the Linked on each. Following a to b and
    // back must end at the same component.
    EXPECT_EQ(la->next->next.get(), la);
    ASSERT_TRUE(la->marker);
    // The tip's position is local to its parent: 3 + 10 = 13.
    EXPECT_FLOAT_EQ(la->marker->position().z, 13.0f);
    ASSERT_EQ(la->tints.size(), 1u);
    EXPECT_EQ(la->tints[0].strength, 2);
}

TEST_F(SceneFileTest, AComponentIdNamesThatComponentAmongOthersOfItsType) {
    // An object id would stand for the first Linked on "pair"; the component id picks the second.
    ASSERT_EQ(Load(json::parse(R"({"objects": [
        {"id": "pair", "components": [{"type": "Linked", "id": "pair.first", "fields": {"speed": 1}},
                                      {"type": "Linked", "id": "pair.second", "fields": {"speed": 2}}]},
        {"id": "user", "components": [{"type": "Linked", "fields": {"next": "pair.second"}}]}
    ]})")),
              "");
    // The object has no "name" in the document, so it is found by its id.
    SceneObject* pair = world.Find("pair");
    SceneObject* user = world.Find("user");
    ASSERT_TRUE(pair && user);
    std::vector<Linked*> both;
    pair->GetComponents(both);
    ASSERT_EQ(both.size(), 2u);
    auto* next = user->GetComponent<Linked>()->next.get();
    // The components come back in file order, so the second entry is "pair.second".
    EXPECT_EQ(next, both[1]);
    EXPECT_FLOAT_EQ(both[1]->speed, 2.0f);
}

TEST_F(SceneFileTest, ErrorsNameTheFileObjectAndFieldAndLeaveNothingBehind) {
    struct Case {
        const char* doc;
        // Only a part of the message, searched for below; the file name is checked separately for
        // every case.
        const char* expected;
    };
    const Case cases[] = {
        {R"({"objects": [{"id": "x", "components": [{"type": "Nope"}]}]})",
         "object \"x\": component Nope: unknown component type"},
        {R"({"objects": [{"id": "x", "components": [{"type": "Linked", "fields": {"sped": 1}}]}]})",
         "unknown field \"sped\""},
        {R"({"objects": [{"id": "x", "components": [{"type": "Linked", "fields": {"speed": "fast"}}]}]})",
         "field \"speed\": expected a number"},
        {R"({"objects": [{"id": "x", "components": [{"type": "Linked", "fields": {"next": "ghost"}}]}]})",
         "unknown reference \"ghost\""},
        {R"({"objects": [{"id": "x", "parent": "y"}]})", "unknown parent \"y\""},
        {R"({"objects": [{"id": "x"}, {"id": "x"}]})", "listed twice"},
        {R"({"objects": [{"name": "no id"}]})", "needs a non-empty string \"id\""},
        {R"({"things": []})", "\"objects\" must be an array"},
        {R"({"objects": [{"id": "x", "components": [{"type": "Linked", "fields": {"tints": [{"main": [1, 0]}]}}]}]})",
         "[0]: main: expected an array of 4"},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that the object count at the end speaks for this document
        // alone.
        World fresh;
        fresh.RegisterScene("S", [&](World& w) { SceneFile::LoadJson(w, json::parse(c.doc), "level.json"); });
        LogCapture log;
        EXPECT_FALSE(fresh.LoadSceneNow("S")) << c.doc;
        ASSERT_FALSE(log.records().empty());
        const std::string& message = log.records().back().message;
        EXPECT_NE(message.find("level.json"), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        // This holds too when the first object is fine by itself, as in the case where "x" is
        // listed twice.
        EXPECT_EQ(fresh.objectCount(), 0u) << c.doc;
    }
}

TEST_F(SceneFileTest, TemplatesLoadOnceAndInstantiateWithRemappedReferences) {
    Write("templates/coin.json", json::parse(R"({"objects": [
        {"id": "coin", "components": [{"type": "Linked", "fields": {"marker": "shine"}}]},
        {"id": "shine", "parent": "coin"}]})"));
    // The "@" marks a template file by its path, where a plain string would be the id of an object
    // in this document.
    json level = json::parse(R"({"objects": [
        {"id": "spawner", "components": [{"type": "Linked", "fields": {"spawn": "@templates/coin.json"}}]}]})");
    ASSERT_EQ(Load(level), "");
    auto* spawner = world.Find("spawner")->GetComponent<Linked>();
    ASSERT_TRUE(spawner->spawn);
    EXPECT_TRUE(spawner->spawn->isTemplate());
    // Compares addresses: asking again for the same path in the same world gives the template
    // already loaded.
    EXPECT_EQ(&SceneFile::LoadTemplate(world, "templates/coin.json"), spawner->spawn.get());
    SceneObject& copy = world.Instantiate(*spawner->spawn);
    // The copy's marker must be its own child. Had the reference been copied as it was, it would
    // still point at the template's "shine".
    EXPECT_EQ(copy.GetComponent<Linked>()->marker.get(), copy.transform().GetChild(0));
}

// Prepared ahead, a level and the templates and assets it names (through the templates too) load
// from memory: the files can be gone. A failed preparation keeps nothing, and forgetting reads
// the files again.
TEST_F(SceneFileTest, APreparedFileLoadsWithItsTemplatesAndAssetsFromMemory) {
    RegisterStandardAssetLoaders();
    // The database is shared by the whole process, so assets left by other tests must not answer
    // for the files written here.
    AssetDatabase::Clear();
    Write("shine.material.json", json::parse(R"({"shader": "Standard", "colors": {"_BaseColor": [1, 0, 0, 1]}})"));
    Write("templates/coin.json", json::parse(R"({"objects": [
        {"id": "coin", "components": [{"type": "Linked", "fields": {"look": "shine.material.json"}}]}]})"));
    Write("level.json", json::parse(R"({"objects": [
        {"id": "spawner", "components": [{"type": "Linked", "fields": {"spawn": "@templates/coin.json"}}]}]})"));
    // Written directly because Write takes a parsed document, and this text breaks off in the
    // middle of an array.
    std::ofstream(dir / "templates" / "bad.json") << "{\"objects\": [";
    Write("bad_level.json", json::parse(R"({"objects": [
        {"id": "s", "components": [{"type": "Linked", "fields": {"spawn": "@templates/bad.json"}}]}]})"));

    const auto assets = SceneFile::Prepare(dir / "level.json");
    // The level names only the template, and the template names the material, so the one asset is
    // found by following both files. Templates are not part of the returned list.
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(assets[0], AssetDatabase::Find("shine.material.json"));
    // The level itself is valid JSON; the error comes from the template it names.
    EXPECT_THROW(SceneFile::Prepare(dir / "bad_level.json"), LoadError);
    // With the files gone, the load below can succeed only from what Prepare kept.
    for (const char* file : {"level.json", "templates/coin.json", "shine.material.json"})
        std::filesystem::remove(dir / file);
    world.RegisterScene("Level", [this](World& w) { SceneFile::Load(w, dir / "level.json"); });
    ASSERT_TRUE(world.LoadSceneNow("Level"));
    auto* spawner = world.Find("spawner")->GetComponent<Linked>();
    ASSERT_TRUE(spawner->spawn);
    // The same material object that Prepare returned, not an equal one read again.
    EXPECT_EQ(spawner->spawn->GetComponent<Linked>()->look, assets[0]);

    // The bad template was not kept half-read: mended on disk, it loads.
    Write("templates/bad.json", json::parse(R"({"objects": [{"id": "fixed"}]})"));
    EXPECT_EQ(SceneFile::LoadTemplate(world, "templates/bad.json").name(), "fixed");

    SceneFile::ForgetPrepared();
    // A new world, because the first one already holds the loaded template. Its load must go back
    // to the disk, where level.json no longer exists.
    World fresh;
    fresh.RegisterScene("Level", [this](World& w) { SceneFile::Load(w, dir / "level.json"); });
    LogCapture log;
    EXPECT_FALSE(fresh.LoadSceneNow("Level"));
    AssetDatabase::Clear();
}

TEST_F(SceneFileTest, TemplatePathsMayNotLeaveTheContentFolder) {
    json level = json::parse(R"({"objects": [
        {"id": "s", "components": [{"type": "Linked", "fields": {"spawn": "@../secret.json"}}]}]})");
    // No such file was written either, yet the message is about the path and not about a missing
    // file.
    EXPECT_NE(Load(level).find("may not leave the content folder"), std::string::npos);
}

TEST_F(SceneFileTest, WritesOnlyWhatDiffersAndReadsBackTheSame) {
    ASSERT_EQ(Load(TwoLinked()), "");
    const json written = SceneFile::ToJson(*world.activeScene());
    const json& objects = written["objects"];
    ASSERT_EQ(objects.size(), 3u);
    // The writer makes its ids from object names, so the "a" of the source document comes back as
    // "First".
    EXPECT_EQ(objects[0]["id"], "First");
    EXPECT_EQ(objects[0]["components"][0]["fields"]["speed"], 5.5);
    // The third object is b, whose speed was never given and is still 3.
    EXPECT_FALSE(objects[2]["components"][0]["fields"].contains("speed"));  // default left out
    World again;
    again.RegisterScene("S", [&](World& w) { SceneFile::LoadJson(w, written, "written.json"); });
    ASSERT_TRUE(again.LoadSceneNow("S"));
    // The second writing is compared with the first and not with the source document, whose ids
    // and spelled-out types may differ from what the writer produces.
    EXPECT_EQ(SceneFile::ToJson(*again.activeScene()), written);
}

// The writer's output is a file the reader takes as it is: templates by their path, assets by
// theirs, and an asset made in memory (no file to name) as none.
TEST_F(SceneFileTest, WhatTheWriterWritesLoadsAgainUnchanged) {
    Write("templates/coin.json", json::parse(R"({"objects": [{"id": "coin"}]})"));
    // Added straight to the database under a path, so the field can name it though no such file
    // exists in the folder.
    AssetDatabase::Add("materials/red.material.json", std::make_shared<Material>("Standard", "Red"));
    ASSERT_EQ(Load(json::parse(R"({"objects": [
        {"id": "spawner", "components": [{"type": "Linked", "fields": {"spawn": "@templates/coin.json",
                                                                       "look": "materials/red.material.json"}}]},
        {"id": "other", "components": [{"type": "Linked"}]}]})")),
              "");
    // Set after the load, since a document has no way to name a material without a path.
    world.Find("other")->GetComponent<Linked>()->look = std::make_shared<Material>("Standard", "In memory");
    const json written = SceneFile::ToJson(*world.activeScene());
    const json& spawner = written["objects"][0]["components"][0]["fields"];
    EXPECT_EQ(spawner["spawn"], "@templates/coin.json");
    EXPECT_EQ(spawner["look"], "materials/red.material.json");
    // Passes whether the writer leaves out the component list, the fields or just "look". The
    // empty object given to value() stands in for missing fields, so the lookup does not throw.
    EXPECT_FALSE(written["objects"][1].contains("components") &&
                 written["objects"][1]["components"][0].value("fields", json::object()).contains("look"));

    World again;
    again.RegisterScene("S", [&](World& w) { SceneFile::LoadJson(w, written, "written.json"); });
    LogCapture log;
    ASSERT_TRUE(again.LoadSceneNow("S")) << (log.records().empty() ? "" : log.records().back().message);
    EXPECT_EQ(SceneFile::ToJson(*again.activeScene()), written);
    auto* reloaded = again.Find("spawner")->GetComponent<Linked>();
    // Templates belong to a world, so the reference is compared with the one loaded in the second
    // world.
    EXPECT_EQ(reloaded->spawn.get(), &SceneFile::LoadTemplate(again, "templates/coin.json"));
    // Takes the material out of the shared database, so that later tests do not find it.
    AssetDatabase::Clear();
}
