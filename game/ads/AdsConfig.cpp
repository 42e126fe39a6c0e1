/*
 * Holds the ad settings as an engine service and passes their sandbox part on to the network
 * clients. Constructing the service loads the asset; Use replaces the settings later without
 * reading a file. CreateAdManager copies the values into a new manager, so a manager built earlier
 * does not follow a later Use.
 */
#include "game/ads/AdsConfig.h"

#include "engine/core/Engine.h"
#include "game/ads/AdManager.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace game::ads {

AdsConfig::AdsConfig(engine::Engine& engine) : Service(engine) { Load(); }

void AdsConfig::Load() {
    engine::Log& log = engine().log();
    std::optional<std::string> text = engine().resources().ReadAsset(kFileName);
    std::vector<std::string> errors, warnings;
    if (!text) {
        log.Error(std::string("Ad settings: ") + kFileName + " not found in " + engine().resources().assetsDir() +
                  "; the game runs without ads");
        // Set by hand here because Read, which does the same for an unusable file, is not called.
        // Configure below thus gets complete settings in every case.
        settings_ = AdSettings::WithoutAds();
        usable_ = false;
    } else {
        usable_ = AdSettings::Read(*text, settings_, errors, warnings);
        for (const std::string& w : warnings) log.Warning(std::string("Ad settings: ") + kFileName + ": " + w);
        for (const std::string& e : errors)
            log.Error(std::string("Ad settings: ") + kFileName + ": " + e + "; the game runs without ads");
    }
    engine().service<plugins::AdNetworks>().Configure(settings_.sandbox);
}

void AdsConfig::Use(AdSettings settings) {
    settings_ = std::move(settings);
    usable_ = true;
    engine().service<plugins::AdNetworks>().Configure(settings_.sandbox);
}

const AdSettings& Settings(engine::Engine& engine) { return engine.service<AdsConfig>().settings(); }

plugins::AdNetworks& Networks(engine::Engine& engine) {
    // Called for its effect, not its result: loading the settings configures the networks, and
    // that has to happen before they are handed out.
    engine.service<AdsConfig>();
    return engine.service<plugins::AdNetworks>();
}

AdManager* CreateAdManager(engine::Engine& engine) {
    const AdSettings& s = Settings(engine);
    // Stays open until the function returns, so all the fields below are set within it.
    engine::Engine::BuildScope scope(engine);
    engine::GameObject* obj = engine.CreateGameObject("AdManager");
    auto* m = obj->AddComponent<AdManager>();
    m->adSequences = s.sequences;
    m->admobBanner = s.banner;
    m->admobBannerSize = s.bannerSize;
    m->admobBannerPosition = s.bannerPosition;
    m->aSAdmobBannerID = s.aSAdmobBannerID;
    m->aSAdmobInterstitialID = s.aSAdmobInterstitialID;
    m->aSChartboostID = s.aSChartboostID;
    m->aSChartboostSignature = s.aSChartboostSignature;
    m->aSVideoAdsID = s.aSVideoAdsID;
    m->FbBannerID = s.FbBannerID;
    m->FbInterstitialID = s.FbInterstitialID;
    m->FbNativeID = s.FbNativeID;
    m->FbNativeBannerID = s.FbNativeBannerID;
    m->FbRewardedID = s.FbRewardedID;
    m->isRewardedUsed = s.isRewardedUsed;
    m->videoAdsRewardedPlacement = s.videoRewardedPlacement;
    return m;
}

}  // namespace game::ads
