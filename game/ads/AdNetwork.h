#pragma once
// The ad networks and formats a sequence can name. CHARTBOOST values have no adapter: they show
// nothing and count as shown.
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class AdNetwork : int32_t {
    EMPTY = -1,
    ADMOBINTERSTITIAL = 0,
    CHARTBOOST = 1,
    VIDEOADS = 2,
    FACEBOOKINTERSTITIAL = 3,
    VIDEOADSREWARDEDVIDEO = 4,
    CHARTBOOSTREWARDEDVIDEO = 5,
    FACEBOOKREWARDEDVIDEO = 6,
};

// The value's name ("ADMOBINTERSTITIAL"); the number for a value outside the enumeration.
std::string AdNetworkName(AdNetwork n);
std::optional<AdNetwork> AdNetworkFromName(std::string_view name);

}  // namespace game
