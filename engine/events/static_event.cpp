/*
 * Keeps the process-wide table of static events, which they enter on construction and leave on
 * destruction. Entries are blanked in place, so the other indices stay valid.
 */
#include "engine/events/static_event.h"

#include <vector>

namespace engine::detail {
namespace {

std::vector<StaticEventEntry>& Entries() {
    // Built on first use, so static events in other source files can register during start-up
    // whatever the initialization order.
    static std::vector<StaticEventEntry> entries;
    return entries;
}

}  // namespace

std::size_t RegisterStaticEvent(const StaticEventEntry& p_entry) {
    Entries().push_back(p_entry);
    return Entries().size() - 1;
}

void UnregisterStaticEvent(std::size_t p_index) {
    if (p_index < Entries().size()) Entries()[p_index] = {};
}

std::size_t StaticEventCount() { return Entries().size(); }

// The index is not checked, and a later registration may move the entries, so do not hold on to
// the reference.
const StaticEventEntry& StaticEventAt(std::size_t p_index) { return Entries()[p_index]; }

}  // namespace engine::detail
