/*
 * Assembles the player's car and the robots' folding models at run time. BuildPlayerCar takes the
 * modelled body if its named parts are all there, else the plain car; both are armed by the same
 * helper, then meet again for tag, health, engine sound and chase camera. The finished objects are
 * handed back hidden, for the caller to show. BuildTransformationModel stands apart: it loads one
 * model and wires its clips into a small state machine driven by two triggers.
 */
#include "game/actors/PlayerCarPrefabs.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Model.h"
#include "engine/render/Models.h"
#include "game/session/GameManager.h"
#include "plugins/character/Health.h"
#include "plugins/vehicle/CarController.h"
#include "plugins/vehicle/CarPrefab.h"
#include "plugins/vehicle/ChaseCamera.h"
#include "plugins/vehicle/EngineSound.h"
#include "plugins/weapons/Weapon.h"
#include "plugins/weapons/WeaponLauncher.h"

namespace game {

namespace {

// A sound of assets/sounds, or a silent clip of the same length when the file is missing.
std::shared_ptr<engine::AudioClip> Sound(engine::Engine& e, const std::string& name, double seconds) {
    const std::string asset = "sounds/" + name + ".wav";
    if (e.resources().AssetExists(asset)) return engine::AudioClip::Load(name, e.resources().assets(), asset, seconds);
    return engine::AudioClip::Create(name, seconds);
}

engine::Transform* Child(engine::GameObject* g, const std::string& name) { return g->transform()->Find(name); }

// Spreads the weapon over two objects: the Weapon sits on the car, while the launcher and its
// sound source sit on the muzzle. The last line ties them together by listing the launcher in the
// Weapon.
void Arm(engine::Engine& e, engine::GameObject* car, engine::Transform* muzzle) {
    auto* weapon = car->AddComponent<weapons::Weapon>();
    auto* launcher = muzzle->gameObject()->AddComponent<weapons::WeaponLauncher>();
    launcher->fireInterval = 0.45f;
    launcher->infiniteAmmo = true;
    launcher->damage = 40;
    launcher->muzzle = muzzle;
    launcher->prewarm = 8;
    auto& p = *launcher->projectile;
    p.speed = 70.0f;
    // With the speed above, a rocket that hits nothing covers about 70 * 2.5 = 175 metres before
    // its time runs out.
    p.lifeTime = 2.5f;
    p.radius = 0.18f;
    p.explosive = true;
    p.explosionRadius = 3.5f;
    p.explosionForce = 1500.0f;
    // The car's own rockets pass it, and their blasts spare whoever fired them.
    p.tag = "PlayerShot";
    p.ignoreTags = {"Player", "PlayerShot"};
    p.color = {1.0f, 0.6f, 0.2f, 1.0f};
    auto* source = muzzle->gameObject()->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->set_volume(0.8f);
    launcher->sound = source;
    launcher->shotClip = Sound(e, "missile_launch", 0.6);
    weapon->launchers.emplace_back(launcher);
}

void GiveHealth(engine::GameObject* car) {
    auto* health = car->AddComponent<plugins::Health>();
    // The listener captures nothing and looks the manager up when the death happens, so it holds
    // no pointer that could outlive the car.
    health->AddDeadListener([](engine::GameObject&) { GameManager::Instance().GameLoose(0); });
}

void GiveEngineNote(engine::Engine& e, engine::GameObject* car) {
    // A source of its own on the car, apart from the muzzle's, so the looping engine note and the
    // shots keep separate clips and volumes.
    auto* source = car->AddComponent<engine::AudioSource>();
    source->clip = Sound(e, "car_engine", 1.0);
    source->loop = true;
    source->playOnAwake = true;
    source->set_volume(0.45f);
    car->AddComponent<vehicle::EngineSound>();
}

// The box car of the vehicle kit, for a build whose model files are missing.
PlayerCar PlainCar(engine::Engine& e) {
    PlayerCar out;
    vehicle::CarSpec def;
    def.name = "PlayerCars";
    out.car = vehicle::BuildCar(e, def);
    engine::GameObject* models = e.CreateGameObject("Models", out.car);
    // Keeps "Models" the first child, as in the modelled car, though the kit has already added its
    // own children.
    models->transform()->SetSiblingIndex(0);
    engine::GameObject* muzzle = e.CreateGameObject("Muzzle", out.car);
    // Half the body length plus 0.2 puts the muzzle just ahead of the nose: a body 4 long gives z
    // = 2.2.
    muzzle->transform()->set_localPosition({0.0f, 0.8f, def.bodySize.z * 0.5f + 0.2f});
    Arm(e, out.car, muzzle->transform());
    return out;
}

}  // namespace

PlayerCar BuildPlayerCar(engine::Engine& e, int robots) {
    engine::Engine::BuildScope build(e);
    auto& models = e.service<engine::Models>();
    PlayerCar out;
    engine::GameObject* car = models.Instantiate("car_body");
    engine::Transform* holder = car ? Child(car, "Models") : nullptr;
    const char* wheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    std::vector<engine::Transform*> wheels;
    // A wheel that isn't found is skipped, so the count checked below reveals it; those found keep
    // the order of the names, which is the order MakeDrivable receives.
    for (const char* n : wheelNames)
        if (engine::Transform* w = car ? Child(car, n) : nullptr) wheels.push_back(w);
    engine::Transform* muzzle = car ? Child(car, "Muzzle") : nullptr;

    // All or nothing: one absent part discards the whole body, and the half-usable instance is
    // destroyed before the plain car replaces it.
    if (!car || !holder || wheels.size() != 4 || !muzzle) {
        e.log().Error("The car body model is missing or incomplete; the player drives a plain car");
        if (car) e.Destroy(car);
        out = PlainCar(e);
    } else {
        out.car = car;
        car->name = "PlayerCars";
        vehicle::DrivableSpec def;
        def.mass = 1200.0f;
        def.bodySize = kPlayerCarBody;
        // With a box 0.8 high, this centre leaves the collider spanning 0.48 to 1.28 above the
        // car's origin.
        def.bodyCentre = {0.0f, 0.88f, 0.0f};
        def.wheel.radius = 0.36f;
        def.wheel.suspensionRestLength = 0.25f;
        def.wheel.suspensionStiffness = 40.0f;  // stands close to the model's own ride height
        def.wheel.frictionSlip = 3.2f;
        vehicle::MakeDrivable(car, def, wheels);
        Arm(e, car, muzzle);
        for (int k = 1; k <= robots; ++k) {
            engine::GameObject* shell = models.Instantiate("car_" + std::to_string(k), holder->gameObject());
            if (!shell) {
                e.log().Error("Car model car_" + std::to_string(k) + " is missing; robot " + std::to_string(k) +
                              " drives the bare chassis");
                // An empty object holds the place so that robot k stays at k - 1: without car_2,
                // robot 3's shell is still models[2].
                shell = e.CreateGameObject("Car" + std::to_string(k), holder->gameObject());
            }
            shell->SetActive(false);
            out.models.push_back(shell);
        }
    }
    // The local pointer may be null or name the destroyed body after the fallback, so it is read
    // again from the result.
    car = out.car;
    car->tag = "Player";
    car->layer = engine::layers::Player;
    GiveHealth(car);
    GiveEngineNote(e, car);

    out.camera = vehicle::BuildChaseCamera(e, car, "CarCamera");
    auto* camera = out.camera->GetComponent<engine::Camera>();
    camera->depth = 5.0f;
    camera->farClipPlane = 1500.0f;
    out.camera->gameObject()->tag = "MainCamera";  // the camera in use while the robot's is hidden
    // The camera object and the car are switched off separately, so showing the car's form means
    // switching on both.
    out.camera->gameObject()->SetActive(false);
    car->SetActive(false);
    return out;
}

// The caller must allow for nullptr. Otherwise the root comes back inactive, with a controller
// made for this instance alone.
engine::GameObject* BuildTransformationModel(engine::Engine& e, int k) {
    engine::Engine::BuildScope build(e);
    const std::string file = "transform_" + std::to_string(k);
    engine::ModelPtr model = e.service<engine::Models>().Load(file);
    if (!model) {
        e.log().Error("Transformation model " + file + " is missing; robot " + std::to_string(k) +
                      " folds without showing it");
        return nullptr;
    }
    engine::GameObject* root = model->Instantiate(e);
    root->name = "Transform" + std::to_string(k);

    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = file;
    controller->AddTrigger("Reverse").AddTrigger("Frwd");
    engine::AnimatorLayer& layer = controller->AddLayer();
    layer.AddState("Robot", model->FindClip("Robot"));
    layer.AddState("Reverse", model->FindClip("Reverse"));
    layer.AddState("Car", model->FindClip("Car"));
    layer.AddState("Frwd", model->FindClip("Frwd"));
    // The first name is the target state, the second the trigger; they merely match. Leaving from
    // any state lets a fold begin whatever pose the model is in.
    layer.AddAnyStateTransition("Reverse").If("Reverse");
    layer.AddAnyStateTransition("Frwd").If("Frwd");
    // An exit time of 1 lets the folding clip play through once before the end pose takes over,
    // with no trigger needed.
    layer.AddTransition("Reverse", "Car").ExitTime(1.0f);
    layer.AddTransition("Frwd", "Robot").ExitTime(1.0f);
    root->AddComponent<engine::Animator>()->set_controller(controller);
    root->SetActive(false);
    return root;
}

}  // namespace game
