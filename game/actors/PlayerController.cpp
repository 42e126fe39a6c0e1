#include "game/actors/PlayerController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Euler.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/FollowCameraZupo.h"
#include "game/actors/ThirdPersonUserControlZupo.h"
#include "plugins/camerafx/CameraShake.h"
#include "plugins/camerafx/SmoothLook.h"
#include "plugins/effects/Effects.h"

namespace game {

namespace {

constexpr float kExplosionForce = 1000.0f;
constexpr float kStompShakePower = 0.08f;
constexpr float kStompShakeSeconds = 0.2f;

}  // namespace

void PlayerController::Show(const engine::Ref<engine::GameObject>& g, bool shown) {
    if (engine::GameObject* o = g.get()) o->SetActive(shown);
}

void PlayerController::Awake() {
    tpu_ = GetComponent<ThirdPersonUserControlZupo>();
    anime_ = GetComponent<engine::Animator>();
    myAudio_ = GetComponent<engine::AudioSource>();
    engine::Transform* cam = mainCam.get();
    if (cam && cam->childCount() > 0 && cam->GetChild(0)->childCount() > 0)
        camComponent_ = cam->GetChild(0)->GetChild(0)->gameObject()->GetComponent<engine::Camera>();
}

void PlayerController::OnEnable() {
    transforming = false;
    for (auto& g : disableControlles) Show(g, true);
}

void PlayerController::FixedUpdate() {
    if (!shootingMode) return;
    engine::Transform* cam = mainCam.get();
    if (!cam) return;
    // A miss clears the hit, so a press then deals no damage; crosshair and gun stay put.
    if (!engine().service<engine::Physics>().Raycast(cam->position(), cam->forward(), hit_, 10000.0f, layerMask))
        return;
    PlaceCrossHair(hit_.point);
    // The muzzle may hang from the gun: the gun turns first, so the muzzle's own turn is the last word.
    if (engine::GameObject* gun = gunMesh.get()) gun->transform()->LookAt(hit_.point);
    engine::Transform* spawn = bulletSpawnPoint.get();
    if (spawn) spawn->LookAt(hit_.point);
    // An aim point far to the side or behind would twist the arm round: the gun rests instead.
    if (spawn && engine::math::VectorAngle(cam->forward(), spawn->forward()) > 80.0f) {
        spawn->set_localEulerAngles(glm::vec3(0.0f));
        if (engine::GameObject* gun = gunMesh.get()) gun->transform()->set_localEulerAngles(gunRestAngles);
    }
}

// One round of the stream as it looks: the flash at the muzzle and sparks where the aim ray met.
void PlayerController::ShowShot() {
    auto& fx = effects::Effects::For(engine());
    if (engine::Transform* spawn = bulletSpawnPoint.get())
        fx.MuzzleFlash(spawn->position(), spawn->forward(), 0.7f, false);
    if (hit_.collider.get()) fx.Impact(hit_.point, hit_.normal, 0.7f, false);
}

void PlayerController::FireMissile() {
    if (!shootingMode) return;  // the button only shows in aim mode; a stray key press does nothing
    if (weapons::WeaponLauncher* launcher = missileLauncher.get()) launcher->Shoot();
}

void PlayerController::PlaceCrossHair(const glm::vec3& point) {
    engine::GameObject* mark = crossHair.get();
    engine::Camera* camera = camComponent_.get();
    if (!mark || !camera) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(point);
    if (screen.z <= 0.0f) return;  // behind the camera: no place on the screen
    // UI objects' world positions are screen pixels.
    mark->transform()->set_position(glm::vec3(screen.x, screen.y, 0.0f));
}

void PlayerController::Update() {
    auto& input = engine().service<engine::Input>();
    engine::Animator* anime = anime_.get();
    const bool held = input.GetButton("FireBullets");
    const float now = static_cast<float>(engine().time().time());
    if (held && !groundShooting) {
        groundShooting = true;
        if (anime) anime->SetBool("Shoot", true);
        if (engine::Collider* c = hit_.collider.get())
            engine().SendMessage(c->gameObject(), "ApplyDamage", engine::Value(20));
        if (auto* b = bullets.get()) b->Play();
        if (auto* m = muzzle.get()) m->Play();
        Play(gunSound);
        ShowShot();
        nextGunSound_ = now + gunSoundInterval;
    } else if (!held && groundShooting) {
        groundShooting = false;
        if (anime) anime->SetBool("Shoot", false);
        if (auto* b = bullets.get()) b->Stop();
        if (auto* m = muzzle.get()) m->Stop();
        if (engine::Transform* spawn = bulletSpawnPoint.get(); spawn && spawn->childCount() > 0)
            spawn->GetChild(0)->set_localPosition(glm::vec3(0.0f));
    } else if (groundShooting && gunSoundInterval > 0.0f && now >= nextGunSound_) {
        // The stream keeps sounding and flashing while the button is held; it hurts once a press.
        Play(gunSound);
        ShowShot();
        nextGunSound_ = now + gunSoundInterval;
    }
    if (!shootingMode) return;
    if (engine::Transform* cam = mainCam.get()) {
        // The rig glides back to its anchor after a shake.
        const float k = static_cast<float>(engine().time().deltaTime()) * camShakeBackSpeed;
        cam->set_localPosition(engine::math::Lerp(cam->localPosition(), glm::vec3(0.0f), k));
    }
}

void PlayerController::LateUpdate() {
    if (!shootingMode) return;
    engine::Transform* dummy = dumyUperRotation.get();
    if (engine::Transform* upper = playerUperBody.get()) {
        // Our robots bend the torso forward about its own x axis, so the aim pitch goes there.
        if (dummy) uperBodyRotation.x = dummy->eulerAngles().x;
        upper->set_localEulerAngles(uperBodyRotation);
    }
    if (engine::Transform* arm = playerUperArm.get()) arm->set_localEulerAngles(uperArmRotation);
    engine::Transform* cam = mainCam.get();
    if (!cam) return;
    const glm::vec3 look = cam->eulerAngles();
    transform()->set_rotation(engine::math::Euler(0.0f, look.y, 0.0f));
    if (dummy) {
        const glm::vec3 own = dummy->eulerAngles();
        dummy->set_eulerAngles(glm::vec3(look.x, own.y, own.z));
    }
}

void PlayerController::GroundShootingMode() {
    // A hidden robot (another character, or the robot while it is a car) leaves the rig alone.
    if (transforming || !isActiveAndEnabled()) return;
    engine::Transform* cam = mainCam.get();
    auto* follow = cam ? cam->gameObject()->GetComponent<FollowCameraZupo>() : nullptr;
    auto* look = cam ? cam->gameObject()->GetComponent<plugins::SmoothLook>() : nullptr;
    engine::Animator* anime = anime_.get();
    ThirdPersonUserControlZupo* tpu = tpu_.get();
    if (!shootingMode) {
        shootingMode = true;
        if (tpu) tpu->takeHorizontalInput = false;
        if (follow) follow->set_enabled(false);
        if (cam && camTargetObject.size() > 1 && camTargetObject[1].get()) {
            cam->SetParent(camTargetObject[1].get(), false);
            cam->set_localPosition(glm::vec3(0.0f));
            cam->set_localRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        // The look starts from the anchor's level view, not the follow camera's downward tilt,
        // so the crosshair begins on the horizon ahead rather than on the ground a few metres off.
        if (look) {
            look->Reset();
            look->set_enabled(true);
        }
        if (anime) anime->SetBool("Aim", true);
        Show(touchPannal, true);
        Show(crossHair, true);
        Show(TransformBtn, false);
        Show(jumpBtn, false);
        Show(fireButton, true);
        Show(stompButton, false);
        Show(stompButton2, false);
        if (engine::Image* mode = fireModeBtn.get()) mode->overrideSprite = overRideSprite;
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
    if (engine::Image* mode = fireModeBtn.get()) mode->overrideSprite.reset();
    Show(missileButton, false);
    Show(gunMesh, false);
    Show(jumpBtn, true);
    Show(TransformBtn, true);
    if (engine::GameObject* mark = crossHair.get()) mark->transform()->set_localPosition(glm::vec3(0.0f));
    if (engine::Transform* dummy = dumyUperRotation.get()) dummy->set_localEulerAngles(glm::vec3(0.0f));
    if (auto* b = bullets.get()) b->transform()->set_localEulerAngles(glm::vec3(0.0f));
}

void PlayerController::Stomping() {
    if (transforming) return;
    transforming = true;
    if (engine::Animator* anime = anime_.get()) anime->SetTrigger("Stomp");
}

void PlayerController::StartStomp(const char* trigger, const engine::Ref<engine::GameObject>& effect) {
    if (!transforming) {
        transforming = true;
        if (engine::Animator* anime = anime_.get()) anime->SetTrigger(trigger);
    }
    // A press during a stomp still sounds and shows, but starts no second one.
    Play(stompSound);
    Show(effect, true);
    if (engine::Transform* cam = mainCam.get())
        if (auto* shake = cam->gameObject()->GetComponent<plugins::CameraShake>())
            shake->Shake(kStompShakePower, kStompShakeSeconds);
}

void PlayerController::StompHit() { StartStomp("Stomp", stompObj); }
void PlayerController::StompHit2() { StartStomp("Stomp2", stompObj2); }

void PlayerController::Blast(float damage) {
    const glm::vec3 centre = transform()->position();
    effects::Effects::For(engine()).Impact(centre + glm::vec3(0.0f, 0.05f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                                           radius_ * 0.4f, false);
    engine().service<engine::Physics>().OverlapSphere(centre, radius_, overlaps_);
    // Handlers may switch objects off; references read as absent once something is destroyed.
    std::vector<engine::Ref<engine::Collider>> found(overlaps_.begin(), overlaps_.end());
    for (const engine::Ref<engine::Collider>& ref : found) {
        engine::Collider* c = ref.get();
        if (!c) continue;
        engine::GameObject* g = c->gameObject();
        engine().log().Info(g->name);
        if (g->name != "Robot") continue;
        auto* body = g->GetComponent<engine::Rigidbody>();
        if (!body) continue;
        body->AddExplosionForce(kExplosionForce, centre, radius_);
        // The enemies' handler takes a whole number: the message layer rounds the amount
        // half away from zero.
        engine().SendMessage(g, "ApplyDamage", engine::Value(damage));
    }
}

void PlayerController::Damage(float damage) {
    Blast(damage);
    Invoke("UnStomp", 2.0f);
}

void PlayerController::Damage1(float damage) {
    Blast(damage);
    Invoke("UnStomp2", 1.5f);
}

void PlayerController::UnStomp() {
    transforming = false;
    Show(stompObj, false);
}

void PlayerController::UnStomp2() {
    transforming = false;
    Show(stompObj2, false);
}

void PlayerController::LeftFoot() { Play(leftFootStep); }
void PlayerController::RightFoot() { Play(rightFootStep); }

void PlayerController::Play(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* source = myAudio_.get();
    if (source && clip) source->PlayOneShot(clip);
}

}  // namespace game
