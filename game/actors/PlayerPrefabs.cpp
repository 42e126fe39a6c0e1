#include "game/actors/PlayerPrefabs.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Euler.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Models.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/AimCameraState.h"
#include "game/actors/FollowCameraZupo.h"
#include "game/actors/PlayerController.h"
#include "game/actors/RobotAnimation.h"
#include "game/actors/ThirdPersonCharacterZupo.h"
#include "game/actors/ThirdPersonUserControlZupo.h"
#include "game/session/GameManager.h"
#include "plugins/camerafx/CameraShake.h"
#include "plugins/camerafx/SmoothLook.h"
#include "plugins/character/Health.h"
#include "plugins/character/OrbitCamera.h"
#include "plugins/weapons/WeaponLauncher.h"

namespace game {

namespace {

constexpr const char* kTorso = "Hips/Waist/Torso";
constexpr const char* kArm = "Hips/Waist/Torso/ShoulderR/ArmR";
constexpr const char* kGun = "Hips/Waist/Torso/ShoulderR/ArmR/ForearmR/HandR/Gun";

// The sound files are optional: without one the clip keeps its length for the mixer.
std::shared_ptr<engine::AudioClip> Sound(engine::Engine& e, const std::string& file, double seconds) {
    const std::string asset = "sounds/" + file + ".wav";
    if (e.resources().AssetExists(asset)) return engine::AudioClip::Load(file, e.resources().assets(), asset, seconds);
    return engine::AudioClip::Create(file, seconds);
}

// The rest-pose bounds of everything the body draws, in the body's own space.
void DrawnBounds(engine::Transform* body, engine::Transform* t, glm::vec3& lo, glm::vec3& hi) {
    // lo and hi only ever grow, so the result also contains whatever box the caller passed in.
    if (auto* filter = t->gameObject()->GetComponent<engine::MeshFilter>()) {
        const engine::Mesh& mesh = filter->mesh();
        // The three low bits of i pick the corner: i = 5 (binary 101) takes max x, min y and max
        // z. All eight are needed because a turned child's min and max corners need not be the
        // extremes in the body's space.
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner((i & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                                   (i & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                                   (i & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
            const glm::vec3 p = body->InverseTransformPoint(t->TransformPoint(corner));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    for (engine::Transform* child : t->children()) DrawnBounds(body, child, lo, hi);
}

// A clip's rotation of one joint at its start, as local Euler angles (the rest pose without it).
glm::vec3 PoseAngles(const engine::Model& model, const char* clipName, const std::string& path,
                     const engine::Transform* joint) {
    // Starting from the joint's own rotation means a component the clip has no curve for keeps its
    // rest value. Without a joint the start is no rotation at all.
    glm::quat q = joint ? joint->localRotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (engine::ClipPtr clip = model.FindClip(clipName)) {
        for (const engine::PropertyCurve& pc : clip->curves) {
            // A rotation is stored as four separate curves, one for each quaternion component, so
            // the loop has to go through all the curves and collect the ones that share this path.
            if (pc.path != path) continue;
            const float v = pc.curve.Evaluate(0.0f);
            if (pc.property == "localRotation.x") q.x = v;
            if (pc.property == "localRotation.y") q.y = v;
            if (pc.property == "localRotation.z") q.z = v;
            if (pc.property == "localRotation.w") q.w = v;
        }
    }
    // The four values are read one by one and may mix clip and rest pose, so together they need
    // not have unit length; the conversion to angles gets a normalized quaternion.
    return engine::math::ToEuler(glm::normalize(q));
}

engine::ParticleSystem* Particles(engine::Engine& e, const char* name, engine::Transform* parent, glm::vec4 colour) {
    engine::GameObject* g = e.CreateGameObject(name, parent->gameObject());
    auto* p = g->AddComponent<engine::ParticleSystem>();
    // The system stays quiet until something plays it, so showing the gun does not by itself start
    // its effects.
    p->playOnAwake = false;
    p->startColor = colour;
    return p;
}

// The gun's stream and flash at its muzzle, as the combat layer plays them while firing.
void AddGunEffects(engine::Engine& e, PlayerController& combat, engine::Transform* muzzle) {
    engine::ParticleSystem* stream = Particles(e, "Bullets", muzzle, {1.0f, 0.85f, 0.35f, 1.0f});
    // At 60 units a second for 0.25 s a round flies about 15 units before it vanishes, and at 40 a
    // second about 10 are in the air at once. These particles are only the look of the stream.
    stream->startSpeed = 60.0f;
    stream->startLifetime = 0.25f;
    stream->startSize = 0.08f;
    stream->shapeAngle = 1.5f;
    stream->rateOverTime = 40.0f;
    engine::ParticleSystem* flash = Particles(e, "MuzzleFlash", muzzle, {1.0f, 0.95f, 0.6f, 1.0f});
    // Short-lived and slow, so the flash stays at the muzzle: 1.5 * 0.06 is 0.09 units of travel,
    // with three or four particles alive at a time.
    flash->startSpeed = 1.5f;
    flash->startLifetime = 0.06f;
    flash->startSize = 0.35f;
    flash->shapeAngle = 40.0f;
    flash->rateOverTime = 60.0f;
    combat.bullets = stream;
    combat.muzzle = flash;
}

// The bazooka: slow explosive rounds from the gun's muzzle, towards the crosshair; they pass the
// player's own bodies.
weapons::WeaponLauncher* AddMissileLauncher(engine::Engine& e, engine::GameObject& body, engine::Transform* muzzle) {
    // The launcher sits on the muzzle object itself, so it moves and turns with the gun.
    auto* launcher = muzzle->gameObject()->AddComponent<weapons::WeaponLauncher>();
    launcher->fireInterval = 1.2f;
    launcher->infiniteAmmo = true;
    launcher->damage = 60;
    launcher->prewarm = 2;
    auto& p = *launcher->projectile;
    // Speed and lifetime together limit the reach: 35 * 4 is 140 units if nothing is hit first.
    p.speed = 35.0f;
    p.lifeTime = 4.0f;
    p.radius = 0.18f;
    p.explosive = true;
    p.explosionRadius = 4.0f;
    p.ignoreTags = {"Player"};
    p.color = {1.0f, 0.4f, 0.1f, 1.0f};
    // The shot plays through the body's audio source, so that component must already be on the
    // body when this function is called.
    launcher->sound = body.GetComponent<engine::AudioSource>();
    launcher->shotClip = Sound(e, "missile_launch", 0.8);
    return launcher;
}

// A ring of dust round the feet, shown while a stomp lasts.
engine::GameObject* StompDust(engine::Engine& e, const char* name, engine::GameObject* body, float size, int count) {
    engine::GameObject* g = e.CreateGameObject(name, body);
    g->transform()->set_localPosition({0.0f, 0.1f, 0.0f});
    // Tips the local z axis straight up, so that the very wide cone set below opens almost flat
    // around the feet.
    g->transform()->set_localRotation(engine::math::Euler(-90.0f, 0.0f, 0.0f));
    auto* dust = g->AddComponent<engine::ParticleSystem>();
    dust->loop = false;
    dust->duration = 0.3f;
    // Spreads the wanted number over the burst: 40 particles in 0.3 s is a rate of about 133 a
    // second, 70 is about 233. Changing the duration therefore keeps the count.
    dust->rateOverTime = static_cast<float>(count) / dust->duration;
    dust->shapeAngle = 88.0f;  // out along the ground
    dust->startSpeed = 6.0f * size;
    dust->startLifetime = 0.7f;
    dust->startSize = 0.5f * size;
    dust->startColor = {0.75f, 0.68f, 0.55f, 0.8f};
    g->SetActive(false);
    return g;
}

// The stand-in body: a capsule with a visor that shows which way it faces.
engine::GameObject* StandInBody(engine::Engine& e, const std::string& name, const std::shared_ptr<engine::Material>& paint) {
    engine::GameObject* body = e.CreateGameObject(name);
    // Switched off before anything is attached, so the body is never active while half built.
    body->SetActive(false);
    engine::GameObject* model = e.CreateGameObject("Model", body);
    // Raised by half the 1.8 height, which puts the body's origin at the feet, where the collider
    // set up later also expects it.
    model->transform()->set_localPosition({0.0f, 0.9f, 0.0f});
    auto* filter = model->AddComponent<engine::MeshFilter>();
    filter->shape = engine::MeshShape::Capsule;
    filter->size = {0.8f, 1.8f, 0.8f};
    model->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(paint);
    engine::GameObject* visor = e.CreateGameObject("Visor", model);
    // Relative to the model, so the visor is 0.9 + 0.55 = 1.45 above the feet. Its front face
    // reaches 0.33 + 0.1 = 0.43, just beyond the capsule's half width of 0.4, so it shows on the
    // +z side.
    visor->transform()->set_localPosition({0.0f, 0.55f, 0.33f});
    auto* visorMesh = visor->AddComponent<engine::MeshFilter>();
    visorMesh->shape = engine::MeshShape::Box;
    visorMesh->size = {0.6f, 0.18f, 0.2f};
    auto glass = std::make_shared<engine::Material>("Visor");
    glass->color = {0.1f, 0.9f, 1.0f, 1.0f};
    visor->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(glass);
    return body;
}

}  // namespace

engine::GameObject* BuildWalkingRobot(engine::Engine& e, const std::string& name,
                                      const std::shared_ptr<engine::Material>& paint, const std::string& model) {
    auto& models = e.service<engine::Models>();
    engine::ModelPtr robot = !model.empty() && models.Exists(model) ? models.Load(model) : nullptr;
    engine::GameObject* body = robot ? robot->Instantiate(e) : nullptr;
    if (body) {
        body->SetActive(false);
        body->name = name;
    } else {
        // Cleared because a model may have loaded and still given no body. The later tests of
        // robot choose the bounds, the animations and the joint wiring, and all of them must agree
        // with the body in use.
        robot = nullptr;
        body = StandInBody(e, name, paint);
    }
    body->tag = "Player";
    body->layer = engine::layers::Player;

    // The capsule wraps the model's height; its radius takes the body, not the arms' reach.
    glm::vec3 lo(0.0f), hi(0.0f, 1.8f, 0.0f);
    if (robot) DrawnBounds(body->transform(), body->transform(), lo, hi);
    const float height = std::max(hi.y, 1.0f);
    // A quarter of the wider horizontal side, kept between 0.35 and 0.55: a model 1.6 wide gets
    // 0.4, one 1.0 wide is raised from 0.25 to 0.35, and one 3.0 wide is cut from 0.75 to 0.55.
    const float radius = std::clamp(0.25f * std::max(hi.x - lo.x, hi.z - lo.z), 0.35f, 0.55f);
    auto* capsule = body->AddComponent<engine::CapsuleCollider>();
    capsule->set_radius(radius);
    capsule->set_height(height);
    // Centred half its height up, so the capsule's lower end is at the body's origin.
    capsule->set_center({0.0f, height * 0.5f, 0.0f});
    auto* rb = body->AddComponent<engine::Rigidbody>();
    rb->set_mass(80.0f);
    // Keeps collisions from tipping the upright capsule over; turning is left to code and
    // animation.
    rb->set_freezeRotation(true);

    body->AddComponent<engine::Animator>()->set_controller(robot ? MakeRobotController(*robot)
                                                                 : MakeWalkingRobotController());
    auto* voice = body->AddComponent<engine::AudioSource>();
    voice->playOnAwake = false;
    // Plays flat, so the robot's own sounds do not fade or pan as the camera moves around it.
    voice->spatialBlend = 0.0f;
    body->AddComponent<ThirdPersonUserControlZupo>();
    // The ground ray starts 0.1 above the feet; a little more than that finds the ground through
    // the physics' contact margin and on small steps.
    body->AddComponent<ThirdPersonCharacterZupo>()->m_GroundCheckDistance = 0.3f;

    // Where the camera rig rides in aim mode: behind the right shoulder. It hangs from the body,
    // not the torso, so bending to aim does not swing the view.
    engine::GameObject* anchor = e.CreateGameObject("AimCamAnchor", body);
    anchor->transform()->set_localPosition({0.6f, 1.8f, -1.6f});
    engine::GameObject* dummy = e.CreateGameObject("AimDummy", body);
    dummy->transform()->set_localPosition({0.0f, height * 0.7f, 0.0f});

    auto* combat = body->AddComponent<PlayerController>();
    combat->camTargetObject = {body->transform(), anchor->transform()};
    combat->dumyUperRotation = dummy->transform();
    combat->radius_ = 6.0f;
    combat->stompSound = Sound(e, "stomp", 0.8);
    combat->leftFootStep = Sound(e, "footstep_left", 0.2);
    combat->rightFootStep = Sound(e, "footstep_right", 0.2);
    combat->gunSound = Sound(e, "gun_shot", 0.2);
    // The second ring is 1.4 times as large and fast as the first: it spreads about 8.4 * 0.7 =
    // 5.9 units outwards, against 4.2.
    combat->stompObj = StompDust(e, "StompDust", body, 1.0f, 40);
    combat->stompObj2 = StompDust(e, "StompDust2", body, 1.4f, 70);
    if (robot) {
        engine::Transform* root = body->transform();
        // Over the right shoulder, far enough back that the backpack does not fill the view.
        anchor->transform()->set_localPosition({0.75f * hi.x + 0.25f, height * 0.9f, lo.z - 2.1f});
        // The paths must match the model's hierarchy name by name. A joint that is not found is
        // stored as unset, and PoseAngles accepts that as well.
        engine::Transform* torso = root->Find(kTorso);
        engine::Transform* arm = root->Find(kArm);
        engine::Transform* gun = root->Find(kGun);
        combat->playerUperBody = torso;
        combat->playerUperArm = arm;
        // The aiming angles come from the first moment of the model's "Aim" clip, so a change to
        // that clip also changes how the robot bends to aim.
        combat->uperBodyRotation = PoseAngles(*robot, "Aim", kTorso, torso);
        combat->uperArmRotation = PoseAngles(*robot, "Aim", kArm, arm);
        if (gun) {
            combat->gunMesh = gun->gameObject();
            // Read while the gun is still in the pose it was loaded with; this replaces the
            // default angles in the header.
            combat->gunRestAngles = gun->localEulerAngles();
            // A gun without a "Muzzle" child can still be shown, but it gets no stream, flash or
            // missile launcher.
            if (engine::Transform* muzzle = gun->Find("Muzzle")) {
                combat->bulletSpawnPoint = muzzle;
                AddGunEffects(e, *combat, muzzle);
                combat->missileLauncher = AddMissileLauncher(e, *body, muzzle);
            }
            // Done last, once everything is hung on the gun: the muzzle, its effects and the
            // launcher are below this object and are switched off and on with it.
            gun->gameObject()->SetActive(false);  // shown in aim mode
        }
    }
    auto* health = body->AddComponent<plugins::Health>();
    // The listener captures nothing and asks for the game manager only at the moment of death, so
    // it holds no pointer that could go stale.
    health->AddDeadListener([](engine::GameObject&) { GameManager::Instance().GameLoose(0); });
    return body;
}

engine::GameObject* BuildRobotCameraRig(engine::Engine& e, const std::vector<engine::GameObject*>& robots) {
    engine::GameObject* rig = e.CreateGameObject("RoboCamera");
    auto* follow = rig->AddComponent<FollowCameraZupo>();
    for (engine::GameObject* r : robots) follow->Players.push_back(r);
    // With an empty list the rig is still built, but it has no target to follow.
    if (!robots.empty()) follow->Target = robots.front();
    follow->distance = 6.0f;
    follow->height = 1.6f;
    follow->Angle = 15.0f;
    follow->lineOfSightMask = 1u << engine::layers::Default;
    // Added switched off, so that at the start the follow camera alone steers the rig; the orbit
    // camera below is off for the same reason.
    rig->AddComponent<plugins::SmoothLook>()->set_enabled(false);
    rig->AddComponent<plugins::CameraShake>();
    auto* orbit = rig->AddComponent<plugins::OrbitCamera>();
    orbit->set_enabled(false);
    rig->AddComponent<AimCameraState>()->PlayerCamera = rig;

    // Must stay the first object parented to the rig, because the camera is looked for by position
    // in the hierarchy and not by name.
    engine::GameObject* pivot = e.CreateGameObject("CameraPivot", rig);
    engine::GameObject* eye = e.CreateGameObject("Main Camera", pivot);
    eye->tag = "MainCamera";
    eye->AddComponent<engine::Camera>()->farClipPlane = 1500.0f;

    // Robots receive the rig's transform and not the camera's, so they follow the rig's heading. A
    // body without the component is skipped.
    for (engine::GameObject* r : robots)
        if (auto* input = r->GetComponent<ThirdPersonUserControlZupo>()) input->m_Cam = rig->transform();
    for (engine::GameObject* r : robots)
        if (auto* combat = r->GetComponent<PlayerController>()) combat->mainCam = rig->transform();
    return rig;
}

}  // namespace game
