#pragma once
// The placement network's rewarded video. After a show the network's server confirms the reward
// (onRewardValidated) or does not (onRewardNotValidated), before the close.
#include "plugins/adnetworks/FullScreenPlacementAd.h"

namespace plugins {

class RewardedPlacementAd : public FullScreenPlacementAd {
public:
    using FullScreenPlacementAd::FullScreenPlacementAd;

    AdEvent<> onRewardValidated;
    AdEvent<> onRewardNotValidated;
};

}  // namespace plugins
