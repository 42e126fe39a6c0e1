/*
 * Supplies NativeAdPanel with a native banner ad, reading the manager's placement id afresh at
 * each load.
 */
#include "game/ads/NativeBannerAdScene.h"

#include "game/ads/AdManager.h"
#include "game/ads/AdsConfig.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace game {

std::shared_ptr<plugins::NativePlacementAd> NativeBannerAdScene::CreateAd(AdManager& manager) {
    NativeBannerID = manager.FbNativeBannerID;
    return ads::Networks(engine()).placement().CreateNativeBannerAd(NativeBannerID);
}

// Only the icon and button are listed, each when set; this kind has no media view.
std::vector<engine::GameObject*> NativeBannerAdScene::InteractiveObjects() const {
    std::vector<engine::GameObject*> out;
    if (iconImage) out.push_back(iconImage.get());
    if (callToActionButton) out.push_back(callToActionButton->gameObject());
    return out;
}

}  // namespace game
