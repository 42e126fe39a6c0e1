#pragma once
// An ad of the placement network (interstitial, rewarded video, native ad, native banner ad),
// created for a placement id. The game registers it with one of its objects, sets its callbacks
// on the main thread and loads it; the client calls back on its own delivery thread. A disposed
// ad calls back no more.
#include <string>

#include "plugins/adnetworks/AdEvent.h"

namespace engine {
class GameObject;
}

namespace plugins {

class PlacementAd {
public:
    explicit PlacementAd(std::string placementId) : placementId_(std::move(placementId)) {}
    virtual ~PlacementAd() = default;
    PlacementAd(const PlacementAd&) = delete;
    PlacementAd& operator=(const PlacementAd&) = delete;

    AdEvent<> onLoaded;
    AdEvent<const std::string&> onFailed;  // the network's error text
    AdEvent<> onImpression;
    AdEvent<> onClick;

    const std::string& placementId() const { return placementId_; }

    // Ties the ad to the game object that owns it (the client names it in its own reports).
    virtual void Register(engine::GameObject& owner) = 0;
    virtual void LoadAd() = 0;
    virtual bool IsValid() const = 0;
    virtual void Dispose() = 0;

private:
    std::string placementId_;
};

}  // namespace plugins
