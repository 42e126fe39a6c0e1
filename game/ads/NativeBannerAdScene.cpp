#include "game/ads/NativeBannerAdScene.h"

#include "engine/core/Engine.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdsConfig.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace game {

template <class... Args, class Work>
std::function<void(Args...)> NativeBannerAdScene::OnMainThread(Work work) {
    engine::Engine* e = &engine();
    engine::Ref<NativeBannerAdScene> self(this);
    std::weak_ptr<plugins::NativePlacementAd> ad = nativeBannerAd;
    return [e, self, ad, work](Args... args) {
        e->mainThread().Post([self, ad, work, args...] {
            NativeBannerAdScene* panel = self.get();
            if (!panel || ad.expired() || ad.lock() != panel->nativeBannerAd) return;
            work(*panel, args...);
        });
    };
}

void NativeBannerAdScene::Awake() { engine().log().Info("Native banner ad ready to load."); }

void NativeBannerAdScene::OnEnable() { LoadAd(); }

void NativeBannerAdScene::OnDisable() { DisposeAd(); }

void NativeBannerAdScene::OnDestroy() {
    DisposeAd();
    engine().log().Info("NativeBannerAdTest was destroyed!");
}

void NativeBannerAdScene::DisposeAd() {
    if (nativeBannerAd) nativeBannerAd->Dispose();
}

void NativeBannerAdScene::LoadAd() {
    DisposeAd();
    AdManager* manager = AdManager::Instance();
    if (!manager) {
        engine().log().Warning("Native banner ad not loaded: no ad manager in the loaded scenes");
        return;
    }
    NativeBannerID = manager->FbNativeBannerID;
    nativeBannerAd = ads::Networks(engine()).placement().CreateNativeBannerAd(NativeBannerID);
    nativeBannerAd->Register(*gameObject());
    nativeBannerAd->onLoaded.Set(OnMainThread<>([](NativeBannerAdScene& p) { p.Loaded(); }));
    nativeBannerAd->onMediaDownloaded.Set(
        OnMainThread<>([](NativeBannerAdScene& p) { p.engine().log().Info("Native banner ad media downloaded"); }));
    nativeBannerAd->onFailed.Set(OnMainThread<const std::string&>([](NativeBannerAdScene& p, const std::string& error) {
        p.engine().log().Warning("Native banner ad failed to load with error: " + error);
    }));
    nativeBannerAd->onImpression.Set(
        OnMainThread<>([](NativeBannerAdScene& p) { p.engine().log().Info("Native banner ad logged impression."); }));
    nativeBannerAd->onClick.Set(
        OnMainThread<>([](NativeBannerAdScene& p) { p.engine().log().Info("Native banner ad clicked."); }));
    nativeBannerAd->LoadAd();
    engine().log().Info("Native banner ad loading...");
}

void NativeBannerAdScene::Loaded() {
    std::vector<engine::GameObject*> interactive;
    if (iconImage) interactive.push_back(iconImage.get());
    if (callToActionButton) interactive.push_back(callToActionButton->gameObject());
    nativeBannerAd->RegisterForInteraction(interactive);
    engine().log().Info("Native banner ad loaded.");
    if (adChoices) nativeBannerAd->AttachAdChoices(*adChoices);
    if (advertiserName) advertiserName->text = nativeBannerAd->advertiserName();
    if (sponsored) sponsored->text = nativeBannerAd->sponsoredTranslation();
    if (callToActionButton)
        if (auto* label = callToActionButton->gameObject()->GetComponentInChildren<engine::Text>(true))
            label->text = nativeBannerAd->callToAction();
}

}  // namespace game
