#pragma once
// The rewarded-video offer panel. It starts hidden and nothing in the game shows it yet: its watch
// button does nothing, and the completion step (mark the session's ad as taken, hide the panel)
// has no caller. The coins of a rewarded video come from the ad manager alone.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

class Kiv_OfferWall : public engine::Behaviour {
    ENGINE_TYPE(Kiv_OfferWall)
    ENGINE_OPERATIONS(Kiv_OfferWall, ShowRewardedVideo)
public:

    // --- editor values ---
    bool EnabeOfferWall = false;  // read by no operation
    engine::Ref<engine::GameObject> OfferWall;
    int SequenceID = 0;  // read by no operation

    static constexpr double kOfferDelaySeconds = 2.0;

    void Start() override;

    // Bound to the panel's watch button.
    void ShowRewardedVideo();

private:
    void RewardedVideoCompleted();
    engine::Routine OfferLater();
};

}  // namespace game
