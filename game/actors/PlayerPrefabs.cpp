#include "game/actors/PlayerPrefabs.h"

#include "engine/anim/Animator.h"
#include "engine/math/Euler.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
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

namespace game {

engine::GameObject* BuildWalkingRobot(engine::Engine& e, const std::string& name,
                                      const std::shared_ptr<engine::Material>& paint) {
    engine::GameObject* body = e.CreateGameObject(name);
    body->tag = "Player";
    body->layer = engine::layers::Player;
    body->SetActive(false);

    engine::GameObject* model = e.CreateGameObject("Model", body);
    model->transform()->set_localPosition({0.0f, 0.9f, 0.0f});
    auto* filter = model->AddComponent<engine::MeshFilter>();
    filter->shape = engine::MeshShape::Capsule;
    filter->size = {0.8f, 1.8f, 0.8f};
    model->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(paint);
    // A visor shows which way the robot faces.
    engine::GameObject* visor = e.CreateGameObject("Visor", model);
    visor->transform()->set_localPosition({0.0f, 0.55f, 0.33f});
    auto* visorMesh = visor->AddComponent<engine::MeshFilter>();
    visorMesh->shape = engine::MeshShape::Box;
    visorMesh->size = {0.6f, 0.18f, 0.2f};
    auto glass = std::make_shared<engine::Material>("Visor");
    glass->color = {0.1f, 0.9f, 1.0f, 1.0f};
    visor->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(glass);

    auto* capsule = body->AddComponent<engine::CapsuleCollider>();
    capsule->set_radius(0.4f);
    capsule->set_height(1.8f);
    capsule->set_center({0.0f, 0.9f, 0.0f});
    auto* rb = body->AddComponent<engine::Rigidbody>();
    rb->set_mass(80.0f);
    rb->set_freezeRotation(true);

    body->AddComponent<engine::Animator>()->set_controller(MakeWalkingRobotController());
    body->AddComponent<ThirdPersonUserControlZupo>();
    // The ground ray starts 0.1 above the feet; a little more than that finds the ground through
    // the physics' contact margin and on small steps.
    body->AddComponent<ThirdPersonCharacterZupo>()->m_GroundCheckDistance = 0.3f;
    // Where the camera rig rides in aim mode: over the right shoulder.
    engine::GameObject* anchor = e.CreateGameObject("AimAnchor", body);
    anchor->transform()->set_localPosition({0.6f, 1.8f, -1.6f});
    auto* combat = body->AddComponent<PlayerController>();
    combat->camTargetObject = {body->transform(), anchor->transform()};
    auto* health = body->AddComponent<plugins::Health>();
    health->AddDeadListener([](engine::GameObject&) { GameManager::Instance().GameLoose(0); });
    return body;
}

engine::GameObject* BuildRobotCameraRig(engine::Engine& e, const std::vector<engine::GameObject*>& robots) {
    engine::GameObject* rig = e.CreateGameObject("RoboCamera");
    auto* follow = rig->AddComponent<FollowCameraZupo>();
    for (engine::GameObject* r : robots) follow->Players.push_back(r);
    if (!robots.empty()) follow->Target = robots.front();
    follow->distance = 6.0f;
    follow->height = 1.6f;
    follow->Angle = 15.0f;
    follow->lineOfSightMask = 1u << engine::layers::Default;
    rig->AddComponent<plugins::SmoothLook>()->set_enabled(false);
    rig->AddComponent<plugins::CameraShake>();
    auto* orbit = rig->AddComponent<plugins::OrbitCamera>();
    orbit->set_enabled(false);
    rig->AddComponent<AimCameraState>()->PlayerCamera = rig;

    engine::GameObject* pivot = e.CreateGameObject("CameraPivot", rig);
    engine::GameObject* eye = e.CreateGameObject("Main Camera", pivot);
    eye->tag = "MainCamera";
    eye->AddComponent<engine::Camera>()->farClipPlane = 1500.0f;

    for (engine::GameObject* r : robots)
        if (auto* input = r->GetComponent<ThirdPersonUserControlZupo>()) input->m_Cam = rig->transform();
    for (engine::GameObject* r : robots)
        if (auto* combat = r->GetComponent<PlayerController>()) combat->mainCam = rig->transform();
    return rig;
}

}  // namespace game
