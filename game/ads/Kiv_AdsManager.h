#pragma once
// A static front for ad requests by scene: each operation hands the request to the live ad manager
// (AdManager::Instance()) and does nothing when there is none. The scene name says who asked; it
// is only logged.
#include <string>

namespace game {

class Kiv_AdsManager {
public:
    Kiv_AdsManager() = delete;

    static void ShowInterstitial(int sequenceID, const std::string& SceneName);
    static void ShowRewardedVideo(int sequenceID, const std::string& SceneName);
    static void ShowBanner(int sequenceID, const std::string& SceneName);
    static void HideBanner();
};

}  // namespace game
