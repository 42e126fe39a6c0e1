#pragma once
// The rewarded-video offer panel: hidden when its scene starts, it offers a video 2 seconds later
// (when the panel is switched on and no offer was taken this session). The watch button asks the
// ad manager for sequence SequenceID and takes the offer (the session's ad is marked, the panel
// hides); its close button takes it too, so the offer is made once a session. The coins of a
// rewarded video come from the ad manager alone.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

class Kiv_OfferWall : public engine::Behaviour {
    ENGINE_TYPE(Kiv_OfferWall)
    ENGINE_OPERATIONS(Kiv_OfferWall, ShowRewardedVideo, Decline)
public:

    // --- editor values ---
    bool EnabeOfferWall = false;  // the offer is made at all
    engine::Ref<engine::GameObject> OfferWall;
    int SequenceID = 4;  // the sequence the watch button asks for

    static constexpr double kOfferDelaySeconds = 2.0;

    void Start() override;

    // Bound to the panel's watch button.
    void ShowRewardedVideo();
    // Bound to the panel's close button.
    void Decline();

private:
    void RewardedVideoCompleted();
    engine::Routine OfferLater();
};

}  // namespace game
