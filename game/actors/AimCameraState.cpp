/*
 * Moves control between two camera components of one object, with konSa_ true while the free orbit
 * camera is the chosen one. MainStartIt has to find both components first, because the switch
 * methods return early without them. The static-like GameManager flag carries the choice over a
 * restart, and UseFree does the actual swap.
 */
#include "game/actors/AimCameraState.h"

#include "game/actors/FollowCameraZupo.h"
#include "game/session/GameManager.h"

namespace game {

void AimCameraState::MainStartIt() {
    engine::GameObject* cam = PlayerCamera.get();
    if (!cam) return;
    Follow_ = cam->GetComponent<FollowCameraZupo>();
    FreeCam_ = cam->GetComponent<plugins::OrbitCamera>();
    // The free camera orbits whatever the follow camera was given: the chosen robot.
    if (FreeCam_ && Follow_ && Follow_->target()) FreeCam_->target = Follow_->target();
    GameManager& gm = GameManager::Instance();
    if (!gm.FollowCameraStart) return;
    if (plugins::SwitchButton* b = AimButton.get()) b->SetInUse(true);
    // The saved choice is used up here, so it brings the free camera back for one start unless
    // MyCameraState sets it again.
    gm.FollowCameraStart = false;
    konSa_ = true;
    UseFree(true);
}

void AimCameraState::MyCameraState() {
    FollowCameraZupo* follow = Follow_.get();
    plugins::OrbitCamera* free = FreeCam_.get();
    if (!follow || !free) return;
    GameManager& gm = GameManager::Instance();
    // A second call while the free camera is on takes the other branch, so this one method works
    // as a toggle.
    if (!free->enabled() && !konSa_) {
        gm.FollowCameraStart = true;
        konSa_ = true;
        free->set_enabled(true);
        free->Init();
        follow->set_enabled(false);
    } else if (!follow->enabled() && konSa_) {
        gm.FollowCameraStart = false;
        konSa_ = false;
        UseFree(false);
    }
}

void AimCameraState::Kuta() {
    FollowCameraZupo* follow = Follow_.get();
    if (!follow || follow->enabled() || !konSa_) return;
    GameManager::Instance().FollowCameraStart = false;
    konSa_ = false;
    UseFree(false);
}

// Unlike Kuta, this leaves FollowCameraStart as it is, so a choice saved by MyCameraState still
// holds at the next MainStartIt.
void AimCameraState::MyCameraStateUp() {
    FollowCameraZupo* follow = Follow_.get();
    if (!follow || follow->enabled() || !konSa_) return;
    konSa_ = false;
    UseFree(false);
}

void AimCameraState::UseFree(bool free) {
    if (plugins::OrbitCamera* f = FreeCam_.get()) f->set_enabled(free);
    if (FollowCameraZupo* follow = Follow_.get()) follow->set_enabled(!free);
}

}  // namespace game
