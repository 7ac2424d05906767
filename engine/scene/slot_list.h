#pragma once
// SlotList: pointers to items in the order they were added, each item knowing its own place (an
// index field of its own, -1 while unlisted), so that adding and removing cost the same however
// long the list is. A removal leaves a hole (null); Compact closes the holes up, keeping the
// order and renumbering the places. The owner decides when: never in the middle of its own walk
// by index (a walk that removes leaves holes, one that adds sees the new items past its end).
// Grows like a vector; after that nothing allocates.
//
// An item may rest: it keeps its place, but reads as a hole until roused, so that a walk skips
// it without touching it, and a walk under way sees it again at once when it is roused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class SlotList {
public:
    using Place = std::int32_t T::*;
    explicit SlotList(Place p_place) : m_place(p_place) {}

    // False when the item is listed already.
    bool Add(T& p_item) {
        if (p_item.*m_place >= 0) return false;
        p_item.*m_place = static_cast<std::int32_t>(m_items.size());
        m_items.push_back(&p_item);
        return true;
    }
    // Puts the item at p_slot, moving the later ones one place on. Only on a list without holes
    // and outside the owner's walk by index; false when the item is listed already.
    bool InsertAt(T& p_item, std::size_t p_slot) {
        if (p_item.*m_place >= 0) return false;
        if (p_slot > m_items.size()) p_slot = m_items.size();
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(p_slot), &p_item);
        for (std::size_t i = p_slot; i < m_items.size(); ++i)
            if (T* item = Item(m_items[i])) item->*m_place = static_cast<std::int32_t>(i);
        return true;
    }
    // Sorts the items and renumbers their places; only on a list without holes.
    template <class Less>
    void Sort(Less p_less) {
        std::sort(m_items.begin(), m_items.end(), [&](T* a, T* b) { return p_less(*Item(a), *Item(b)); });
        for (std::size_t i = 0; i < m_items.size(); ++i) Item(m_items[i])->*m_place = static_cast<std::int32_t>(i);
    }
    // False when the item is not listed.
    bool Rest(T& p_item) { return Mark(p_item, kResting); }
    bool Rouse(T& p_item) { return Mark(p_item, 0); }
    // Leaves a hole; false when the item was not listed.
    bool Remove(T& p_item) {
        if (p_item.*m_place < 0) return false;
        m_items[static_cast<std::size_t>(p_item.*m_place)] = nullptr;
        p_item.*m_place = -1;
        ++m_holes;
        return true;
    }
    void Compact() {
        if (m_holes == 0) return;
        std::size_t kept = 0;
        for (T* entry : m_items) {
            if (!entry) continue;
            Item(entry)->*m_place = static_cast<std::int32_t>(kept);
            m_items[kept++] = entry;
        }
        m_items.resize(kept);
        m_holes = 0;
    }
    // Compacts once the holes are more than a quarter of the slots: a list that sees many
    // removals between the owner's compactions pays for them in bulk.
    void CompactIfSparse() {
        if (m_holes * 4 > m_items.size()) Compact();
    }

    // Slots, holes included: walk 0..slots() by index and skip the nulls.
    std::size_t slots() const { return m_items.size(); }
    // Null for a hole or a resting item.
    T* operator[](std::size_t p_slot) const {
        T* entry = m_items[p_slot];
        return Bits(entry) & kResting ? nullptr : entry;
    }
    std::size_t count() const { return m_items.size() - m_holes; }
    std::size_t holes() const { return m_holes; }

private:
    // A resting item's entry has its lowest bit set (items are aligned wider than a byte).
    static constexpr std::uintptr_t kResting = 1;
    static std::uintptr_t Bits(const T* p_entry) { return reinterpret_cast<std::uintptr_t>(p_entry); }
    static T* Item(T* p_entry) { return reinterpret_cast<T*>(Bits(p_entry) & ~kResting); }
    bool Mark(T& p_item, std::uintptr_t p_rest) {
        if (p_item.*m_place < 0) return false;
        T*& entry = m_items[static_cast<std::size_t>(p_item.*m_place)];
        entry = reinterpret_cast<T*>(Bits(&p_item) | p_rest);
        return true;
    }

    std::vector<T*> m_items;
    std::size_t m_holes = 0;
    Place m_place;
};

}  // namespace engine
