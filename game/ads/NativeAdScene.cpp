#include "game/ads/NativeAdScene.h"

#include "engine/core/Engine.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdsConfig.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace game {

template <class... Args, class Work>
std::function<void(Args...)> NativeAdScene::OnMainThread(Work work) {
    engine::Engine* e = &engine();
    engine::Ref<NativeAdScene> self(this);
    std::weak_ptr<plugins::NativePlacementAd> ad = nativeAd;
    return [e, self, ad, work](Args... args) {
        e->mainThread().Post([self, ad, work, args...] {
            NativeAdScene* panel = self.get();
            // Only the ad the panel holds now may touch it.
            if (!panel || ad.expired() || ad.lock() != panel->nativeAd) return;
            work(*panel, args...);
        });
    };
}

void NativeAdScene::Awake() { engine().log().Info("Native ad ready to load."); }

void NativeAdScene::OnEnable() { LoadAd(); }

void NativeAdScene::OnDisable() { DisposeAd(); }

void NativeAdScene::OnDestroy() {
    DisposeAd();
    engine().log().Info("NativeAdTest was destroyed!");
}

void NativeAdScene::DisposeAd() {
    if (nativeAd) nativeAd->Dispose();
}

void NativeAdScene::LoadAd() {
    DisposeAd();
    AdManager* manager = AdManager::Instance();
    if (!manager) {
        engine().log().Warning("Native ad not loaded: no ad manager in the loaded scenes");
        return;
    }
    NativeAdID = manager->FbNativeID;
    nativeAd = ads::Networks(engine()).placement().CreateNativeAd(NativeAdID);
    nativeAd->Register(*gameObject());
    nativeAd->onLoaded.Set(OnMainThread<>([](NativeAdScene& p) { p.Loaded(); }));
    nativeAd->onMediaDownloaded.Set(
        OnMainThread<>([](NativeAdScene& p) { p.engine().log().Info("Native ad media downloaded"); }));
    nativeAd->onFailed.Set(OnMainThread<const std::string&>([](NativeAdScene& p, const std::string& error) {
        p.engine().log().Warning("Native ad failed to load with error: " + error);
    }));
    nativeAd->onImpression.Set(
        OnMainThread<>([](NativeAdScene& p) { p.engine().log().Info("Native ad logged impression."); }));
    nativeAd->onClick.Set(OnMainThread<>([](NativeAdScene& p) { p.engine().log().Info("Native ad clicked."); }));
    nativeAd->LoadAd();
    engine().log().Info("Native ad loading...");
}

void NativeAdScene::Loaded() {
    std::vector<engine::GameObject*> interactive;
    if (mediaView) interactive.push_back(mediaView.get());
    if (callToActionButton) interactive.push_back(callToActionButton->gameObject());
    if (iconImage) interactive.push_back(iconImage.get());
    nativeAd->RegisterForInteraction(interactive);
    engine().log().Info("Native ad loaded.");
    if (adChoices) nativeAd->AttachAdChoices(*adChoices);
    if (advertiserName) advertiserName->text = nativeAd->advertiserName();
    if (socialContext) socialContext->text = nativeAd->socialContext();
    if (body) body->text = nativeAd->body();
    if (sponsored) sponsored->text = nativeAd->sponsoredTranslation();
    if (callToActionButton)
        if (auto* label = callToActionButton->gameObject()->GetComponentInChildren<engine::Text>(true))
            label->text = nativeAd->callToAction();
}

}  // namespace game
