#pragma once
// SimulationContext: the process-wide state of a second simulation running beside the game in
// one process (a replay's world stepped with the player's frames). The engine keeps some state
// process-wide: the current world, the random generator, the settings store, the publisher SDK,
// the sound device, the trace and log switches and the handlers of every static event. A
// context holds its own copy of all of them; Enter swaps them in, Leave swaps the process's
// back, so the second simulation neither hears nor changes anything of the first: it draws from
// its own random sequence, keeps its settings in memory, reports to no SDK, plays on a silent
// device, traces and logs nothing. Singletons need no swap: each world keeps its own.
// Object handles (Ref) share one table; a handle never crosses from one world to the other.
//
//     engine::SimulationContext context;
//     { engine::SimulationContext::Scope in(context); world = std::make_unique<World>(); ... }
//     { engine::SimulationContext::Scope in(context); world->Step(dt); }
//     { engine::SimulationContext::Scope in(context); world.reset(); }  // before the context goes
//
// Main thread only; contexts do not nest.
#include <memory>
#include <vector>

#include "engine/services/random.h"
#include "engine/services/settings_store.h"

namespace engine {

class AudioDevice;
class PublisherSdk;
class World;

class SimulationContext {
public:
    // A context seeded with 0, an empty in-memory settings store, the null SDK and a silent
    // device that records nothing.
    SimulationContext();
    // Must not be entered; whatever world was made in it must be gone.
    ~SimulationContext();
    SimulationContext(const SimulationContext&) = delete;
    SimulationContext& operator=(const SimulationContext&) = delete;

    void Enter();
    void Leave();
    bool entered() const { return m_entered; }

    // The context's settings: set values before the simulation starts.
    MemorySettingsStore& store() { return m_store; }

    class Scope {
    public:
        explicit Scope(SimulationContext& p_context) : m_context(p_context) { m_context.Enter(); }
        ~Scope() { m_context.Leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SimulationContext& m_context;
    };

private:
    void Exchange();

    bool m_entered = false;
    World* m_world = nullptr;  // the world current in this context
    RandomState m_random;
    MemorySettingsStore m_store;
    SettingsStore* m_storeSlot;
    PublisherSdk* m_sdk = nullptr;
    std::unique_ptr<AudioDevice> m_audio;
    AudioDevice* m_audioSlot;
    bool m_trace = false;
    bool m_logMuted = true;
    std::vector<void*> m_handlers;  // per static event, by its index
};

}  // namespace engine
