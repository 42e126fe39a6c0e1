#pragma once
// A full-screen ad of the placement network (the interstitial; the rewarded video builds on it).
// Loads and shows once. Closing it raises onClosed and then onActivityDestroyed, as the ad's own
// screen goes away; onActivityDestroyed alone means that screen went without being closed.
#include "plugins/adnetworks/PlacementAd.h"

namespace plugins {

class FullScreenPlacementAd : public PlacementAd {
public:
    using PlacementAd::PlacementAd;

    AdEvent<> onClosed;
    AdEvent<> onActivityDestroyed;

    virtual bool IsLoaded() const = 0;
    // False when the ad has not loaded, was shown already or was disposed.
    virtual bool Show() = 0;
};

}  // namespace plugins
