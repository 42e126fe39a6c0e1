#include "game/ads/Kiv_OfferWall.h"

#include "game/session/GameManager.h"

namespace game {


void Kiv_OfferWall::Start() {
    if (engine::GameObject* panel = OfferWall.get()) panel->SetActive(false);
    if (OfferWall && !GameManager::Instance().SessionAd) StartRoutine(OfferLater());
}

// The moment an offer would be made; what to offer is not decided yet, so the panel stays hidden.
engine::Routine Kiv_OfferWall::OfferLater() { co_await engine::WaitForSeconds{kOfferDelaySeconds}; }

void Kiv_OfferWall::ShowRewardedVideo() {}

void Kiv_OfferWall::RewardedVideoCompleted() {
    GameManager::Instance().SessionAd = true;
    if (engine::GameObject* panel = OfferWall.get()) panel->SetActive(false);
}

}  // namespace game
