/*
 * Maps handles to live objects through a growing slot table and a list of freed indices.
 * Constructing an Object takes a slot and destroying it gives the slot back under a new
 * generation.
 */
#include "engine/scene/object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);  // slot 0 stays unused
    return slots;
}
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
std::size_t g_live = 0;
std::int32_t g_nextInstanceId = 1;

}  // namespace

namespace detail {

// If slot 5 is released at generation 1 and reused at 2, a handle (5, 1) gets null while (5, 2)
// gets the new object.
Object* HandleTable::Get(std::uint32_t index, std::uint32_t generation) noexcept {
    auto& slots = Slots();
    if (index >= slots.size()) return nullptr;
    const Slot& slot = slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

void HandleTable::Acquire(Object* object, std::uint32_t& index, std::uint32_t& generation) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    generation = slots[index].generation;
    ++g_live;
}

// Call once per Acquire; a second call would list the index as free twice and let two objects
// share one slot.
void HandleTable::Release(std::uint32_t index) noexcept {
    auto& slots = Slots();
    Slot& slot = slots[index];
    slot.object = nullptr;
    // Generation 0 is the "never set" value of Ref, so skip it on wrap-around.
    if (++slot.generation == 0) slot.generation = 1;
    FreeSlots().push_back(index);
    --g_live;
}

std::size_t HandleTable::LiveCount() noexcept { return g_live; }

}  // namespace detail

Object::Object() : m_instanceId(g_nextInstanceId++) {
    detail::HandleTable::Acquire(this, m_handleIndex, m_handleGeneration);
}

// Runs after the derived destructors, so handles still resolve to the object while those execute.
Object::~Object() { detail::HandleTable::Release(m_handleIndex); }

}  // namespace engine
