#pragma once
// The client of the placement network: interstitials, rewarded videos with server-side reward
// validation, native ads and native banner ads, each created for a placement id.
#include <memory>
#include <string>

#include "plugins/adnetworks/FullScreenPlacementAd.h"
#include "plugins/adnetworks/NativePlacementAd.h"
#include "plugins/adnetworks/RewardedPlacementAd.h"

namespace plugins {

class PlacementAdNetwork {
public:
    virtual ~PlacementAdNetwork() = default;

    virtual std::shared_ptr<FullScreenPlacementAd> CreateInterstitial(const std::string& placementId) = 0;
    virtual std::shared_ptr<RewardedPlacementAd> CreateRewardedVideo(const std::string& placementId) = 0;
    virtual std::shared_ptr<NativePlacementAd> CreateNativeAd(const std::string& placementId) = 0;
    virtual std::shared_ptr<NativePlacementAd> CreateNativeBannerAd(const std::string& placementId) = 0;
};

}  // namespace plugins
