#include "app/ghost_run.h"

#include "engine/render/mesh_renderer.h"
#include "engine/render/rope_strand.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"

namespace app {
namespace {

template <class T>
void CollectUnder(engine::SceneObject& p_object, std::vector<engine::Ref<T>>& r_out) {
    for (engine::Component* c : p_object.components())
        if (auto* typed = engine::ComponentCast<T>(c)) r_out.emplace_back(typed);
    for (engine::Transform* child : p_object.transform().children()) CollectUnder(child->sceneObject(), r_out);
}

}  // namespace

GhostRun::GhostRun(std::shared_ptr<const RunRecording> p_run) : m_run(std::move(p_run)) {
    engine::SimulationContext::Scope in(m_context);
    for (const auto& [key, value] : m_run->settings) m_context.store().SetInt(key, value);
    m_world = std::make_unique<engine::World>();
    RegisterContentScenes(*m_world, {.onLevelLoaded = [this](const GameLevel& p_level) {
        m_level = p_level;
        m_levelBuilt = true;
    }});
    // As a play begins: the start screen, one frame that takes no time; then the clock and the
    // generator as they stood when the run's level was asked for, and the level's load.
    m_world->LoadSceneNow(kLaunchSceneName);
    m_world->Step(0.0f);
    m_world->SetClock(m_run->clock);
    engine::Random::SetState(m_run->random);
    m_world->LoadScene(kLevelSceneName);
}

GhostRun::~GhostRun() {
    engine::SimulationContext::Scope in(m_context);
    m_overlay = {};
    m_world.reset();  // its objects leave its own context's event lists
}

double GhostRun::seconds() const { return m_world->timeAsDouble() - m_run->clock.time; }

bool GhostRun::Follow(double p_playerSeconds) {
    if (over()) return false;
    const float dt = m_run->input.frameTimes[m_nextFrame];
    if (seconds() + 0.5 * dt > p_playerSeconds) return false;
    engine::SimulationContext::Scope in(m_context);
    Feed(dt);
    m_world->Step(dt);
    ++m_nextFrame;
    if (m_overlay.meshes.empty() && m_levelBuilt) CollectRunner();
    return true;
}

void GhostRun::Feed(float p_dt) {
    // As a replay feeds a script: every event due by the middle of the coming frame.
    const auto& events = m_run->input.events;
    const double now = m_world->timeAsDouble();
    auto& input = m_world->GetSystem<engine::EventSystem>();
    const engine::Vector2 origin = engine::Screen::playArea().position();  // play pixels to the screen's
    for (; m_nextEvent < events.size() && events[m_nextEvent].time <= now + p_dt * 0.5; ++m_nextEvent) {
        const InputEvent& e = events[m_nextEvent];
        // The finger arithmetic is the session's, so the positions come out to the same bits.
        switch (e.kind) {
            case InputEvent::Kind::Down:
                m_fingers[e.pointer] = e.value;
                m_down[e.pointer] = true;
                input.PointerDown(e.pointer, e.value + origin);
                break;
            case InputEvent::Kind::Drag: {
                if (!m_down[e.pointer]) break;
                const engine::Vector2 movement = (m_fingers[e.pointer] + e.value) - m_fingers[e.pointer];
                if (movement.x == 0 && movement.y == 0) break;
                m_fingers[e.pointer] += movement;
                input.PointerMove(e.pointer, m_fingers[e.pointer] + origin);
                break;
            }
            case InputEvent::Kind::Up:
                if (!m_down[e.pointer]) break;
                m_down[e.pointer] = false;
                input.PointerUp(e.pointer, m_fingers[e.pointer] + origin);
                break;
            case InputEvent::Kind::Cancel:
                if (!m_down[e.pointer]) break;
                m_down[e.pointer] = false;
                input.PointerCancel(e.pointer, m_fingers[e.pointer] + origin);
                break;
            case InputEvent::Kind::Press:
                if (engine::Button* button = FindActiveButton(*m_world, e.button)) button->Press();
                break;
            case InputEvent::Kind::Quit: break;  // refused when the recording is read
        }
    }
}

void GhostRun::CollectRunner() {
    if (!m_level.player) return;
    CollectUnder(*m_level.player, m_overlay.meshes);
    CollectUnder(*m_level.player, m_overlay.strands);
}

engine::Vector3 GhostRun::runnerPosition() const {
    return m_level.player ? m_level.player->transform().position() : engine::Vector3();
}

float GhostRun::hairLength() const { return m_level.hair ? m_level.hair->normalizedLength() : 0.0f; }

}  // namespace app
