#pragma once
// The game's wrapper around the banner and interstitial network's client, owned by the ad manager:
// one banner, requested once, and one interstitial at a time, requested again after every close
// and after every failed load, until the run has had more than 20 failed loads.
//
// The client raises its events on its own thread; every handler here is handed over to the
// engine's main thread and runs there at the start of a frame, and not at all once the wrapper is
// gone.
#include <memory>
#include <string>

#include "plugins/adnetworks/AdRequest.h"
#include "plugins/adnetworks/AdSize.h"
#include "plugins/adnetworks/BannerView.h"
#include "plugins/adnetworks/DisplayInterstitial.h"

namespace engine {
class Engine;
}

namespace game {

class AdMob {
public:
    AdMob();
    ~AdMob();
    AdMob(const AdMob&) = delete;
    AdMob& operator=(const AdMob&) = delete;

    // The engine whose network client, main thread and log the wrapper uses; the manager binds it
    // as soon as it is attached. Requests before that are refused with an error.
    void Bind(engine::Engine& engine);

    std::shared_ptr<plugins::BannerView> bannerView;

    void RequestBanner(const std::string& adID, plugins::AdSize size, plugins::AdPosition position);
    void RequestInterstitial(const std::string& adID);
    bool ShowInterstitial();
    void ReinitializeIterstitial();
    plugins::AdRequest createAdRequest();

    void HandleAdLoaded(plugins::DisplayAd* sender, const plugins::AdEventArgs& args);
    void HandleAdFailedToLoad(plugins::DisplayAd* sender, const plugins::AdFailedToLoadEventArgs& args);
    void HandleAdOpened(plugins::DisplayAd* sender, const plugins::AdEventArgs& args);
    void HandleAdClosing(plugins::DisplayAd* sender, const plugins::AdEventArgs& args);
    void HandleAdClosed(plugins::DisplayAd* sender, const plugins::AdEventArgs& args);
    void HandleAdLeftApplication(plugins::DisplayAd* sender, const plugins::AdEventArgs& args);
    void HandleInterstitialLoaded(plugins::DisplayAd* sender, const plugins::AdEventArgs& args);
    void HandleInterstitialFailedToLoad(plugins::DisplayAd* sender, const plugins::AdFailedToLoadEventArgs& args);
    void HandleInterstitialOpened(plugins::DisplayAd* sender, const plugins::AdEventArgs& args);
    void HandleInterstitialClosing(plugins::DisplayAd* sender, const plugins::AdEventArgs& args);
    void HandleInterstitialClosed(plugins::DisplayAd* sender, const plugins::AdEventArgs& args);
    void HandleInterstitialLeftApplication(plugins::DisplayAd* sender, const plugins::AdEventArgs& args);

    // A failed load is requested again at once while the run has had at most this many.
    static constexpr int kMaxInterstitialRetries = 20;

private:
    template <class Ad, class Args>
    void Attach(plugins::AdEvent<plugins::DisplayAd&, const Args&>& event, const std::shared_ptr<Ad>& ad,
                void (AdMob::*handler)(plugins::DisplayAd*, const Args&));
    void Info(const std::string& text) const;
    void Warning(const std::string& text) const;

    std::shared_ptr<plugins::DisplayInterstitial> interstitial;
    bool interstitialShowed = false;
    bool interstitialStopped = false;
    int interstitialFailedCounter = 0;
    std::string interstitialID;

    engine::Engine* engine_ = nullptr;
    std::shared_ptr<int> alive_;  // handlers handed over to the main thread check it
};

}  // namespace game
