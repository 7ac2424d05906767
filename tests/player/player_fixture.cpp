/*
 * Builds a small playable level for the player's tests and gives them the means to drive and
 * observe it. The constructor sets up services, settings, input surface, sound, pools and end
 * scene before it activates the player, then steps one frame and clears the logs. Tests queue
 * pointer events and step the world; the recorder notes which game events were raised and in which
 * frame, while the audio device keeps the sounds. Private component fields are filled by name
 * through FieldWriter, whose references must be named before they are used.
 */
#include "player_fixture.h"

#include "core/object_pool.h"
#include "core/object_pool_manager.h"
#include "core/object_pool_returner.h"
#include "core/object_pooler.h"
#include "core/velmora_pool.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/particle_effect.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/sound_player_setup.h"

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

ENGINE_DEFINE_COMPONENT(CountingBreakable, "CountingBreakable")
void CountingBreakable::Reflect(engine::TypeBuilder<CountingBreakable>&) {}

ENGINE_DEFINE_COMPONENT(FinishLineDriver, "FinishLineDriver")
void FinishLineDriver::Reflect(engine::TypeBuilder<FinishLineDriver>&) {}

void FinishLineDriver::OnUpdate() {
    if (!armed) return;
    // Disarming comes before the raise, so each arming gives one finish event, even if a handler
    // arms the driver again for a later update.
    armed = false;
    EndingAreaTrigger::OnPlayerEnter.Raise();
}

// ---- FieldWriter ----------------------------------------------------------------------------

void FieldWriter::Set(engine::Component& p_component, std::string_view p_field, const nlohmann::json& p_value) {
    // The search goes from the component's own type up through its bases, so inherited fields are
    // found too and the most derived match wins. The self call yields the pointer that the field's
    // owning type expects.
    for (const engine::TypeInfo* t = &p_component.GetType(); t; t = t->base)
        for (const engine::FieldInfo& f : t->fields)
            if (f.name == p_field) {
                f.access->Load(t->self(&p_component), p_value, *this);
                return;
            }
    // This marks the test as failed but lets it run on with the field unchanged.
    ADD_FAILURE() << p_component.GetType().name << " has no registered field " << p_field;
}

engine::Object* FieldWriter::ResolveReference(const nlohmann::json& p_value) {
    auto it = m_refs.find(p_value.get<std::string>());
    // Fail must not return, as the next line would dereference the end iterator; LoadAsset below
    // relies on the same.
    if (it == m_refs.end()) Fail("unknown reference " + p_value.dump());
    return it->second;
}

std::shared_ptr<engine::Asset> FieldWriter::LoadAsset(const std::string& p_path) { Fail("no assets here: " + p_path); }

// ---- EventRecorder --------------------------------------------------------------------------

EventRecorder::EventRecorder() {
    // Every subscription here needs its counterpart in the destructor, since the events are static
    // and would keep a pointer to a dead recorder.
    PlayerUIControl::OnInputDown.Subscribe<&EventRecorder::Down>(this);
    PlayerUIControl::OnMoveStart.Subscribe<&EventRecorder::MoveStart>(this);
    PlayerUIControl::OnInputHold.Subscribe<&EventRecorder::Hold>(this);
    PlayerUIControl::OnInputDrag.Subscribe<&EventRecorder::Drag>(this);
    PlayerUIControl::OnInputTap.Subscribe<&EventRecorder::Tap>(this);
    PlayerUIControl::OnMoveInputRelease.Subscribe<&EventRecorder::Release>(this);
    PlayerWhipControl::OnWhipStart.Subscribe<&EventRecorder::WhipStart>(this);
    PlayerWhipControl::OnWhipEnd.Subscribe<&EventRecorder::WhipEnd>(this);
    PlayerMovement::OnPlayerReachEndScenePosition.Subscribe<&EventRecorder::Reached>(this);
    PlayerUIControl::OnShowTutorial.Subscribe<&EventRecorder::ShowTutorial>(this);
}

