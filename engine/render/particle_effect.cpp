/*
 * Runs a particle emitter over a fixed buffer whose first m_alive entries are the living
 * particles. Play sizes the buffer, seeds the generator and fires the opening burst; each update
 * then ages and moves the living particles before emitting new ones. Once nothing is playing or
 * alive, the update asks the world to rest the component, and the next Play rouses it.
 */
#include "engine/render/particle_effect.h"

#include <limits>

#include "engine/math/mathf.h"
#include "engine/render/render_system.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/services/random.h"

namespace engine {

namespace {
constexpr Vector3 kGravity{0.0f, -9.81f, 0.0f};
}

ENGINE_DEFINE_COMPONENT(ParticleEffect, "engine.ParticleEffect")
void ParticleEffect::Reflect(TypeBuilder<ParticleEffect>& type) {
    type.fields.add("startColor", &ParticleEffect::startColor);
    type.fields.add("startLifetime", &ParticleEffect::startLifetime);
    type.fields.add("startSpeed", &ParticleEffect::startSpeed);
    type.fields.add("startSize", &ParticleEffect::startSize);
    type.fields.add("emissionRate", &ParticleEffect::emissionRate);
    type.fields.add("burstCount", &ParticleEffect::burstCount);
    type.fields.add("duration", &ParticleEffect::duration);
    type.fields.add("looping", &ParticleEffect::looping);
    type.fields.add("gravityModifier", &ParticleEffect::gravityModifier);
    type.fields.add("maxParticles", &ParticleEffect::maxParticles);
    type.fields.add("playOnAwake", &ParticleEffect::playOnAwake);
    type.fields.add("squares", &ParticleEffect::squares);
    type.methods.add("Play", &ParticleEffect::Play);
    type.methods.add("Stop", &ParticleEffect::Stop);
}

void ParticleEffect::Play() {
    if (m_playing) return;
    if (m_resting) {
        world().Rouse(*this);  // simulated again from its own place in this frame's updates
        m_resting = false;
    }
    // A negative maxParticles gives an empty buffer, and Emit then adds nothing.
    const auto capacity = static_cast<std::size_t>(Mathf::Max(maxParticles, 0));
    if (m_particles.size() != capacity) {
        m_particles.resize(capacity);
        // Particles left from an earlier play are kept, except those cut off by a smaller buffer.
        m_alive = Mathf::Min(m_alive, static_cast<int>(capacity));
    }
    // The range starts at 1 because the xorshift in NextUnit would return zero forever from a zero
    // state.
    m_rng = static_cast<std::uint32_t>(Random::Range(1, std::numeric_limits<int>::max()));
    m_playing = true;
    m_emitting = true;
    m_cycleTime = 0.0f;
    m_emitDebt = 0.0f;
    Emit(burstCount);
}

void ParticleEffect::Stop() {
    m_playing = false;
    m_emitting = false;
}

void ParticleEffect::Clear() { m_alive = 0; }

// One xorshift step. The top 24 bits are scaled by 1 / 2^24, which a float holds exactly, so the
// largest result is 16777215 / 16777216 and never rounds up to 1.
float ParticleEffect::NextUnit() {
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    return static_cast<float>(m_rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleEffect::Emit(int p_count) {
    const Vector3 origin = transform().position();
    const int capacity = static_cast<int>(m_particles.size());
    for (int i = 0; i < p_count && m_alive < capacity; ++i) {
        // Uniform direction on the unit sphere.
        const float z = NextUnit() * 2.0f - 1.0f;
        // An evenly spread z with an even angle covers the sphere evenly. For example, a draw of
        // 0.75 gives z = 0.5 and a circle of radius sqrt(0.75), about 0.866.
        const float angle = NextUnit() * 2.0f * Mathf::PI;
        const float r = Mathf::Sqrt(Mathf::Max(0.0f, 1.0f - z * z));
        const Vector3 dir(r * Mathf::Cos(angle), r * Mathf::Sin(angle), z);
        Particle& p = m_particles[static_cast<std::size_t>(m_alive++)];
        p.position = origin;
        p.velocity = dir * startSpeed;
        p.color = startColor;
        p.size = startSize;
        p.age = 0.0f;
        p.lifetime = startLifetime;
    }
}

void ParticleEffect::Simulate(float p_dt) {
    // Written as a negated test so that a NaN step is turned away along with zero and negative
    // ones.
    if (!(p_dt > 0.0f)) return;
    // Age and move; a dead particle takes the last living one's place.
    const Vector3 accel = kGravity * gravityModifier;
    for (int i = 0; i < m_alive;) {
        Particle& p = m_particles[static_cast<std::size_t>(i)];
        p.age += p_dt;
        if (p.age >= p.lifetime) {
            // The index stays put, so the particle moved into this place is aged in the same step
            // too.
            p = m_particles[static_cast<std::size_t>(--m_alive)];
            continue;
        }
        p.velocity += accel * p_dt;
        p.position += p.velocity * p_dt;
        ++i;
    }

    // Emission comes after the ageing loop, so new particles are first moved and aged in the next
    // step.
    if (m_emitting) {
        const float cycle = Mathf::Max(duration, 0.0f);
        float step = p_dt;
        while (step > 0.0f && m_emitting) {
            const float left = cycle - m_cycleTime;
            const float part = Mathf::Min(step, Mathf::Max(left, 0.0f));
            // The fraction is carried over: at 10 particles per second a 0.25 s step owes 2.5, so
            // 2 are emitted and 0.5 waits for the next step.
            m_emitDebt += Mathf::Max(emissionRate, 0.0f) * part;
            const int due = Mathf::FloorToInt(m_emitDebt);
            m_emitDebt -= static_cast<float>(due);
            Emit(due);
            m_cycleTime += part;
            // A long step is split at the cycle's end. With a duration of 1, 0.9 already elapsed
            // and a step of 0.3, 0.1 finishes the cycle; when looping, the other 0.2 runs in the
            // next one after its burst.
            step -= part;
            if (m_cycleTime >= cycle) {
                // A cycle of zero length must end even when looping: it uses up none of the step,
                // so the loop would never finish.
                if (!looping || cycle <= 0.0f) {
                    m_emitting = false;
                } else {
                    m_cycleTime = 0.0f;
                    Emit(burstCount);
                }
            }
        }
    }
    // A finished cycle plays on until its last particle is gone.
    if (m_playing && !m_emitting && m_alive == 0) m_playing = false;
}

void ParticleEffect::OnActivate() {
    world().GetSystem<RenderSystem>().Add(*this);
    if (playOnAwake) Play();
}

void ParticleEffect::OnDeactivate() {
    m_resting = false;  // deactivation ends the rest
    world().GetSystem<RenderSystem>().Remove(*this);
    Stop();
    Clear();
}

void ParticleEffect::OnUpdate() {
    Simulate(world().deltaTime());
    // Neither playing nor showing a particle, a step changes nothing until the next Play.
    if (!m_playing && m_alive == 0 && isActiveAndEnabled()) {
        world().Rest(*this);
        m_resting = true;
    }
}

}  // namespace engine
