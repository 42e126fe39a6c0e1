#pragma once
// The banner and interstitial network as this build ships it: a local test-mode client. Loads take
// the configured time and fill at the configured rate (the rest fail with the configured message),
// a banner shows once loaded, a shown interstitial stays up for its show time (or until the player
// closes it) and then closes. Every event is raised on the sandbox delivery thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugins/adnetworks/DisplayAdNetwork.h"
#include "plugins/adnetworks/SandboxSettings.h"

namespace plugins {

class SandboxScreen;
class SandboxTimeline;

class SandboxDisplayAdNetwork : public DisplayAdNetwork {
public:
    // One load asked for, as the network's server would have seen it.
    struct Request {
        std::string format;  // "banner" or "interstitial"
        std::string adUnitId;
        std::map<std::string, std::string> extras;
    };

    SandboxDisplayAdNetwork(std::weak_ptr<SandboxTimeline> timeline, std::shared_ptr<SandboxScreen> screen);
    ~SandboxDisplayAdNetwork() override;

    void Configure(const SandboxFormat& banner, const SandboxFormat& interstitial, uint32_t seed);

    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
    std::shared_ptr<DisplayInterstitial> CreateInterstitial(const std::string& adUnitId) override;

    std::vector<Request> requests() const;
    // The player taps the live banner: opening and leaving the application now, closed when they
    // come back after the banner's show time. False when no loaded, visible banner is there.
    bool TapBanner();

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace plugins
