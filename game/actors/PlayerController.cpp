#include "game/actors/PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/actors/FollowCameraZupo.h"
#include "game/actors/ThirdPersonUserControlZupo.h"
#include "plugins/camerafx/SmoothLook.h"

namespace game {

void PlayerController::Show(const engine::Ref<engine::GameObject>& g, bool shown) {
    if (engine::GameObject* o = g.get()) o->SetActive(shown);
}

void PlayerController::Awake() { tpu_ = GetComponent<ThirdPersonUserControlZupo>(); }

void PlayerController::OnEnable() {
    transforming = false;
    for (auto& g : disableControlles) Show(g, true);
}

void PlayerController::FixedUpdate() {
    if (!shootingMode) return;
    engine::Transform* cam = mainCam.get();
    if (!cam) return;
    // A miss clears the hit, so a press then deals no damage.
    engine().service<engine::Physics>().Raycast(cam->position(), cam->forward(), hit_, 10000.0f, layerMask);
}

void PlayerController::Update() {
    auto& input = engine().service<engine::Input>();
    auto* anime = GetComponent<engine::Animator>();
    const bool held = input.GetButton("FireBullets");
    if (held && !groundShooting) {
        groundShooting = true;
        if (anime) anime->SetBool("Shoot", true);
        if (engine::Collider* c = hit_.collider.get()) engine().SendMessage(c->gameObject(), "ApplyDamage", engine::Value(20));
        if (auto* b = bullets.get()) b->Play();
        if (auto* m = muzzle.get()) m->Play();
    } else if (!held && groundShooting) {
        groundShooting = false;
        if (anime) anime->SetBool("Shoot", false);
        if (auto* b = bullets.get()) b->Stop();
        if (auto* m = muzzle.get()) m->Stop();
    }
    if (!shootingMode) return;
    if (engine::Transform* cam = mainCam.get()) {
        // The rig glides back to its anchor after a shake.
        const float k = static_cast<float>(engine().time().deltaTime()) * camShakeBackSpeed;
        cam->set_localPosition(engine::math::Lerp(cam->localPosition(), glm::vec3(0.0f), k));
    }
}

void PlayerController::GroundShootingMode() {
    // A hidden robot (another character, or the robot while it is a car) leaves the rig alone.
    if (transforming || !isActiveAndEnabled()) return;
    engine::Transform* cam = mainCam.get();
    auto* follow = cam ? cam->gameObject()->GetComponent<FollowCameraZupo>() : nullptr;
    auto* look = cam ? cam->gameObject()->GetComponent<plugins::SmoothLook>() : nullptr;
    auto* anime = GetComponent<engine::Animator>();
    ThirdPersonUserControlZupo* tpu = tpu_.get();
    if (!shootingMode) {
        shootingMode = true;
        if (tpu) tpu->takeHorizontalInput = false;
        if (follow) follow->set_enabled(false);
        if (look) {
            look->Reset();
            look->set_enabled(true);
        }
        if (cam && camTargetObject.size() > 1 && camTargetObject[1].get()) {
            cam->SetParent(camTargetObject[1].get(), false);
            cam->set_localPosition(glm::vec3(0.0f));
            cam->set_localRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        if (anime) anime->SetBool("Aim", true);
        Show(touchPannal, true);
        Show(crossHair, true);
        Show(TransformBtn, false);
        Show(jumpBtn, false);
        Show(fireButton, true);
        Show(stompButton, false);
        Show(stompButton2, false);
        Show(missileButton, engine().prefs().GetInt("bazokaActivated", 0) == 1);
        Show(gunMesh, true);
        return;
    }
    shootingMode = false;
    if (tpu) tpu->takeHorizontalInput = true;
    if (cam) cam->SetParent(nullptr, true);
    if (look) look->set_enabled(false);
    if (follow) follow->set_enabled(true);
    if (anime) anime->SetBool("Aim", false);
    Show(touchPannal, false);
    Show(crossHair, false);
    Show(fireButton, false);
    Show(stompButton, true);
    Show(stompButton2, true);
    Show(missileButton, false);
    Show(gunMesh, false);
    Show(jumpBtn, true);
    Show(TransformBtn, true);
}

void PlayerController::Stomping() {
    if (transforming) return;
    transforming = true;
    if (auto* anime = GetComponent<engine::Animator>()) anime->SetTrigger("Stomp");
}

}  // namespace game
