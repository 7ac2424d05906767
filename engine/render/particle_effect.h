#pragma once
// ParticleEffect: a small particle emitter for one-shot and looping visual effects. Particles
// leave the object's world position in random directions at startSpeed and live startLifetime
// seconds; each takes the start colour and size at the moment it is emitted, so a new start
// colour applies to particles emitted from then on. A burst of burstCount particles opens every
// emission cycle, then emissionRate particles per second follow for `duration` seconds (again and
// again when looping).
//
// The simulation advances once per frame by the frame's delta time. The particle buffer holds
// maxParticles and is sized when playing starts; emission beyond it is dropped, and nothing
// allocates while it plays. Directions come from the effect's own generator, seeded from the
// engine's Random once per Play, so replays are exact. An effect neither playing nor showing a
// particle rests (its update is skipped, see World::Rest) until it plays again.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"

namespace engine {

class ParticleEffect : public Behaviour {
    ENGINE_COMPONENT(ParticleEffect, Behaviour)

public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        Color color;
        float size = 0.0f;
        float age = 0.0f;
        float lifetime = 0.0f;
    };

    Color startColor = Color::white();
    float startLifetime = 1.0f;
    float startSpeed = 2.0f;
    float startSize = 0.2f;
    float emissionRate = 10.0f;  // particles per second
    int burstCount = 0;
    float duration = 1.0f;  // seconds of emission per cycle
    bool looping = false;
    float gravityModifier = 0.0f;  // times world gravity (0, -9.81, 0)
    int maxParticles = 100;
    bool playOnAwake = true;
    bool squares = false;  // drawn as tumbling square pieces (debris) rather than round discs

    // One constant start colour for the particles emitted from now on.
    void SetStartColor(Color p_color) { startColor = p_color; }

    // Starts emitting (a no-op while already playing).
    void Play();
    // Stops emitting; the particles already out live on until their lifetime ends.
    void Stop();
    // Removes every particle.
    void Clear();
    // From Play until Stop, or until the last particle of a finished non-looping cycle is gone.
    bool isPlaying() const { return m_playing; }
    bool isEmitting() const { return m_emitting; }

    int aliveCount() const { return m_alive; }
    // The living particles, for the renderer.
    std::span<const Particle> particles() const { return {m_particles.data(), static_cast<std::size_t>(m_alive)}; }

    // One step of the simulation (OnUpdate calls it with the frame's delta time).
    void Simulate(float p_dt);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;

private:
    void Emit(int p_count);
    float NextUnit();  // uniform in [0, 1)

    std::vector<Particle> m_particles;
    int m_alive = 0;
    bool m_playing = false;
    bool m_emitting = false;
    float m_cycleTime = 0.0f;
    float m_emitDebt = 0.0f;  // fractional particles owed by the rate
    std::uint32_t m_rng = 1;
    bool m_resting = false;
    friend class RenderSystem;
    std::int32_t m_renderSlot = -1;  // its place in the render system's list, -1 when not listed
};

}  // namespace engine
