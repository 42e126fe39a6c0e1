#pragma once
// A panel that shows a native ad of the placement network, for the ad manager's native
// placement: its texts fill the panel's labels and its media view, call-to-action button and icon
// are the ad's interactive objects. Loading and disposing follow the panel (NativeAdPanel.h).
#include <memory>
#include <string>

#include "game/ads/NativeAdPanel.h"

namespace game {

class NativeAdScene : public NativeAdPanel {
    ENGINE_TYPE(NativeAdScene)
public:
    std::shared_ptr<plugins::NativePlacementAd> nativeAd;
    // --- editor values beyond the shared ones ---
    engine::Ref<engine::Text> socialContext;
    engine::Ref<engine::Text> body;
    engine::Ref<engine::GameObject> mediaView;
    std::string NativeAdID;  // the placement of the last load

protected:
    std::shared_ptr<plugins::NativePlacementAd>& ad() override { return nativeAd; }
    std::shared_ptr<plugins::NativePlacementAd> CreateAd(AdManager& manager) override;
    std::vector<engine::GameObject*> InteractiveObjects() const override;
    void FillOwnLabels(plugins::NativePlacementAd& loaded) override;
    const char* Kind() const override { return "Native ad"; }
    const char* DestroyedLine() const override { return "NativeAdTest was destroyed!"; }
};

}  // namespace game
