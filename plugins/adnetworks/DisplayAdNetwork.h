#pragma once
// The client of the banner and interstitial network. Handles are shared: the game keeps them, and
// the client keeps one while it still owes the ad an event.
#include <memory>
#include <string>

#include "plugins/adnetworks/BannerView.h"
#include "plugins/adnetworks/DisplayInterstitial.h"

namespace plugins {

class DisplayAdNetwork {
public:
    virtual ~DisplayAdNetwork() = default;

    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    virtual std::shared_ptr<DisplayInterstitial> CreateInterstitial(const std::string& adUnitId) = 0;
};

}  // namespace plugins
