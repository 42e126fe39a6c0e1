#include "game/ads/Kiv_AdsManager.h"

namespace game {

void Kiv_AdsManager::ShowInterstitial(int, const std::string&) {}
void Kiv_AdsManager::ShowRewardedVideo(int, const std::string&) {}
void Kiv_AdsManager::ShowBanner(int, const std::string&) {}
void Kiv_AdsManager::HideBanner() {}

}  // namespace game
