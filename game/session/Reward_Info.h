#pragma once
// One payment of a reward bracket.
#include "game/session/RewardTypes.h"

namespace game {

struct Reward_Info {
    RewardTypes RewardType = RewardTypes::Coins;
    int RewardAmount = 0;
};

}  // namespace game
