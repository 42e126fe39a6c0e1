#pragma once
// A banner of the banner and interstitial network: shown as soon as it has loaded, then shown or
// hidden on request. It stays where it was created; a tap raises opening, leaving the application
// and, once the player is back, closed.
#include "plugins/adnetworks/AdSize.h"
#include "plugins/adnetworks/DisplayAd.h"

namespace plugins {

class BannerView : public DisplayAd {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position)
        : DisplayAd(std::move(adUnitId)), size_(size), position_(position) {}

    virtual void Show() = 0;
    virtual void Hide() = 0;

    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    AdSize size_;
    AdPosition position_;
};

}  // namespace plugins
