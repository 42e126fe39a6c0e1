#pragma once
// The robot camera's switch between the follow camera and the free orbit camera, kept across
// level restarts in GameManager.FollowCameraStart. Each switch turns one of the two camera
// components of `PlayerCamera` on and the other off. Bound to the on-screen aim switch:
// MyCameraState when it is pressed on, Kuta or MyCameraStateUp when it is released.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "plugins/character/OrbitCamera.h"
#include "plugins/controls/SwitchButton.h"

namespace game {

class FollowCameraZupo;

class AimCameraState : public engine::Behaviour {
    ENGINE_TYPE(AimCameraState)
    ENGINE_OPERATIONS(AimCameraState, MainStartIt, MyCameraState, MyCameraStateUp, Kuta)
public:
    engine::Ref<engine::GameObject> PlayerCamera;
    engine::Ref<plugins::SwitchButton> AimButton;  // marked "in use" while the free camera is on

    FollowCameraZupo* Follow() const { return Follow_.get(); }
    plugins::OrbitCamera* FreeCam() const { return FreeCam_.get(); }
    bool konSa() const { return konSa_; }

    void Start() override { MainStartIt(); }
    void MainStartIt();
    void MyCameraState();
    void MyCameraStateUp();
    void Kuta();

private:
    void UseFree(bool free);
    engine::Ref<FollowCameraZupo> Follow_;
    engine::Ref<plugins::OrbitCamera> FreeCam_;
    bool konSa_ = false;
};

}  // namespace game
