/*
 * Runs the life of a native ad: enabling the panel loads one, disabling or destroying it disposes
 * it. LoadAd gets a new ad from the subclass, wires its callbacks through OnMainThread and starts
 * the load; Loaded then fills the panel. Each callback carries a weak pointer to its ad, which
 * StillCurrent compares with the one held now.
 */
#include "game/ads/NativeAdPanel.h"

#include "engine/core/Engine.h"
#include "game/ads/AdManager.h"

namespace game {

// An expired pointer locks to null, which would equal an empty ad(), so expiry is tested
// separately.
bool NativeAdPanel::StillCurrent(const std::weak_ptr<plugins::NativePlacementAd>& held) {
    // Only the ad the panel holds now may touch it.
    return !held.expired() && held.lock() == ad();
}

// Captures a Ref to the panel and the ad held at this moment; both are checked only when the
// posted work runs, as either may be gone by then. The weak pointer keeps the ad's own callbacks
// from holding the ad alive.
std::function<void()> NativeAdPanel::OnMainThread(std::function<void(NativeAdPanel&)> work) {
    engine::Engine* e = &engine();
    engine::Ref<NativeAdPanel> self(this);
    std::weak_ptr<plugins::NativePlacementAd> held = ad();
    return [e, self, held, work] {
        e->mainThread().Post([self, held, work] {
            if (NativeAdPanel* panel = self.get(); panel && panel->StillCurrent(held)) work(*panel);
        });
    };
}

std::function<void(const std::string&)> NativeAdPanel::OnMainThread(
    std::function<void(NativeAdPanel&, const std::string&)> work) {
    engine::Engine* e = &engine();
    engine::Ref<NativeAdPanel> self(this);
    std::weak_ptr<plugins::NativePlacementAd> held = ad();
    return [e, self, held, work](const std::string& text) {
        // Copies the text into the posted work, because the reference may not outlive the
        // callback.
        e->mainThread().Post([self, held, work, text] {
            if (NativeAdPanel* panel = self.get(); panel && panel->StillCurrent(held)) work(*panel, text);
        });
    };
}

void NativeAdPanel::Awake() { engine().log().Info(std::string(Kind()) + " ready to load."); }

void NativeAdPanel::OnEnable() { LoadAd(); }

void NativeAdPanel::OnDisable() { DisposeAd(); }

void NativeAdPanel::OnDestroy() {
    DisposeAd();
    engine().log().Info(DestroyedLine());
}

void NativeAdPanel::DisposeAd() {
    if (ad()) ad()->Dispose();
}

void NativeAdPanel::LoadAd() {
    DisposeAd();
    const std::string kind = Kind();
    AdManager* manager = AdManager::Instance();
    if (!manager) {
        engine().log().Warning(kind + " not loaded: no ad manager in the loaded scenes");
        return;
    }
    auto& current = ad();
    // Assigns through a reference to the subclass's field. This must precede the OnMainThread
    // calls below, which capture ad() as it stands; with the old ad captured, StillCurrent would
    // drop every callback.
    current = CreateAd(*manager);
    current->Register(*gameObject());
    current->onLoaded.Set(OnMainThread([](NativeAdPanel& p) { p.Loaded(); }));
    current->onMediaDownloaded.Set(OnMainThread(
        [kind](NativeAdPanel& p) { p.engine().log().Info(kind + " media downloaded"); }));
    current->onFailed.Set(OnMainThread([kind](NativeAdPanel& p, const std::string& error) {
        p.engine().log().Warning(kind + " failed to load with error: " + error);
    }));
    current->onImpression.Set(
        OnMainThread([kind](NativeAdPanel& p) { p.engine().log().Info(kind + " logged impression."); }));
    current->onClick.Set(OnMainThread([kind](NativeAdPanel& p) { p.engine().log().Info(kind + " clicked."); }));
    // Comes after the callbacks are set, so an early result finds them in place.
    current->LoadAd();
    engine().log().Info(kind + " loading...");
}

// Reached only through OnMainThread, whose StillCurrent check ensures that ad() is not null here.
void NativeAdPanel::Loaded() {
    plugins::NativePlacementAd& current = *ad();
    current.RegisterForInteraction(InteractiveObjects());
    engine().log().Info(std::string(Kind()) + " loaded.");
    if (adChoices) current.AttachAdChoices(*adChoices);
    if (advertiserName) advertiserName->text = current.advertiserName();
    FillOwnLabels(current);
    if (sponsored) sponsored->text = current.sponsoredTranslation();
    if (callToActionButton)
        if (auto* label = callToActionButton->gameObject()->GetComponentInChildren<engine::Text>(true))
            label->text = current.callToAction();
}

}  // namespace game
