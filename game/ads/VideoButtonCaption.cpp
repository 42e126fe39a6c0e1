/*
 * Keeps a button's caption in step with whether the rewarded video placement is ready, by asking
 * the video client on every update.
 */
#include "game/ads/VideoButtonCaption.h"

#include "engine/core/Engine.h"
#include "game/ads/AdsConfig.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace game {

void VideoButtonCaption::Start() {
    plugins::VideoAdNetwork& video = ads::Networks(engine()).video();
    // The client is shared across the engine, so it may already be initialized.
    if (video.IsSupported() && !video.IsInitialized()) video.Initialize(ads::Settings(engine()).aSVideoAdsID, true);
    Update();
}

void VideoButtonCaption::Update() {
    engine::Text* caption = Caption.get();
    if (!caption) return;
    const bool ready = ads::Networks(engine()).video().IsReady(ads::Settings(engine()).videoRewardedPlacement);
    const std::string& wanted = ready ? ReadyText : NotReadyText;
    // Assigns only on a change, not at every update.
    if (caption->text != wanted) caption->text = wanted;
}

}  // namespace game
