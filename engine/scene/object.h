#pragma once
// Object: the base of everything that lives in a world and can be destroyed (scene objects and
// components). Each object owns a slot in the handle table; Ref<T> reads through that slot, so
// a destroyed object reads as empty everywhere instead of dangling.
#include <cstdint>
#include <string>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the life of the process; never reused.
    std::int32_t GetInstanceID() const { return m_instanceId; }

    // Display name; a component answers with its scene object's name.
    virtual const std::string& name() const = 0;

    std::uint32_t handleIndex() const { return m_handleIndex; }
    std::uint32_t handleGeneration() const { return m_handleGeneration; }

private:
    std::int32_t m_instanceId;
    std::uint32_t m_handleIndex;
    std::uint32_t m_handleGeneration;
};

namespace detail {
// Slot table behind Ref<T>. Slots are recycled with a new generation, so an old handle
// never reaches a new object.
struct HandleTable {
    static Object* Get(std::uint32_t index, std::uint32_t generation) noexcept;
    static void Acquire(Object* object, std::uint32_t& index, std::uint32_t& generation);
    static void Release(std::uint32_t index) noexcept;
    static std::size_t LiveCount() noexcept;
};
}  // namespace detail

}  // namespace engine
