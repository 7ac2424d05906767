#pragma once
// SweepAxis: the broad phase. Boxes are kept sorted by their lowest z, the runway's long axis,
// so a query looks only at the stretch of runway it covers.
//
// Objects move little between steps, so a moved box is shifted to its new place by insertion
// (a few neighbours, not a re-sort). New boxes wait in a short unsorted list that queries scan
// and are merged in once it grows; removed ones leave a hole that is swept out once there are
// many. Boxes longer along z than kMaxSpan (the floor, a finish volume) live in a side list that
// every query scans, which keeps the sorted stretch a query reads short. Ids are small dense
// integers (the physics world's slots). No allocation once the buffers have grown.
#include <cstdint>
#include <vector>

#include "engine/physics/world_shape.h"

namespace engine {

class SweepAxis {
public:
    static constexpr float kMaxSpan = 16.0f;

    // Places id's box, adding it if it is new.
    void Update(std::uint32_t p_id, const Aabb& p_box);
    void Remove(std::uint32_t p_id);
    // Merges waiting boxes and sweeps out holes when there are enough of them.
    void Commit();
    // Calls visit(id) for every box intersecting p_box (touching counts), in no set order.
    template <class Visit>
    void Query(const Aabb& p_box, Visit&& p_visit) const;

    std::size_t size() const { return m_live; }

private:
    static constexpr std::uint32_t kHole = 0xFFFFFFFFu;
    enum class List : std::uint8_t { None, Sorted, Waiting, Long };
    struct Item {
        Aabb box;
        std::uint32_t id;
    };
    struct Place {
        List list = List::None;
        std::uint32_t index = 0;
    };

    static bool IsLong(const Aabb& p_box);
    std::size_t LowerBound(float p_minZ) const;
    void Detach(std::uint32_t p_id);
    void Append(std::vector<Item>& r_list, List p_list, std::uint32_t p_id, const Aabb& p_box);
    void SwapRemove(std::vector<Item>& r_list, std::uint32_t p_index);
    void Reposition(std::uint32_t p_index);
    void Merge();

    std::vector<Item> m_sorted;   // by box.min.z; holes keep their z so the order holds
    std::vector<Item> m_waiting;  // new, not yet merged
    std::vector<Item> m_long;
    std::vector<Item> m_scratch;
    std::vector<Place> m_places;  // by id
    std::size_t m_holes = 0;
    std::size_t m_live = 0;
};

template <class Visit>
void SweepAxis::Query(const Aabb& p_box, Visit&& p_visit) const {
    // A sorted box reaching p_box starts at most kMaxSpan below it.
    const std::size_t n = m_sorted.size();
    for (std::size_t i = LowerBound(p_box.min.z - kMaxSpan); i < n; ++i) {
        const Item& item = m_sorted[i];
        if (item.box.min.z > p_box.max.z) break;
        if (item.id != kHole && item.box.Intersects(p_box)) p_visit(item.id);
    }
    for (const Item& item : m_waiting)
        if (item.box.Intersects(p_box)) p_visit(item.id);
    for (const Item& item : m_long)
        if (item.box.Intersects(p_box)) p_visit(item.id);
}

}  // namespace engine
