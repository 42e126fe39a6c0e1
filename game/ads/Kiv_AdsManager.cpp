/*
 * Passes ad requests on to the live ad manager, looked up afresh on each call. Interstitial and
 * rewarded requests both end in ShowSequence, so they differ only in the logged word and the
 * sequence id alone decides what is asked for.
 */
#include "game/ads/Kiv_AdsManager.h"

#include "engine/core/Engine.h"
#include "game/ads/AdManager.h"

namespace game {

namespace {

AdManager* Manager(const char* what, const std::string& scene) {
    AdManager* m = AdManager::Instance();
    // An empty scene name skips only the log line; the request still goes ahead.
    if (m && !scene.empty()) m->engine().log().Info(std::string(what) + " for " + scene);
    return m;
}

}  // namespace

void Kiv_AdsManager::ShowInterstitial(int sequenceID, const std::string& SceneName) {
    if (AdManager* m = Manager("Interstitial", SceneName)) m->ShowSequence(sequenceID);
}

void Kiv_AdsManager::ShowRewardedVideo(int sequenceID, const std::string& SceneName) {
    if (AdManager* m = Manager("Rewarded video", SceneName)) m->ShowSequence(sequenceID);
}

// The banner is the manager's one banner; the sequence id has no part in it.
void Kiv_AdsManager::ShowBanner(int, const std::string& SceneName) {
    if (AdManager* m = Manager("Banner", SceneName)) m->ShowBanner();
}

void Kiv_AdsManager::HideBanner() {
    if (AdManager* m = AdManager::Instance()) m->HideBanner();
}

}  // namespace game
