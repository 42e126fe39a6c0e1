#pragma once
// The walking robot's combat layer: ground mode (follow camera, stomps, jump, fold into a car)
// and aim mode (the camera rig rides an anchor on the robot and turns by drags, a crosshair
// follows what the camera looks at, the gun is raised at it, and a held "FireBullets" runs a
// bullet stream that deals 20 to what the crosshair was on, once per press).
//
// Stomps: the stomp buttons call StompHit / StompHit2 (trigger, sound, effect, a short shake);
// the stomp clips call Damage / Damage1 when they hit the ground, which blast every object named
// "Robot" within radius_ and free the robot for the next stomp 2 s (stomp 1) or 1.5 s (stomp 2)
// later. The walk and run clips call LeftFoot / RightFoot.
//
// Scene objects it shows, hides and turns may be left unset; each step then skips what it lacks.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "plugins/weapons/WeaponLauncher.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

namespace game {

class ThirdPersonUserControlZupo;

class PlayerController : public engine::Behaviour {
    ENGINE_TYPE(PlayerController)
    ENGINE_OPERATIONS(PlayerController, GroundShootingMode, Stomping, StompHit, StompHit2, Damage, Damage1, UnStomp,
                      UnStomp2, LeftFoot, RightFoot, FireMissile)
public:
    engine::Ref<engine::GameObject> gunMesh;
    engine::Ref<engine::GameObject> crossHair;
    engine::Ref<engine::ParticleSystem> muzzle;
    engine::Ref<engine::ParticleSystem> bullets;
    engine::Ref<engine::Transform> bulletSpawnPoint;
    unsigned layerMask = (1u << 0) | (1u << 9);
    engine::Ref<engine::GameObject> fireButton;
    engine::Ref<engine::GameObject> touchPannal;
    engine::Ref<engine::GameObject> stompButton, stompButton2;
    engine::Ref<engine::Image> fireModeBtn;
    engine::Ref<engine::GameObject> missileButton;
    engine::Ref<engine::GameObject> TransformBtn;
    std::vector<engine::Ref<engine::GameObject>> disableControlles;
    engine::Ref<engine::GameObject> jumpBtn;
    std::optional<engine::Sprite> overRideSprite;
    engine::Ref<engine::Transform> playerUperBody;
    engine::Ref<engine::Transform> playerUperArm;
    glm::vec3 uperBodyRotation{0.0f};
    glm::vec3 uperArmRotation{0.0f};
    engine::Ref<engine::Transform> dumyUperRotation;
    engine::Ref<engine::Transform> mainCam;
    std::vector<engine::Ref<engine::Transform>> camTargetObject;
    float camShakeBackSpeed = 5.0f;
    std::shared_ptr<engine::AudioClip> stompSound;
    engine::Ref<engine::GameObject> stompObj, stompObj2;
    float radius_ = 6.0f;
    std::shared_ptr<engine::AudioClip> leftFootStep, rightFootStep;
    // The gun's report, repeated every gunSoundInterval seconds while the stream runs.
    std::shared_ptr<engine::AudioClip> gunSound;
    float gunSoundInterval = 0.12f;
    // Fired by the missile button (shown in aim mode when the bazooka is granted).
    engine::Ref<weapons::WeaponLauncher> missileLauncher;
    // Where the gun rests (local angles) when the aim point lies too far to the side or behind.
    glm::vec3 gunRestAngles{265.0f, 130.0f, -140.0f};
    bool shootingMode = false;
    bool groundShooting = false;
    bool transforming = false;

    const engine::RaycastHit& hit() const { return hit_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    void GroundShootingMode();
    void Stomping();
    void StompHit();
    void StompHit2();
    void Damage(float damage);
    void Damage1(float damage);
    void UnStomp();
    void UnStomp2();
    void LeftFoot();
    void RightFoot();
    void FireMissile();

private:
    static void Show(const engine::Ref<engine::GameObject>& g, bool shown);
    void StartStomp(const char* trigger, const engine::Ref<engine::GameObject>& effect);
    void Blast(float damage);
    void Play(const std::shared_ptr<engine::AudioClip>& clip);
    void PlaceCrossHair(const glm::vec3& point);
    void ShowShot();

    engine::Ref<ThirdPersonUserControlZupo> tpu_;
    engine::Ref<engine::Animator> anime_;
    engine::Ref<engine::AudioSource> myAudio_;
    engine::Ref<engine::Camera> camComponent_;
    engine::RaycastHit hit_;
    std::vector<engine::Collider*> overlaps_;  // kept to reuse its storage
    float nextGunSound_ = 0.0f;
};

}  // namespace game
