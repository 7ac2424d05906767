/*
 * Builds a complete small level in the fixture's constructor and gives tests the means to drive
 * and observe it. Objects are wired through registered fields: EditorFields hands out string ids
 * for objects and assets, then resolves them itself when a field loads. Objects whose fields need
 * setting first stay inactive until those are in place. Tests then place things, step the world
 * and read back what was recorded: reach points through a static event, effects through a
 * file-wide map, sounds from the audio device's call list.
 */
#include "hair_fixture.h"

#include <map>

#include "audio_fx/sfx_player.h"
#include "core/object_pool.h"
#include "core/object_pool_manager.h"
#include "core/object_pooler.h"
#include "core/velmora_pool.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/follow_camera.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/services/random.h"
#include "engine/timeline/playable_director.h"
#include "level/hair_collectible.h"
#include "level/hat_collectible.h"
#include "support/sound_player_setup.h"

namespace hair_test {

namespace {

// Shared by all tests in the process, keyed by pool index. The HairLevel constructor empties it,
// otherwise effects of an earlier test would be counted in the next.
std::map<std::int32_t, std::vector<engine::Ref<engine::SceneObject>>> g_spawned;

// On every effect template: notes each instance the pools hand out.
class EffectProbe : public engine::Behaviour {
    ENGINE_COMPONENT(EffectProbe, engine::Behaviour)
public:
    // Set on each template to the index of its pooler; -1 marks a probe that was given none.
    std::int32_t pool = -1;
    // Appends without looking for duplicates, so an instance that is activated twice is listed
    // twice.
    void OnActivate() override { g_spawned[pool].emplace_back(&sceneObject()); }
};

// Counts fixed steps so that a test can wait for the next trigger pass.
struct FixedStepCounter final : engine::WorldSystem {
    int steps = 0;
    void OnFixedStep(engine::World&) override { ++steps; }
};

}  // namespace

ENGINE_DEFINE_COMPONENT(EffectProbe, "HairTest.EffectProbe")
void EffectProbe::Reflect(engine::TypeBuilder<EffectProbe>& type) { type.fields.add("pool", &EffectProbe::pool); }

std::vector<engine::Ref<engine::SceneObject>>& SpawnedEffects(std::int32_t p_poolIndex) {
    // Asking for an index with no effects yet creates and returns an empty list, so callers need
    // no check. The reference is to the live list, which grows as more effects appear.
    return g_spawned[p_poolIndex];
}

// ---- EditorFields -------------------------------------------------------------------------

nlohmann::json EditorFields::Ref(engine::Object* p_object) {
    // The id is the position in the list, so the first object becomes "obj:0". The pointer is not
    // owned: the object must still exist when the id is resolved.
    m_objects.push_back(p_object);
    return "obj:" + std::to_string(m_objects.size() - 1);
}

nlohmann::json EditorFields::Asset(std::shared_ptr<engine::Asset> p_asset) {
    // Holding a share keeps the asset alive as long as this EditorFields, even if the caller drops
    // its own.
    m_assets.push_back(std::move(p_asset));
    return "asset:" + std::to_string(m_assets.size() - 1);
}

engine::Object* EditorFields::ResolveReference(const nlohmann::json& p_value) {
    const std::string id = p_value.get<std::string>();
    // Skips the four characters of "obj:", so "obj:12" gives index 12. An index that was not
    // handed out makes at() throw instead of yielding a wrong object.
    return m_objects.at(std::stoul(id.substr(4)));
}

std::shared_ptr<engine::Asset> EditorFields::LoadAsset(const std::string& p_path) {
    return m_assets.at(std::stoul(p_path.substr(6)));
}

void EditorFields::Set(engine::Component& p_component, std::string_view p_field, const nlohmann::json& p_value) {
    // Searches from the component's own class up through its bases, so a field registered by the
    // derived class wins over one of the same name further up.
    for (const engine::TypeInfo* t = &p_component.GetType(); t; t = t->base) {
        for (const engine::FieldInfo& f : t->fields) {
            if (f.name != p_field) continue;
            // self() gives the object as the class that registered the field sees it. Passing this
            // object as the load context means ids in p_value must come from the same
            // EditorFields; another one's ids would name different entries.
            f.access->Load(t->self(&p_component), p_value, *this);
            return;
        }
    }
    // Marks the test failed but lets it run on, with the field left as it was.
    ADD_FAILURE() << p_component.GetType().name << " registers no field " << p_field;
}

// ---- The level ----------------------------------------------------------------------------

HairLevel::HairLevel() {
    // A fixed seed makes every test draw the same random sequence.
    engine::Random::InitState(77);
    g_spawned.clear();
    world.CreateScene("Game_Scene");

    settings = world.CreateObject("Settings").AddComponent<GameSettings>();
    // With a single entry, a pick from the palette has only one possible outcome.
    settings->HairColors = {HairColor{engine::Color::red(), engine::Color::black()}};

    // Pools: one effect template per pool index.
    world.CreateObject("Recycler").AddComponent<Tobrisk::ObjectPooling::ObjectPool>();
    auto* pools = world.CreateObject("Pools").AddComponent<Tobrisk::ObjectPooling::ObjectPoolManager>();
    // Inclusive, because the bound is an enumerator and not a count. Poolers are appended in index
    // order, so entry i serves pool i; an enumerator placed after this one would get no pooler
    // here.
    for (std::int32_t i = 0; i <= static_cast<std::int32_t>(VelmoraPool::PoolType::FX_WhipAffirm); ++i) {
        engine::SceneObject& effect = world.CreateTemplate("Effect " + std::to_string(i));
        effect.AddComponent<EffectProbe>()->pool = i;
        auto* pooler =
            world.CreateObject("Pooler " + std::to_string(i)).AddComponent<Tobrisk::ObjectPooling::ObjectPooler>();
        pooler->objectToPool.emplace_back(&effect);
        pools->objectPoolers.emplace_back(pooler);
    }

    // Sounds: one clip per kind, named after it, and the five channels.
    test_support::SoundPlayerSetup sound;
    sound.objectName = "SFX";
    sound.clipLength = 0.5f;
    test_support::AddSoundPlayer(world, sound);

    // The end of the run: six multiplier men ahead, seven end scenes.
    engine::SceneObject& director = world.CreateObject("EndScene");
    director.SetActive(false);
    director.AddComponent<engine::PlayableDirector>();
    endScene = director.AddComponent<EndSceneDirectorController>();
    nlohmann::json men = nlohmann::json::array();
    nlohmann::json scenes = nlohmann::json::array();
    for (int i = 0; i < 6; ++i) {
        multiplierMen.push_back(&world.CreateObject("Multiplier " + std::to_string(i)));
        // Each man differs in both x and z, from (-2.5, 0, 100) to (2.5, 0, 125), so a position
        // alone tells which one was used.
        multiplierMen.back()->transform().SetPosition({static_cast<float>(i) - 2.5f, 0.0f, 100.0f + 5.0f * i});
        men.push_back(editor.Ref(multiplierMen.back()));
    }
    for (int i = 0; i < 7; ++i) {
        // The test keeps its own share of each scene, so PlayingEndScene() can be compared with
        // these by address.
        endScenes.push_back(std::make_shared<engine::TimelineAsset>("End " + std::to_string(i), 30.0f));
        scenes.push_back(editor.Asset(endScenes.back()));
    }
    editor.Set(*endScene, "m_multiplierTransform", men);
    editor.Set(*endScene, "m_playableAssets", scenes);
    director.SetActive(true);

    // The follow camera, easing is the hair control's business.
    engine::SceneObject& vcam = world.CreateObject("CM vcam");
    auto* follow = vcam.AddComponent<engine::FollowCamera>();
    camOffset = vcam.AddComponent<engine::FollowOffset>();
    camOffset->SetFollowOffset({0.0f, 4.5f, -7.0f});

    // The player, built inactive and switched on whole, as a scene load does.
    player = &world.CreateObject("Player");
    player->SetActive(false);
    player->SetTag("Player");
    follow->follow = &player->transform();
    auto* body = player->AddComponent<engine::BoxCollider>();
    body->SetIsTrigger(true);
    body->SetCenter({0.0f, 1.0f, 0.0f});
    body->SetSize({1.0f, 2.0f, 1.0f});
    player->AddComponent<engine::Rigidbody>();
    collecting = player->AddComponent<PlayerCollecting>();
    manager = player->AddComponent<PlayerManager>();

    hairObject = &world.CreateObject("Hair", &player->transform());
    hairObject->transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
    hair = hairObject->AddComponent<PlayerHairControl>();

    engine::SceneObject& mesh = world.CreateObject("HairMesh", &hairObject->transform());
    meshHair = mesh.AddComponent<engine::MeshRenderer>();
    meshSharedMat = std::make_shared<engine::Material>("Hair/Mesh", "HairMeshShared");
    meshHair->SetSharedMaterial(meshSharedMat);

    // The cut trigger lies along the hair behind the head and reaches 2 units ahead of it.
    engine::SceneObject& cutObject = world.CreateObject("HairCut", &hairObject->transform());
    cutBox = cutObject.AddComponent<engine::BoxCollider>();
    cutBox->SetIsTrigger(true);
    // Along z this spans -4 - 6 = -10 to -4 + 6 = 2, and one unit to each side and up and down.
    cutBox->SetCenter({0.0f, 0.0f, -4.0f});
    cutBox->SetSize({2.0f, 2.0f, 12.0f});
    cut = cutObject.AddComponent<PlayerHairCutCollider>();

    hairMat = std::make_shared<engine::Material>("Hair/Strands", "HairStrands");
    editor.Set(*hair, "m_hairMat", editor.Asset(hairMat));
    editor.Set(*hair, "m_meshHairRenderer", editor.Ref(meshHair));
    editor.Set(*hair, "m_mainVCam", editor.Ref(follow));
    editor.Set(*hair, "m_cutCollider", editor.Ref(cut));
    editor.Set(*hair, "m_initHairColor", EditorFields::Hair(kInitColor));

    // Subscribed before the player is switched on, so reach points announced during its start are
    // recorded too; tests that count announcements clear the list first.
    PlayerHairControl::OnHairLengthUpdate.Subscribe(this, &HairLevel::OnReach);
    player->SetActive(true);
}

// The event is static and outlives the fixture; left subscribed, it would call into a destroyed
// object in a later test. This runs before the members go, so nothing is recorded while the world
// is torn down.
HairLevel::~HairLevel() { PlayerHairControl::OnHairLengthUpdate.Unsubscribe(this, &HairLevel::OnReach); }

void HairLevel::OnReach(void* p_self, engine::Vector3 p_point) {
    auto* self = static_cast<HairLevel*>(p_self);
    // Everything is copied during the callback, so a test can later check what had already
    // happened at that moment, such as a cut sound played before the update.
    self->reach.push_back({p_point, self->HairPos(), self->SoundsPlayed("HairCut"), self->Base(*self->hairMat)});
}

void HairLevel::FixedSteps(int p_count) {
    auto& counter = world.GetSystem<FixedStepCounter>();
    // Relative to the current count, so calls can follow one another. A frame need not contain a
    // fixed step, hence the loop on the counter and not on a number of frames.
    const int target = counter.steps + p_count;
    while (counter.steps < target) world.Step(kDt);
}

void HairLevel::Frames(int p_count) {
    for (int i = 0; i < p_count; ++i) world.Step(kDt);
}

engine::SceneObject& HairLevel::Thing(const std::string& p_name, const std::string& p_tag, engine::Vector3 p_position,
                                      engine::Vector3 p_size) {
    engine::SceneObject& o = world.CreateObject(p_name);
    o.SetTag(p_tag);
    o.transform().SetPosition(p_position);
    // The collider comes last, so it first exists with the tag and position already set.
    o.AddComponent<engine::BoxCollider>()->SetSize(p_size);
    return o;
}

engine::SceneObject& HairLevel::HairPickup(engine::Vector3 p_position, const HairColor& p_color) {
    engine::SceneObject& o = Thing("Hair Pickup", "Untagged", p_position);
    // Inactive until both colour fields are set, so the pickup does not start up with its
    // defaults.
    o.SetActive(false);
    o.AddComponent<engine::MeshRenderer>();
    auto* pickup = o.AddComponent<HairCollectible>();
    editor.Set(*pickup, "m_randomizeHairColor", false);
    editor.Set(*pickup, "m_hairColor", EditorFields::Hair(p_color));
    o.SetActive(true);
    return o;
}

engine::SceneObject& HairLevel::HatPickup(engine::Vector3 p_position, std::int32_t p_index) {
    engine::SceneObject& o = Thing("Hat Pickup", "Untagged", p_position);
    o.AddComponent<HatCollectible>()->Index = p_index;
    return o;
}

// Sets an absolute position with x and y at 0, which puts the hair at (0, 1.5, p_z). No step runs
// here: contacts at the new place are found by a later fixed step.
void HairLevel::MovePlayerTo(float p_z) { player->transform().SetPosition({0.0f, 0.0f, p_z}); }

void HairLevel::Extend(int p_steps) {
    for (int i = 0; i < p_steps; ++i) hair->ExtendHair();
}

int HairLevel::SoundsPlayed(std::string_view p_clip) const {
    int n = 0;
    // Counts over the whole life of the fixture, so a second cut in one test reads 2, not 1.
    for (const engine::AudioCall& c : audio.calls())
        if (c.kind == "oneshot" && c.clip == p_clip) ++n;
    return n;
}

engine::Vector3 HairLevel::HairPos() const { return hairObject->transform().position(); }

const engine::TimelineAsset* HairLevel::PlayingEndScene() const {
    engine::PlayableDirector* d = endScene->director();
    // A scene that is assigned but not playing counts as none.
    if (!d || d->state() != engine::PlayState::Playing) return nullptr;
    return d->playableAsset().get();
}

void ExpectNear(engine::Vector3 p_got, engine::Vector3 p_want, float p_tolerance) {
    // The tolerance holds for each axis, not for the distance: with 0.3, points up to about 0.52
    // apart can pass.
    EXPECT_NEAR(p_got.x, p_want.x, p_tolerance);
    EXPECT_NEAR(p_got.y, p_want.y, p_tolerance);
    EXPECT_NEAR(p_got.z, p_want.z, p_tolerance);
}

}  // namespace hair_test
