#include "engine/services/random.h"

#include <algorithm>

#include "engine/services/log.h"

namespace engine {

namespace {

constexpr std::uint64_t SplitMix64(std::uint64_t& p_x) {
    std::uint64_t z = (p_x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr RandomState Seeded(std::uint64_t p_seed) {
    RandomState state;
    const std::uint64_t a = SplitMix64(p_seed);
    const std::uint64_t b = SplitMix64(p_seed);
    state.s = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
               static_cast<std::uint32_t>(b >> 32)};
    if (state == RandomState{}) {
        state.s[0] = 1;
    }
    return state;
}

// Constant-initialised, so draws made during static start-up already see seed 0.
constinit RandomState g_state = Seeded(0);

constexpr std::uint32_t Rotl(std::uint32_t p_x, int p_k) { return (p_x << p_k) | (p_x >> (32 - p_k)); }

std::uint32_t Next() {
    std::array<std::uint32_t, 4>& s = g_state.s;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

// Top 24 bits as a float in [-1, 1): exact, no rounding.
float SignedUnit() {
    const auto bits = static_cast<std::int32_t>(Next() >> 8) - (1 << 23);
    return static_cast<float>(bits) / static_cast<float>(1 << 23);
}

}  // namespace

void Random::InitState(std::uint64_t p_seed) { g_state = Seeded(p_seed); }

RandomState Random::GetState() { return g_state; }

void Random::SetState(const RandomState& p_state) {
    if (p_state == RandomState{}) {
        Log::Warning("Random::SetState: an all-zero state is not valid; the state is unchanged");
        return;
    }
    g_state = p_state;
}

int Random::Range(int p_minInclusive, int p_maxExclusive) {
    if (p_maxExclusive <= p_minInclusive) {
        return p_minInclusive;
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(p_maxExclusive) - p_minInclusive);
    // Lemire's multiply-and-reject: the high word is uniform in [0, span) once the low word
    // clears the threshold.
    std::uint64_t m = static_cast<std::uint64_t>(Next()) * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(Next()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(p_minInclusive) + static_cast<std::int64_t>(m >> 32));
}

float Random::Range(float p_minInclusive, float p_maxInclusive) {
    const double t = value();
    // Separate statements so no compiler fuses them into an FMA, which would change results
    // between platforms.
    const double span = static_cast<double>(p_maxInclusive) - p_minInclusive;
    const double offset = span * t;
    const auto result = static_cast<float>(p_minInclusive + offset);
    return std::clamp(result, std::min(p_minInclusive, p_maxInclusive), std::max(p_minInclusive, p_maxInclusive));
}

float Random::value() { return static_cast<float>(Next() >> 8) / 16777215.0f; }

Vector2 Random::insideUnitCircle() {
    // Rejection from the square, not an angle and radius: sin/cos differ between math libraries.
    for (;;) {
        const float x = SignedUnit();
        const float y = SignedUnit();
        const float xx = x * x;
        const float yy = y * y;
        if (xx + yy <= 1.0f) {
            return {x, y};
        }
    }
}

}  // namespace engine
