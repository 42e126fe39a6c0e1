#pragma once
// A panel that shows a native ad of the placement network: a fresh ad is loaded, for the ad
// manager's native placement, each time the panel is enabled, and disposed when it is disabled or
// destroyed. Once loaded, the ad's texts fill the panel's labels and its media view, icon and
// call-to-action button are registered as the ad's interactive objects. Callbacks arrive on the
// client's thread and are handed to the main thread; those of a replaced ad are dropped.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "plugins/adnetworks/AdChoicesControl.h"
#include "plugins/adnetworks/NativePlacementAd.h"

namespace game {

class NativeAdScene : public engine::Behaviour {
    ENGINE_TYPE(NativeAdScene)
public:
    std::shared_ptr<plugins::NativePlacementAd> nativeAd;
    // --- editor values ---
    engine::Ref<engine::Text> advertiserName;
    engine::Ref<engine::Text> socialContext;
    engine::Ref<engine::Text> body;
    engine::Ref<engine::Text> sponsored;
    engine::Ref<engine::GameObject> mediaView;
    engine::Ref<engine::GameObject> iconImage;
    engine::Ref<engine::Button> callToActionButton;  // with a text label among its children
    engine::Ref<plugins::AdChoicesControl> adChoices;
    std::string NativeAdID;  // the placement of the last load

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void LoadAd();
    void Loaded();
    void DisposeAd();
    template <class... Args, class Work>
    std::function<void(Args...)> OnMainThread(Work work);
};

}  // namespace game
