#pragma once
// A full-screen interstitial of the banner and interstitial network. Each one loads and shows
// once; showing it raises opening, and the player closing it raises closed.
#include "plugins/adnetworks/DisplayAd.h"

namespace plugins {

class DisplayInterstitial : public DisplayAd {
public:
    using DisplayAd::DisplayAd;

    virtual bool IsLoaded() const = 0;
    // Does nothing unless the interstitial has loaded and has not been shown.
    virtual void Show() = 0;
};

}  // namespace plugins
