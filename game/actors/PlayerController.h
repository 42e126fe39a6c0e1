#pragma once
// The walking robot's combat layer: ground mode (follow camera, stomps, jump, fold into a car)
// and aim mode (the camera rig rides an anchor on the robot and turns by drags, a crosshair
// follows what the camera looks at, and a held "FireBullets" runs a bullet stream that deals 20
// to what the crosshair was on, once per press). Scene objects it shows and hides may be left
// unset; each step then skips what it lacks.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class ThirdPersonUserControlZupo;

class PlayerController : public engine::Behaviour {
    ENGINE_TYPE(PlayerController)
    ENGINE_OPERATIONS(PlayerController, GroundShootingMode, Stomping, UnStomp, UnStomp2)
public:
    engine::Ref<engine::GameObject> gunMesh;
    engine::Ref<engine::GameObject> crossHair;
    engine::Ref<engine::ParticleSystem> muzzle;
    engine::Ref<engine::ParticleSystem> bullets;
    unsigned layerMask = (1u << 0) | (1u << 9);
    engine::Ref<engine::GameObject> fireButton;
    engine::Ref<engine::GameObject> touchPannal;
    engine::Ref<engine::GameObject> stompButton, stompButton2;
    engine::Ref<engine::GameObject> missileButton;
    engine::Ref<engine::GameObject> TransformBtn;
    std::vector<engine::Ref<engine::GameObject>> disableControlles;
    engine::Ref<engine::GameObject> jumpBtn;
    engine::Ref<engine::Transform> mainCam;
    std::vector<engine::Ref<engine::Transform>> camTargetObject;
    float camShakeBackSpeed = 5.0f;
    bool shootingMode = false;
    bool groundShooting = false;
    bool transforming = false;

    const engine::RaycastHit& hit() const { return hit_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

    void GroundShootingMode();
    void Stomping();
    void UnStomp() { transforming = false; }
    void UnStomp2() { transforming = false; }

private:
    static void Show(const engine::Ref<engine::GameObject>& g, bool shown);
    engine::Ref<ThirdPersonUserControlZupo> tpu_;
    engine::RaycastHit hit_;
};

}  // namespace game
