#pragma once
// A panel that shows a native banner ad of the placement network, the smaller kind of native ad:
// advertiser, sponsored label, icon and call to action, for the ad manager's native banner
// placement. Loading and disposing follow the panel (NativeAdPanel.h).
#include <memory>
#include <string>

#include "game/ads/NativeAdPanel.h"

namespace game {

class NativeBannerAdScene : public NativeAdPanel {
    ENGINE_TYPE(NativeBannerAdScene)
public:
    std::shared_ptr<plugins::NativePlacementAd> nativeBannerAd;
    std::string NativeBannerID;  // the placement of the last load

protected:
    std::shared_ptr<plugins::NativePlacementAd>& ad() override { return nativeBannerAd; }
    std::shared_ptr<plugins::NativePlacementAd> CreateAd(AdManager& manager) override;
    std::vector<engine::GameObject*> InteractiveObjects() const override;
    const char* Kind() const override { return "Native banner ad"; }
    const char* DestroyedLine() const override { return "NativeBannerAdTest was destroyed!"; }
};

}  // namespace game
