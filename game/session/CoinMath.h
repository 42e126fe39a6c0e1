#pragma once
// Coin and counter arithmetic that stops at the limits of a 32-bit balance instead of wrapping:
// a balance near the top that earns more stays at the top, a price that would take it below the
// bottom leaves it at the bottom.
#include <cstdint>
#include <limits>

namespace game {

inline int SaturatingAdd(int value, std::int64_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

inline int SaturatingSub(int value, std::int64_t amount) { return SaturatingAdd(value, -amount); }

}  // namespace game
