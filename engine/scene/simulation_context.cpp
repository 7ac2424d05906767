/*
 * Trades the game's process-wide state for the state a context holds, and back. Enter and Leave
 * run the same Exchange, because swapping twice restores both sides: outside, the members hold the
 * context's state; inside, they hold the process's. m_entered makes a repeated Enter or Leave do
 * nothing, since a stray swap would put each state on the wrong side.
 */
#include "engine/scene/simulation_context.h"

#include <utility>

#include "engine/audio/null_audio_device.h"
#include "engine/events/static_event.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/services/publisher_sdk.h"
#include "engine/services/trace_switch.h"

namespace engine {

SimulationContext::SimulationContext() : m_storeSlot(&m_store) {
    // Seeding is borrowed only to capture the state for seed 0; the process's own sequence then
    // goes on undisturbed.
    const RandomState process = Random::GetState();
    Random::InitState(0);
    m_random = Random::GetState();
    Random::SetState(process);
    auto silent = std::make_unique<NullAudioDevice>();
    silent->SetRecording(false);
    m_audio = std::move(silent);
    m_audioSlot = m_audio.get();
}

SimulationContext::~SimulationContext() {
    if (m_entered) Leave();
    // After Leave the slots hold the context's own handlers again, so the game's are not released.
    for (std::size_t i = 0; i < m_handlers.size(); ++i) {
        const detail::StaticEventEntry& entry = detail::StaticEventAt(i);
        if (m_handlers[i] && entry.release) entry.release(m_handlers[i]);
    }
}

void SimulationContext::Enter() {
    if (m_entered) return;
    Exchange();
    m_entered = true;
}

void SimulationContext::Leave() {
    if (!m_entered) return;
    Exchange();
    m_entered = false;
}

void SimulationContext::Exchange() {
    // The switches first, so that making the world current stamps no trace clock of ours.
    g_traceOn = std::exchange(m_trace, g_traceOn);
    m_logMuted = Log::SetMuted(m_logMuted);
    const RandomState other = Random::GetState();
    Random::SetState(m_random);
    m_random = other;
    m_storeSlot = SettingsStore::SetCurrent(m_storeSlot);
    m_sdk = PublisherSdk::SetCurrent(m_sdk);
    m_audioSlot = AudioDevice::ExchangeCurrent(m_audioSlot);
    // Events registered since the last swap get a null slot.
    m_handlers.resize(detail::StaticEventCount(), nullptr);
    for (std::size_t i = 0; i < m_handlers.size(); ++i) {
        const detail::StaticEventEntry& entry = detail::StaticEventAt(i);
        if (entry.event) m_handlers[i] = entry.exchange(entry.event, m_handlers[i]);
    }
    m_world = World::SetCurrent(m_world);
}

}  // namespace engine
