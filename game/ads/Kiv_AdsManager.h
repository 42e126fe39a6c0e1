#pragma once
// A static front for ad requests by scene; every operation is empty and nothing calls them: the
// game asks AdManager::Instance() directly.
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
