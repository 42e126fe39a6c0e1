#pragma once
// The banner and interstitial network's standard banner sizes (in density-independent pixels) and
// the places a banner can be pinned to.
#include <string>

namespace plugins {

struct AdSize {
    int width = 320;
    int height = 50;
    bool fullWidth = false;  // as wide as the screen, height chosen by the network

    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    static AdSize IABBanner() { return {468, 60, false}; }
    static AdSize Leaderboard() { return {728, 90, false}; }
    static AdSize SmartBanner() { return {0, 50, true}; }

    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

const char* AdPositionName(AdPosition p);

}  // namespace plugins
