/*
 * Stores each box in one of three lists and records its list and index in m_places, which every
 * move within a list must keep correct. New short boxes wait unsorted until Commit merges them,
 * while long ones stay apart for good unless their span shrinks.
 */
#include "engine/physics/sweep_axis.h"

#include <algorithm>

namespace engine {
namespace {
// Waiting boxes are scanned by every query; past this many they are merged into the sorted run.
constexpr std::size_t kMaxWaiting = 32;
}  // namespace

bool SweepAxis::IsLong(const Aabb& p_box) {
    // NaN or infinite boxes go here too: they would break the sorted order.
    const float span = p_box.max.z - p_box.min.z;
    // Comparisons with NaN are false, so the negation sends it to the long list. A span of exactly
    // kMaxSpan still counts as short, which fits the distance Query steps back.
    return !(span <= kMaxSpan);
}

std::size_t SweepAxis::LowerBound(float p_minZ) const {
    const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), p_minZ,
                                     [](const Item& item, float z) { return item.box.min.z < z; });
    return static_cast<std::size_t>(it - m_sorted.begin());
}

void SweepAxis::Append(std::vector<Item>& r_list, List p_list, std::uint32_t p_id, const Aabb& p_box) {
    m_places[p_id] = {p_list, static_cast<std::uint32_t>(r_list.size())};
    r_list.push_back({p_box, p_id});
}

void SweepAxis::SwapRemove(std::vector<Item>& r_list, std::uint32_t p_index) {
    r_list[p_index] = r_list.back();
    r_list.pop_back();
    if (p_index < r_list.size()) m_places[r_list[p_index].id].index = p_index;
}

void SweepAxis::Detach(std::uint32_t p_id) {
    Place& place = m_places[p_id];
    switch (place.list) {
        case List::None: return;
        case List::Sorted:
            // The box stays behind as a hole, because erasing it would shift every later item and
            // its recorded index.
            m_sorted[place.index].id = kHole;
            ++m_holes;
            break;
        case List::Waiting: SwapRemove(m_waiting, place.index); break;
        case List::Long: SwapRemove(m_long, place.index); break;
    }
    m_places[p_id] = {};
    --m_live;
}

void SweepAxis::Update(std::uint32_t p_id, const Aabb& p_box) {
    if (p_id >= m_places.size()) m_places.resize(p_id + 1);
    const Place place = m_places[p_id];
    const bool isLong = IsLong(p_box);
    if (place.list == List::Sorted && !isLong) {
        m_sorted[place.index].box = p_box;
        Reposition(place.index);
        return;
    }
    if (place.list == List::Waiting && !isLong) {
        m_waiting[place.index].box = p_box;
        return;
    }
    if (place.list == List::Long && isLong) {
        m_long[place.index].box = p_box;
        return;
    }
    // Reached by new ids and by boxes that changed between short and long. Detach lowers m_live
    // only for an id that was listed, so the increment balances in both cases.
    Detach(p_id);
    ++m_live;
    if (isLong)
        Append(m_long, List::Long, p_id, p_box);
    else
        Append(m_waiting, List::Waiting, p_id, p_box);
}

void SweepAxis::Remove(std::uint32_t p_id) {
    if (p_id < m_places.size()) Detach(p_id);
}

// With lowest z values {1, 4, 6, 9}, moving the first to 7 swaps it past 4 and 6 to give {4, 6, 7,
// 9}. Each neighbour passed gets its new index at once, the moved item at the end.
void SweepAxis::Reposition(std::uint32_t p_index) {
    // Insertion step in either direction; holes move along like any item.
    std::size_t i = p_index;
    const float z = m_sorted[i].box.min.z;
    auto settle = [&](std::size_t at) {
        if (m_sorted[at].id != kHole) m_places[m_sorted[at].id].index = static_cast<std::uint32_t>(at);
    };
    while (i > 0 && m_sorted[i - 1].box.min.z > z) {
        std::swap(m_sorted[i - 1], m_sorted[i]);
        settle(i);
        --i;
    }
    while (i + 1 < m_sorted.size() && m_sorted[i + 1].box.min.z < z) {
        std::swap(m_sorted[i + 1], m_sorted[i]);
        settle(i);
        ++i;
    }
    settle(i);
}

void SweepAxis::Commit() {
    // The hole limit grows with the list: 400 sorted items, holes included, tolerate 164 holes.
    if (m_waiting.size() > kMaxWaiting || m_holes > 64 + m_sorted.size() / 4) Merge();
}

void SweepAxis::Merge() {
    std::sort(m_waiting.begin(), m_waiting.end(),
              [](const Item& a, const Item& b) { return a.box.min.z < b.box.min.z; });
    m_scratch.clear();
    m_scratch.reserve(m_sorted.size() - m_holes + m_waiting.size());
    std::size_t w = 0;
    for (const Item& item : m_sorted) {
        if (item.id == kHole) continue;
        while (w < m_waiting.size() && m_waiting[w].box.min.z < item.box.min.z) m_scratch.push_back(m_waiting[w++]);
        m_scratch.push_back(item);
    }
    while (w < m_waiting.size()) m_scratch.push_back(m_waiting[w++]);
    m_sorted.swap(m_scratch);
    m_waiting.clear();
    m_holes = 0;
    // Merging can shift any item, so every index is written again; no holes are left whose id
    // could overrun m_places.
    for (std::size_t i = 0; i < m_sorted.size(); ++i)
        m_places[m_sorted[i].id] = {List::Sorted, static_cast<std::uint32_t>(i)};
}

}  // namespace engine
