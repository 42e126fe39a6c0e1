#pragma once
// A panel that shows a native banner ad of the placement network, the smaller kind of native ad:
// advertiser, sponsored label, icon and call to action. Loaded for the ad manager's native banner
// placement each time the panel is enabled, disposed when it is disabled or destroyed; callbacks
// are handed to the main thread and those of a replaced ad are dropped.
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

class NativeBannerAdScene : public engine::Behaviour {
    ENGINE_TYPE(NativeBannerAdScene)
public:
    std::shared_ptr<plugins::NativePlacementAd> nativeBannerAd;
    // --- editor values ---
    engine::Ref<engine::Text> advertiserName;
    engine::Ref<engine::Text> sponsored;
    engine::Ref<engine::GameObject> iconImage;
    engine::Ref<engine::Button> callToActionButton;  // with a text label among its children
    engine::Ref<plugins::AdChoicesControl> adChoices;
    std::string NativeBannerID;  // the placement of the last load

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
