#pragma once
// The placement network as this build ships it: a local test-mode client. Loads take the
// configured time and fill at the configured rate; a shown interstitial or rewarded video logs its
// impression at once, stays up for its show time (or until the player closes it) and then closes;
// a watched rewarded video is validated by the "server" or not, as configured; native ads carry
// fixed test texts. Every callback comes from the sandbox delivery thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugins/adnetworks/PlacementAdNetwork.h"
#include "plugins/adnetworks/SandboxSettings.h"

namespace plugins {

class SandboxScreen;
class SandboxTimeline;

class SandboxPlacementAdNetwork : public PlacementAdNetwork {
public:
    SandboxPlacementAdNetwork(std::weak_ptr<SandboxTimeline> timeline, std::shared_ptr<SandboxScreen> screen);
    ~SandboxPlacementAdNetwork() override;

    void Configure(const SandboxSettings& settings);

    std::shared_ptr<FullScreenPlacementAd> CreateInterstitial(const std::string& placementId) override;
    std::shared_ptr<RewardedPlacementAd> CreateRewardedVideo(const std::string& placementId) override;
    std::shared_ptr<NativePlacementAd> CreateNativeAd(const std::string& placementId) override;
    std::shared_ptr<NativePlacementAd> CreateNativeBannerAd(const std::string& placementId) override;

    // Every load, as "format placement", in order (format: interstitial, rewardedVideo, native,
    // nativeBanner).
    std::vector<std::string> loads() const;

    // The texts of every sandbox native ad.
    static constexpr const char* kAdvertiser = "Sandbox Advertiser";
    static constexpr const char* kSocialContext = "Played by 2 friends";
    static constexpr const char* kBody = "This is a test ad. No real advertiser is behind it.";
    static constexpr const char* kSponsored = "Sponsored";
    static constexpr const char* kCallToAction = "Install Now";
    static constexpr const char* kAdChoicesLabel = "AdChoices";
    static constexpr const char* kAdChoicesLink = "https://example.com/sandbox/ad-choices";

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace plugins
