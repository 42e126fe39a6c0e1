#pragma once
// The gameplay scene's coin display and the store's rewarded-video button: shows the balance in
// two texts and plays a rewarded video from the video network ("rewardedVideo" placement) for
// 1000 coins.
//
// The network reports on its own thread; the result is carried to the main thread, and a video
// pays at most once however often its result is reported.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "plugins/adnetworks/VideoAdNetwork.h"

namespace game {

class StoreGamePlay : public engine::Behaviour {
    ENGINE_TYPE(StoreGamePlay)
    ENGINE_OPERATIONS(StoreGamePlay, UpdateCoins, RewardedVideo)
public:
    static constexpr const char* kPlacement = "rewardedVideo";
    static constexpr int kVideoReward = 1000;


    // --- editor values ---
    engine::Ref<engine::Text> TotalcashText;
    engine::Ref<engine::Text> TotalCashTxtGamePlay;
    std::string gameId;  // the video network's identifier of the game; empty: the ad settings' one
    bool testMode = true;

    void Start() override;

    void UpdateCoins();
    void RewardedVideo();
    void HandleShowResult(plugins::ShowResult result);

private:
    plugins::VideoAdNetwork* Network();
};

}  // namespace game
