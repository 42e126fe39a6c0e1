/*
 * Supplies the parts of NativeAdPanel that are particular to the full native ad. CreateAd reads
 * the placement id from the manager at every load, so a changed id takes effect the next time the
 * panel is enabled.
 */
#include "game/ads/NativeAdScene.h"

#include "game/ads/AdManager.h"
#include "game/ads/AdsConfig.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace game {

std::shared_ptr<plugins::NativePlacementAd> NativeAdScene::CreateAd(AdManager& manager) {
    NativeAdID = manager.FbNativeID;
    return ads::Networks(engine()).placement().CreateNativeAd(NativeAdID);
}

// Unset references are left out, so the list may be shorter or empty.
std::vector<engine::GameObject*> NativeAdScene::InteractiveObjects() const {
    std::vector<engine::GameObject*> out;
    if (mediaView) out.push_back(mediaView.get());
    if (callToActionButton) out.push_back(callToActionButton->gameObject());
    if (iconImage) out.push_back(iconImage.get());
    return out;
}

void NativeAdScene::FillOwnLabels(plugins::NativePlacementAd& loaded) {
    if (socialContext) socialContext->text = loaded.socialContext();
    if (body) body->text = loaded.body();
}

}  // namespace game
