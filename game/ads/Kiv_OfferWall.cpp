/*
 * Hides the offer panel at Start and shows it after a wait. Both buttons end in
 * RewardedVideoCompleted, which sets GameManager's SessionAd, the flag that stops further offers.
 */
#include "game/ads/Kiv_OfferWall.h"

#include "engine/core/Engine.h"
#include "game/ads/AdManager.h"
#include "game/session/GameManager.h"

namespace game {


void Kiv_OfferWall::Start() {
    if (engine::GameObject* panel = OfferWall.get()) panel->SetActive(false);
    if (OfferWall && !GameManager::Instance().SessionAd) StartRoutine(OfferLater());
}

engine::Routine Kiv_OfferWall::OfferLater() {
    co_await engine::WaitForSeconds{kOfferDelaySeconds};
    // SessionAd is tested again because it may have been set during the wait.
    if (!EnabeOfferWall || GameManager::Instance().SessionAd) co_return;
    if (engine::GameObject* panel = OfferWall.get()) panel->SetActive(true);
}

void Kiv_OfferWall::ShowRewardedVideo() {
    if (AdManager* m = AdManager::Instance())
        m->ShowSequence(SequenceID);
    else
        engine().log().Warning("Offer: no ad manager in the loaded scenes");
    // Runs even when no ad manager was found, so pressing the button always uses up the offer.
    RewardedVideoCompleted();
}

void Kiv_OfferWall::Decline() { RewardedVideoCompleted(); }

void Kiv_OfferWall::RewardedVideoCompleted() {
    GameManager::Instance().SessionAd = true;
    if (engine::GameObject* panel = OfferWall.get()) panel->SetActive(false);
}

}  // namespace game
