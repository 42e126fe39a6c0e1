#pragma once
// A banner or an interstitial of the banner and interstitial network. The game attaches handlers
// to the five events on the main thread before loading; the client raises them on its own
// delivery thread, so a handler that touches game state has to hand over to the main thread.
#include <string>

#include "plugins/adnetworks/AdEvent.h"
#include "plugins/adnetworks/AdRequest.h"

namespace plugins {

struct AdEventArgs {};

struct AdFailedToLoadEventArgs {
    std::string Message;
    // The event's own description, for the log.
    std::string ToString() const { return "AdFailedToLoadEventArgs: " + Message; }
};

class DisplayAd {
public:
    explicit DisplayAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
    virtual ~DisplayAd() = default;
    DisplayAd(const DisplayAd&) = delete;
    DisplayAd& operator=(const DisplayAd&) = delete;

    AdEvent<DisplayAd&, const AdEventArgs&> OnAdLoaded;
    AdEvent<DisplayAd&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    AdEvent<DisplayAd&, const AdEventArgs&> OnAdOpening;
    AdEvent<DisplayAd&, const AdEventArgs&> OnAdClosed;
    AdEvent<DisplayAd&, const AdEventArgs&> OnAdLeavingApplication;

    const std::string& adUnitId() const { return adUnitId_; }

    // Starts a load; the outcome arrives as OnAdLoaded or OnAdFailedToLoad.
    virtual void LoadAd(const AdRequest& request) = 0;
    // No event is raised after this, and the ad can no longer be loaded or shown.
    virtual void Destroy() = 0;

private:
    std::string adUnitId_;
};

}  // namespace plugins
