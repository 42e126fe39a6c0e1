#pragma once
// The cross promotion's layouts: a banner with icon and name, or a frame with the icon alone.
#include <cstdint>

namespace game {

enum class Promo : int32_t { Banner = 0, Frame = 1 };

}  // namespace game