EventRecorder::~EventRecorder() {
    PlayerUIControl::OnInputDown.Unsubscribe<&EventRecorder::Down>(this);
    PlayerUIControl::OnMoveStart.Unsubscribe<&EventRecorder::MoveStart>(this);
    PlayerUIControl::OnInputHold.Unsubscribe<&EventRecorder::Hold>(this);
    PlayerUIControl::OnInputDrag.Unsubscribe<&EventRecorder::Drag>(this);
    PlayerUIControl::OnInputTap.Unsubscribe<&EventRecorder::Tap>(this);
    PlayerUIControl::OnMoveInputRelease.Unsubscribe<&EventRecorder::Release>(this);
    PlayerWhipControl::OnWhipStart.Unsubscribe<&EventRecorder::WhipStart>(this);
    PlayerWhipControl::OnWhipEnd.Unsubscribe<&EventRecorder::WhipEnd>(this);
    PlayerMovement::OnPlayerReachEndScenePosition.Unsubscribe<&EventRecorder::Reached>(this);
    PlayerUIControl::OnShowTutorial.Unsubscribe<&EventRecorder::ShowTutorial>(this);
    // In PlayerTest the world is declared after the recorder and so destroyed first; the animation
    // can be gone by now, hence the check through the Ref.
    if (PlayerAnimation* a = m_animation.get()) a->OnWhipHit.Unsubscribe<&EventRecorder::WhipHit>(this);
}

void EventRecorder::WatchAnimation(PlayerAnimation& p_animation, const engine::NullAudioDevice& p_audio) {
    // Both objects are only referred to, not owned. WhipHit reads m_audio without a check, which
    // holds because it is subscribed only here, after the pointer is set.
    m_animation = &p_animation;
    m_audio = &p_audio;
    p_animation.OnWhipHit.Subscribe<&EventRecorder::WhipHit>(this);
}

// The name and the frame are pushed together, which keeps both lists the same length for
// FirstFrameOf. A current world must exist whenever an event is raised.
void EventRecorder::Add(const char* p_name) {
    seen.emplace_back(p_name);
    frames.push_back(engine::World::Current().frameCount());
}

// The destructor unsubscribes this handler a second time, so removing an absent handler has to be
// harmless.
void EventRecorder::StopWatchingDrags() { PlayerUIControl::OnInputDrag.Unsubscribe<&EventRecorder::Drag>(this); }

std::int64_t EventRecorder::FirstFrameOf(std::string_view p_name) const {
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (seen[i] == p_name) return frames[i];
    return -1;
}

// Only neighbouring repeats merge: hold, hold, drag, hold becomes hold, drag, hold.
std::vector<std::string> EventRecorder::Folded() const {
    std::vector<std::string> out;
    for (const std::string& s : seen)
        if (out.empty() || out.back() != s) out.push_back(s);
    return out;
}

void EventRecorder::WhipHit() {
    Add("OnWhipHit");
    // The count is taken afresh from the device's call list, so it reflects the latest hit and
    // covers the sounds since the list was last cleared.
    oneShotsAtWhipHit = 0;
    for (const engine::AudioCall& c : m_audio->calls())
        if (c.kind == "oneshot") ++oneShotsAtWhipHit;
}

std::size_t EventRecorder::Count(std::string_view p_name) const {
    std::size_t n = 0;
    for (const std::string& s : seen)
        if (s == p_name) ++n;
    return n;
}

// ---- PlayerTest -----------------------------------------------------------------------------

namespace {

// The whip can interrupt any state, and it returns to idle when its clip has played out; from
// there a moving flag that is still set leads back to the run. The end event must lie before the
// clip's end, as 0.9 does in a clip of 1.0 seconds.
std::shared_ptr<engine::AnimatorController> MakePlayerController(float p_swing, float p_hit, float p_end,
                                                                 float p_length) {
    auto idle = std::make_shared<engine::AnimationClip>("Idle", 1.0f, true);
    auto run = std::make_shared<engine::AnimationClip>("Run", 1.0f, true);
    auto whipClip = std::make_shared<engine::AnimationClip>("Whip", p_length);
    whipClip->AddEvent(p_swing, "OnWhipAnimSwing");
    whipClip->AddEvent(p_hit, "OnWhipAnimHit");
    whipClip->AddEvent(p_end, "OnWhipAnimEnd");
    auto cancel = std::make_shared<engine::AnimationClip>("WhipCancel", 0.2f);
    return engine::AnimatorController::Builder("Player")
        .AddBool("moving")
        .AddTrigger("whip")
        .AddTrigger("whipCancel")
        .AddTrigger("fall")
        .AddTrigger("hit")
        .AddState("Idle_Anim", idle)
        .AddState("Run", run)
        .AddState("Whip", whipClip)
        .AddState("WhipCancel", cancel)
        .AddAnyStateTransition("Whip")
        .WhenTrigger("whip")
        .AddAnyStateTransition("WhipCancel")
        .WhenTrigger("whipCancel")
        .AddTransition("Whip", "Idle_Anim")
        .ExitTime(1.0f)
        .AddTransition("WhipCancel", "Idle_Anim")
        .ExitTime(1.0f)
        .AddTransition("Idle_Anim", "Run")
        .When("moving", true)
        .AddTransition("Run", "Idle_Anim")
        .When("moving", false)
        .Build("player test controller");
}

}  // namespace

