/*
 * Applies the scene's banner choice once, in Start; changing ShowBanner afterwards does nothing by
 * itself.
 */
#include "game/ads/BannerSpot.h"

#include "engine/core/Engine.h"
#include "game/ads/Kiv_AdsManager.h"

namespace game {

void BannerSpot::Start() {
    if (ShowBanner)
        Kiv_AdsManager::ShowBanner(0, engine().scenes().activeSceneName());
    else
        Kiv_AdsManager::HideBanner();
}

}  // namespace game
