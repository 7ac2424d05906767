/*
 * Maps finger identifiers to small pointer numbers with two parallel arrays: an entry of m_fingers
 * counts only while the same index of m_used is set, so freeing a slot just clears its flag.
 */
#include "platform/touch/pointer_slots.h"

namespace platform {

int PointerSlots::Begin(std::int64_t p_finger) {
    // Searching first keeps a repeated Begin from giving one finger two slots.
    if (const int held = Find(p_finger); held >= 0) return held;
    for (int i = 0; i < kPointers; ++i) {
        if (!m_used[i]) {
            m_used[i] = true;
            m_fingers[i] = p_finger;
            return i;
        }
    }
    return -1;
}

int PointerSlots::Find(std::int64_t p_finger) const {
    for (int i = 0; i < kPointers; ++i)
        if (m_used[i] && m_fingers[i] == p_finger) return i;
    return -1;
}

int PointerSlots::End(std::int64_t p_finger) {
    const int pointer = Find(p_finger);
    if (pointer >= 0) m_used[pointer] = false;
    return pointer;
}

int PointerSlots::downCount() const {
    int n = 0;
    for (const bool used : m_used) n += used ? 1 : 0;
    return n;
}

}  // namespace platform
