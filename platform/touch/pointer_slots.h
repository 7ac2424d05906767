#pragma once
// PointerSlots: the game's pointers are small numbers (0 up to kPointers - 1); touch screens
// name their fingers with arbitrary identifiers. Each finger that goes down gets the lowest free
// pointer until it lifts, so a finger keeps one pointer for its whole touch and two fingers never
// share one. Fingers beyond kPointers are not tracked.
#include <array>
#include <cstdint>

namespace platform {

class PointerSlots {
public:
    static constexpr int kPointers = 10;

    // The pointer for a finger going down; -1 when every pointer is in use. A finger that is
    // already down keeps its pointer (the platform missed its end): check Find first if that
    // matters.
    int Begin(std::int64_t p_finger);
    // The finger's pointer, or -1 when it is not down.
    int Find(std::int64_t p_finger) const;
    // Frees the finger's pointer and returns it; -1 when it was not down.
    int End(std::int64_t p_finger);

    int downCount() const;

private:
    std::array<std::int64_t, kPointers> m_fingers{};
    std::array<bool, kPointers> m_used{};
};

}  // namespace platform