PlayerTest::PlayerTest() {
    engine::AudioDevice::SetCurrent(&audio);
    // A fixed seed makes random choices repeat from run to run.
    engine::Random::InitState(42);
    world.CreateScene("Game_Scene");
    events = &world.GetSystem<engine::EventSystem>();

    settings = world.CreateObject("GameSettings").AddComponent<GameSettings>();

    camera = &world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();

    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    inputSurface = &world.CreateObject("InputSurface", &canvas.transform());
    inputSurface->AddComponent<engine::Image>()->raycastTarget = true;
    inputSurface->AddComponent<PlayerUIControl>();
    auto* rect = inputSurface->GetComponent<engine::RectTransform>();
    // Anchors at opposite corners with no size delta stretch the surface over its whole parent, so
    // a press at kCentre lands on it.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});

    // The sound player: five channels in SFXChannel order, one clip per kind.
    sfx = &test_support::AddSoundPlayer(world);

    // The pools: one effect template per pool index, each returning itself after a second.
    world.CreateObject("ObjectPool").AddComponent<Tobrisk::ObjectPooling::ObjectPool>();
    SceneObject& pools = world.CreateObject("ObjectPoolManager");
    auto* manager = pools.AddComponent<Tobrisk::ObjectPooling::ObjectPoolManager>();
    const char* effects[] = {"UI_CoinMini", "FX_Sparkle",    "FX_WhipHit",
                             "FX_CoinExpl", "FX_HairAffirm", "FX_WhipAffirm"};
    // The loop index serves as both the position in the effects array and the pool type, and the
    // poolers are added in that same order. Reordering the names would make effects appear under
    // the wrong pool index.
    for (int i = 0; i < 6; ++i) {
        SceneObject& effect = world.CreateTemplate(effects[i]);
        effect.AddComponent<engine::ParticleEffect>();
        effect.AddComponent<ObjectPoolReturner>()->p_poolType = static_cast<VelmoraPool::PoolType>(i);
        auto* pooler = world.CreateObject(std::string("Pooler ") + effects[i], &pools.transform())
                           .AddComponent<Tobrisk::ObjectPooling::ObjectPooler>();
        pooler->objectToPool.emplace_back(&effect);
        manager->objectPoolers.emplace_back(pooler);
    }

    // The end of the level: the end spot the walk aims at, and a finish line.
    SceneObject& endScene = world.CreateObject("EndScene");
    auto* director = endScene.AddComponent<EndSceneDirectorController>();
    endSpot = &world.CreateObject("EndSpot", &endScene.transform());
    endSpot->transform().SetPosition({0, 2, 110});
    // The name has to be registered first, because Set resolves the reference at once.
    fields.Name("EndSpot", endSpot->transform());
    fields.Set(*director, "m_playerEndSceneSpotTransform", "EndSpot");
    finishLine = world.CreateObject("FinishLine").AddComponent<FinishLineDriver>();

    // The player, built inactive and activated whole, as a scene load does.
    player = &world.CreateObject("Player");
    // The fields set below have to be in place before the player's components wake up.
    player->SetActive(false);
    player->SetTag("Player");
    movement = player->AddComponent<PlayerMovement>();
    whip = player->AddComponent<PlayerWhipControl>();
    character = &world.CreateObject("Character", &player->transform());
    character->AddComponent<engine::Animator>()->controller =
        MakePlayerController(kSwingTime, kHitTime, kEndTime, kWhipLength);
    animation = character->AddComponent<PlayerAnimation>();
    hairTip = &world.CreateObject("HairTip", &player->transform());
    hairTip->transform().SetLocalPosition({0, 1, 2});
    fields.Name("HairTip", hairTip->transform());
    fields.Set(*whip, "m_hairTipEdgeTransform", "HairTip");
    // The field takes a bit mask, not a layer number: layer 9 becomes 1 shifted by 9, or 512.
    fields.Set(*whip, "m_hitBoxMask", 1u << kHitLayer);
    player->SetActive(true);
    rec.WatchAnimation(*animation, audio);

    Step();  // starts everything
    for (const engine::LogRecord& r : log.records())
        EXPECT_NE(r.level, engine::LogLevel::Error) << "set-up error: " << r.message;
    // Tests start with no sounds or log records from the set-up. The recorder is not cleared, so
    // events raised up to here stay in it.
    audio.Clear();
    log.Clear();
}

