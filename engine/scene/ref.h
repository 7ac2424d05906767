#pragma once
// Ref<T>: a checked handle to an object or component. Reads as empty once the object is
// destroyed. Hold other objects through Ref across frames; raw pointers are for the moment.
#include <cstddef>
#include <type_traits>

#include "engine/scene/object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, like a pointer
        if (object) {
            const Object* base = object;
            m_index = base->handleIndex();
            m_generation = base->handleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const noexcept {
        if (m_generation == 0) return nullptr;
        return static_cast<T*>(detail::HandleTable::Get(m_index, m_generation));
    }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }

    // Same handle (both empty-by-destruction handles of one object compare equal).
    bool operator==(const Ref& other) const noexcept {
        return m_index == other.m_index && m_generation == other.m_generation;
    }
    bool operator==(const T* object) const noexcept { return get() == object; }
    bool operator==(std::nullptr_t) const noexcept { return get() == nullptr; }

    void Reset() noexcept {
        m_index = 0;
        m_generation = 0;
    }

private:
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;  // 0 = never set
};

}  // namespace engine
