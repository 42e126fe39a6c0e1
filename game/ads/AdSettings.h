#pragma once
// The ad settings the game ships as data (assets/ads.json): the numbered sequences, the banner,
// the account identifiers, the video network's rewarded placement, the store page prefix of the
// cross promotion and the sandbox networks' behaviour. Layout:
//
//   { "sequences": [ { "id": 0, "adSequence": ["ADMOBINTERSTITIAL", ...], "failOver": "VIDEOADS",
//                      "skipFirst": false }, ... ],          array index = sequence id
//     "banner": { "enabled": true, "size": "SmartBanner", "position": "Bottom" },
//     "accounts": { "aSAdmobBannerID": "...", ..., "FbRewardedID": "..." },   the manager's names
//     "isRewardedUsed": false,
//     "videoRewardedPlacement": "rewardedVideo",
//     "crossPromotion": { "storePagePrefix": "market://details?id=" },
//     "nativeAds": { "MainMenu": "NativeBannerAdScene" },    scene -> native panel shown there
//     "testButtons": false,                                  the four sequence test buttons
//     "sandbox": { ... see plugins/adnetworks/SandboxSettings.h ... } }
//
// A member left out keeps the default below ("failOver" EMPTY, "skipFirst" true, as a new
// sequence has them). Any error (bad JSON, a wrong type, an unknown network name, an "id" that is
// not the entry's position) makes the whole file unusable: the reader lists every error, and the
// game then runs without ads rather than with half a configuration.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/AdSequence.h"
#include "game/ads/BannerSize.h"
#include "plugins/adnetworks/AdSize.h"
#include "plugins/adnetworks/SandboxSettings.h"

namespace game {

class AdSettings {
public:
    std::vector<AdSequence> sequences;
    bool banner = false;
    BannerSize bannerSize = BannerSize::SmartBanner;
    plugins::AdPosition bannerPosition = plugins::AdPosition::Top;

    std::string aSAdmobBannerID;
    std::string aSAdmobInterstitialID;
    std::string aSChartboostID;
    std::string aSChartboostSignature;
    std::string aSVideoAdsID;
    std::string FbBannerID;
    std::string FbInterstitialID;
    std::string FbNativeID;
    std::string FbNativeBannerID;
    std::string FbRewardedID;

    bool isRewardedUsed = false;
    std::string videoRewardedPlacement = "rewardedVideo";
    std::string storePagePrefix = "market://details?id=";
    // Scene name -> "NativeAdScene" or "NativeBannerAdScene": the native panel that scene shows.
    std::map<std::string, std::string> nativeAds;
    // The main menu offers the test buttons that walk sequences 0 to 3 (a tester's setting).
    bool testButtons = false;
    plugins::SandboxSettings sandbox;

    // Settings of a game without ads: no sequences, no banner, networks that never fill.
    static AdSettings WithoutAds();

    // Parses the file's text into `out`; false, with the first bad value in `errors`, when the
    // file is not usable (then `out` is WithoutAds()). Unknown members are listed in `warnings`.
    static bool Read(std::string_view text, AdSettings& out, std::vector<std::string>& errors,
                     std::vector<std::string>& warnings);
};

}  // namespace game