PlayerTest::~PlayerTest() = default;

void PlayerTest::Step(int p_frames) {
    for (int i = 0; i < p_frames; ++i) world.Step(kDt);
}

// Adding a half before the cast rounds to the nearest frame: 0.5 seconds gives 30, even if the
// division lands just under it.
void PlayerTest::RunFor(float p_seconds) { Step(static_cast<int>(p_seconds / kDt + 0.5f)); }

void PlayerTest::Press(Vector2 p_pos, int p_pointer) {
    // The event is only queued here; the frame stepped next handles it. MoveTo and Release work
    // the same way.
    events->PointerDown(p_pointer, p_pos);
    Step();
}

void PlayerTest::MoveTo(Vector2 p_pos, int p_pointer) {
    events->PointerMove(p_pointer, p_pos);
    Step();
}

void PlayerTest::Release(int p_pointer) {
    // The pointer goes up at kCentre, wherever an earlier MoveTo left it.
    events->PointerUp(p_pointer, kCentre);
    Step();
}

void PlayerTest::Tap() {
    Press();
    Release();
}

bool PlayerTest::StepUntil(const std::function<bool()>& p_done, int p_maxFrames) {
    for (int i = 0; i < p_maxFrames; ++i) {
        // The condition is tested before each step, so one that already holds costs no frame; the
        // last return covers the final step.
        if (p_done()) return true;
        Step();
    }
    return p_done();
}

void PlayerTest::RunUntilWhipEnds() {
    // Earlier whips may have ended already, so the wait is for the count to rise above its present
    // value. The limit of 120 frames is two seconds.
    const std::size_t ends = rec.Count("OnWhipEnd");
    EXPECT_TRUE(StepUntil([&] { return rec.Count("OnWhipEnd") > ends; }, 120)) << "the whip did not end";
}

std::int64_t PlayerTest::EnterFinish() {
    // The driver raises the event in its own update during this step, so handlers run in mid-frame
    // rather than between frames.
    finishLine->armed = true;
    Step();
    return world.frameCount();
}

SceneObject& PlayerTest::AddTarget(std::string p_name, Vector3 p_pos, float p_size, int p_layer) {
    SceneObject& target = world.CreateObject(std::move(p_name));
    target.SetLayer(p_layer);
    target.transform().SetPosition(p_pos);
    target.AddComponent<engine::BoxCollider>()->SetSize({p_size, p_size, p_size});
    return target;
}

std::vector<std::string> PlayerTest::OneShots() const {
    std::vector<std::string> out;
    // The order is that of the device's calls, counted from its last Clear.
    for (const engine::AudioCall& c : audio.calls())
        if (c.kind == "oneshot") out.push_back(c.source + ":" + c.clip);
    return out;
}

std::vector<SceneObject*> PlayerTest::ActiveObjectsNamed(std::string_view p_name) const {
    std::vector<SceneObject*> out;
    world.ForEachObject(
        [&](SceneObject& o) {
            // The match is exact, so pooled effects are found by their full template name, such as
            // FX_WhipHit.
            if (o.name() == p_name) out.push_back(&o);
        },
        false);
    return out;
}
