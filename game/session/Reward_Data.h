#pragma once
// One reward bracket: it pays when the percentage of time left lies in [MinTime, MaxTime].
// Brackets may overlap; every bracket that holds the percentage pays.
#include <vector>

#include "game/session/Reward_Info.h"

namespace game {

struct Reward_Data {
    int MinTime = 0;  // percent, inclusive
    int MaxTime = 0;  // percent, inclusive
    std::vector<Reward_Info> RewardInfo;
};

}  // namespace game
