#pragma once
// What the two native ad panels share: a fresh ad of the placement network is loaded each time
// the panel is enabled and disposed when it is disabled or destroyed; callbacks arrive on the
// client's thread and are handed to the main thread, and those of a replaced ad are dropped. Once
// loaded, the panel registers its interactive objects and fills its labels. The subclasses say
// which kind of ad, which objects and labels, and how their log lines are worded.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "plugins/adnetworks/AdChoicesControl.h"
#include "plugins/adnetworks/NativePlacementAd.h"

namespace game {

class AdManager;

class NativeAdPanel : public engine::Behaviour {
public:
    // --- editor values shared by both panels ---
    engine::Ref<engine::Text> advertiserName;
    engine::Ref<engine::Text> sponsored;
    engine::Ref<engine::GameObject> iconImage;
    engine::Ref<engine::Button> callToActionButton;  // with a text label among its children
    engine::Ref<plugins::AdChoicesControl> adChoices;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The panel's own ad field.
    virtual std::shared_ptr<plugins::NativePlacementAd>& ad() = 0;
    // Creates the ad for the manager's placement and records the placement id.
    virtual std::shared_ptr<plugins::NativePlacementAd> CreateAd(AdManager& manager) = 0;
    virtual std::vector<engine::GameObject*> InteractiveObjects() const = 0;
    // Labels beyond the shared ones.
    virtual void FillOwnLabels(plugins::NativePlacementAd&) {}
    // "Native ad" or "Native banner ad", the start of every log line.
    virtual const char* Kind() const = 0;
    virtual const char* DestroyedLine() const = 0;

private:
    void LoadAd();
    void Loaded();
    void DisposeAd();
    std::function<void()> OnMainThread(std::function<void(NativeAdPanel&)> work);
    std::function<void(const std::string&)> OnMainThread(
        std::function<void(NativeAdPanel&, const std::string&)> work);
    bool StillCurrent(const std::weak_ptr<plugins::NativePlacementAd>& ad);
};

}  // namespace game
