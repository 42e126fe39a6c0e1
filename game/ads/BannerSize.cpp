/*
 * Turns a banner size's exact, case-sensitive name into its enum value; an unknown or empty name
 * gives nullopt, leaving the fallback to the caller.
 */
#include "game/ads/BannerSize.h"

namespace game {

std::optional<BannerSize> BannerSizeFromName(std::string_view name) {
    if (name == "Banner") return BannerSize::Banner;
    if (name == "MediumRectangle") return BannerSize::MediumRectangle;
    if (name == "IABBanner") return BannerSize::IABBanner;
    if (name == "Leaderboard") return BannerSize::Leaderboard;
    if (name == "SmartBanner") return BannerSize::SmartBanner;
    return std::nullopt;
}

}  // namespace game
