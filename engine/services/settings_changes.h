#pragma once
// What a game changed in its settings since its last save, in the form that merges with what
// other games on the same data folder saved meanwhile: a value set, a value deleted, or an amount
// added (the coin total grows by what each game earned, whoever saved last).
#include <cstdint>
#include <map>
#include <string>

namespace engine {

using SettingsMap = std::map<std::string, std::int32_t>;

struct SettingsChange {
    enum class Kind : std::uint8_t { Set, Add, Delete };
    Kind kind = Kind::Set;
    std::int64_t value = 0;  // the value for Set, the amount for Add (kept within +-2^32)
    bool pending = false;    // false: an entry kept for its key only, so that a steady save allocates nothing
};

class SettingsChanges {
public:
    bool empty() const { return !m_clearAll && m_pending == 0; }
    void Clear();

    void Set(const std::string& p_key, std::int32_t p_value);
    void Add(const std::string& p_key, std::int32_t p_amount);
    void Delete(const std::string& p_key);
    void DeleteAll();

    // Appends p_later's changes after these, as if made in that order.
    void FoldIn(const SettingsChanges& p_later);
    // The values after these changes; sums stay within the 32-bit range.
    void ApplyTo(SettingsMap& r_values) const;

    void Swap(SettingsChanges& r_other);

private:
    void Fold(const std::string& p_key, const SettingsChange& p_later);

    bool m_clearAll = false;
    std::size_t m_pending = 0;
    std::map<std::string, SettingsChange> m_keys;
};

// p_value + p_amount, held within the 32-bit range.
std::int32_t SaturatedAdd(std::int64_t p_value, std::int64_t p_amount);

}  // namespace engine
