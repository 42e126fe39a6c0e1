#pragma once
// The banner sizes the manager can ask for; each is the banner network's standard size of the
// same name.
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class BannerSize : int32_t { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };

std::optional<BannerSize> BannerSizeFromName(std::string_view name);

}  // namespace game
