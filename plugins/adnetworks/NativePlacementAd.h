#pragma once
// A native ad (or the smaller native banner ad) of the placement network: the game lays out the
// ad's texts in its own panel. The texts are there once onLoaded has arrived; onMediaDownloaded
// follows when its pictures are in. Registering the panel's objects for interaction makes a tap
// on one of their buttons a click of the ad, and counts the impression.
#include <string>
#include <vector>

#include "plugins/adnetworks/PlacementAd.h"

namespace plugins {

class AdChoicesControl;

class NativePlacementAd : public PlacementAd {
public:
    NativePlacementAd(std::string placementId, bool banner) : PlacementAd(std::move(placementId)), banner_(banner) {}

    AdEvent<> onMediaDownloaded;

    bool isBanner() const { return banner_; }

    virtual std::string advertiserName() const = 0;
    virtual std::string socialContext() const = 0;  // empty for a native banner ad
    virtual std::string body() const = 0;           // empty for a native banner ad
    virtual std::string sponsoredTranslation() const = 0;
    virtual std::string callToAction() const = 0;

    // Main thread only.
    virtual void RegisterForInteraction(const std::vector<engine::GameObject*>& objects) = 0;
    virtual void AttachAdChoices(AdChoicesControl& control) = 0;

private:
    bool banner_;
};

}  // namespace plugins
