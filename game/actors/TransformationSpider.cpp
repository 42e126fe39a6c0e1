/*
 * Switches the player between a robot and a car through a timed animation. RebotToCar and
 * CarToRobot hide the current body, show an animated model in its place and start a routine;
 * FinishCar and FinishRobot then place and show the new body and hand over health, camera, map
 * target and controls. folding_ is set for the length of the animation and inCar_ changes only in
 * the finishing routines, and together they decide which actions are accepted. Recover sells
 * health for coins, and Fire launches the car's weapon.
 */
#include "game/actors/TransformationSpider.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Euler.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/session/GameManager.h"
#include "game/session/Kiv_GameController.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "plugins/character/Health.h"
#include "plugins/controls/HoldButton.h"
#include "plugins/minimap/Minimap.h"
#include "plugins/vehicle/ChaseCamera.h"
#include "plugins/weapons/Weapon.h"

namespace game {

int TransformationSpider::playerindex = 0;

namespace {

// An unset or vanished object is skipped, so callers need no check of their own.
void Show(const engine::Ref<engine::GameObject>& g, bool shown) {
    if (engine::GameObject* o = g.get()) o->SetActive(shown);
}

void Enable(const engine::Ref<engine::CanvasGroup>& group, bool on) {
    if (engine::CanvasGroup* g = group.get()) {
        g->set_alpha(on ? 1.0f : 0.0f);
        // Transparency alone would leave an invisible group still taking presses, so input is
        // switched along with it.
        g->interactable = on;
        g->blocksRaycasts = on;
    }
}

// Gives null both for an index outside the list, including the -1 from Chosen, and for an entry
// that is unset.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

// Where a body comes to rest after being put somewhere: standing, no speed left from before.
void Settle(engine::GameObject* body) {
    // Without this, the body would carry the speed it had when it was last put aside into its new
    // place.
    if (auto* rb = body->GetComponent<engine::Rigidbody>()) {
        rb->set_velocity(glm::vec3(0.0f));
        rb->set_angularVelocity(glm::vec3(0.0f));
    }
    if (auto* vehicle = body->GetComponent<engine::RaycastVehicle>()) vehicle->ResetSuspension();
}

float Yaw(const engine::Transform* t) { return t->eulerAngles().y; }

// Where a robot of capsule radius `r` and height `h` can stand up near `at`: `at` itself when
// nothing solid is in the way and there is ground under it, else the nearest such spot on rings
// round it (a car parked against a wall or at the level's edge would otherwise have the robot
// stand up inside the wall, to be thrown out of it, or beyond the edge, to fall for ever).
glm::vec3 FreeSpot(engine::Physics& physics, glm::vec3 at, float r, float h) {
    // Colliders on the Player layer do not count as obstacles, nor as ground.
    const unsigned solid = engine::layers::DefaultRaycastLayers & ~(1u << engine::layers::Player);
    auto fits = [&](const glm::vec3& p) {
        // Three spheres stand in for the upright capsule. With radius 0.3 and height 1.8 their
        // centres are 0.35, 0.9 and 1.5 above the feet; the extra 0.05 keeps the lowest one clear
        // of the floor it stands on.
        for (float y : {r + 0.05f, h * 0.5f, h - r})
            if (physics.CheckSphere(p + glm::vec3(0.0f, y, 0.0f), r, solid, engine::QueryTriggerInteraction::Ignore))
                return false;
        // The ray starts 0.5 above the spot and is 1.5 long, so ground down to 1 below the spot is
        // accepted.
        return physics.Raycast(p + glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 1.5f, solid,
                               engine::QueryTriggerInteraction::Ignore);
    };
    if (fits(at)) return at;
    // Rings are tried from the nearest outwards, each in twelve directions 30 degrees apart, so
    // the first fit is on the smallest ring that has one. If none of the 60 spots fits, the
    // starting point is returned.
    for (float ring : {0.75f, 1.5f, 2.5f, 3.5f, 5.0f})
        for (int k = 0; k < 12; ++k) {
            const float a = glm::radians(30.0f * static_cast<float>(k));
            const glm::vec3 p = at + ring * glm::vec3(std::sin(a), 0.0f, std::cos(a));
            if (fits(p)) return p;
        }
    return at;
}

// The spot on the ground where a robot's car appears: its model's "CarSpot" (the robot's feet).
engine::Transform* CarSpot(engine::Transform* t) {
    // Searches depth first and takes the first match, the given transform included.
    if (t->gameObject()->name == "CarSpot") return t;
    for (engine::Transform* child : t->children())
        if (engine::Transform* found = CarSpot(child)) return found;
    return nullptr;
}

}  // namespace

int TransformationSpider::Chosen() const {
    // CurrentPlayer counts from 1 and the lists from 0, so 2 becomes index 1. Other values give
    // -1, which MayFold refuses and Start skips.
    const int k = GameManager::Instance().CurrentPlayer;
    return k >= 1 && k <= 3 ? k - 1 : -1;
}

plugins::Health* TransformationSpider::HealthOf(engine::GameObject* body) const {
    return body ? body->GetComponent<plugins::Health>() : nullptr;
}

void TransformationSpider::Start() {
    const int i = Chosen();
    if (i >= 0) {
        if (engine::GameObject* robot = At(RoboPlayer, i)) {
            if (plugins::Minimap* map = Map.get()) map->SetTarget(robot);
            MyCurrentPlayer = robot;
        }
    }
    Enable(CarControls, false);
    Show(RebotButton, false);
    GameManager::Instance().Jet = false;
    UpdateCoins();  // the balance beside the refill button is right from the first frame
}

void TransformationSpider::Update() {
    // Nothing is fired during the animation, when inCar_ can still be true although the car is
    // already hidden.
    if (!inCar_ || folding_) return;
    const bool held = (carFireButton && carFireButton->held()) ||
                      (!fireButton.empty() && engine().service<engine::Input>().GetButton(fireButton));
    if (held) Fire();
}

// Refusing while folding_ is set keeps a second press from starting another routine over the
// first. A dead body may not change, but one without a Health component may.
bool TransformationSpider::MayFold(int i) const {
    if (i < 0 || folding_) return false;
    plugins::Health* health = HealthOf(MyCurrentPlayer.get());
    return !(health && health->dead());
}

// ---------------------------------------------------------------- robot to car

void TransformationSpider::RebotToCar() {
    const int i = Chosen();
    if (!MayFold(i) || inCar_) return;
    engine::GameObject* robot = At(RoboPlayer, i);
    engine::GameObject* model = At(Animation, i);
    if (!robot || !CarsPlayer) {
        engine().log().Error("The robot cannot fold: its body or the car is missing from the scene");
        return;
    }
    // Set only after the checks for missing objects, since the routine started below is what
    // clears it; an early return past this point would block folding for good.
    folding_ = true;
    GameManager::Instance().Jet = true;
    Show(CarButton, false);
    Enable(RoboControls, false);
    if (model) {
        // The model takes over the robot's exact pose before the robot disappears, so the change
        // shows no jump.
        model->transform()->set_position(robot->transform()->position());
        model->transform()->set_rotation(robot->transform()->rotation());
        model->SetActive(true);
        if (engine::Animator* a = At(_Animator, i)) a->SetTrigger("Reverse");
    }
    robot->SetActive(false);
    if (engine::AudioSource* s = sound.get()) s->PlayOneShot(transformClip);
    StartRoutine(FinishCar(i));
}

engine::Routine TransformationSpider::FinishCar(int i) {
    co_await engine::WaitForSeconds{kFoldSeconds};
    // Cleared before the objects are looked up again: if one vanished during the wait, the routine
    // ends here without leaving the player locked.
    folding_ = false;
    engine::GameObject* robot = At(RoboPlayer, i);
    engine::GameObject* car = CarsPlayer.get();
    if (!robot || !car) co_return;
    // The robot is inactive by now, but its transform still holds the place where it folded.
    // Without a "CarSpot" in its model, its own position serves.
    engine::Transform* spot = CarSpot(robot->transform());
    if (!spot) spot = robot->transform();
    car->transform()->set_position(spot->position());
    car->transform()->set_rotation(robot->transform()->rotation());
    Settle(car);

    GameManager::Instance().Jet = true;
    Show(RebotButton, true);
    if (plugins::Minimap* map = Map.get()) map->SetTarget(car);
    car->SetActive(true);
    MyWeapon = car->GetComponentInChildren<weapons::Weapon>();
    Show(RoboCamera, false);
    Show(CarCamera, true);
    if (vehicle::ChaseCamera* chase = Targets.get()) chase->Snap();
    MyCurrentPlayer = car;
    // Health passes between bodies through the slider, whose fill of 0 to 1 is read as 0 to 100: a
    // fill of 0.35 gives the car 35. With no slider, the last known amount is used.
    healthAmount = PlayerSlider ? PlayerSlider->fillAmount() * 100.0f : healthAmount;
    if (plugins::Health* health = HealthOf(car)) health->SetCurrentHealth(healthAmount);
    Show(At(Animation, i), false);
    Enable(CarControls, true);
    // The car's first child holds one model per robot, in the same order as the robot lists, so
    // the chosen index picks the model to show.
    if (engine::Transform* models = car->transform()->childCount() > 0 ? car->transform()->GetChild(0) : nullptr)
        if (i < models->childCount()) models->GetChild(i)->gameObject()->SetActive(true);
    // Set last, when the weapon and controls are in place; from here on Update fires and
    // CarToRobot is accepted.
    inCar_ = true;
}

// ---------------------------------------------------------------- car to robot

void TransformationSpider::CarToRobot() {
    const int i = Chosen();
    if (!MayFold(i) || !inCar_) return;
    engine::GameObject* car = CarsPlayer.get();
    if (!car) return;
    // inCar_ stays true until FinishRobot, so for the whole animation it is folding_ that holds
    // off firing and another change.
    folding_ = true;
    Enable(CarControls, false);
    Show(RebotButton, false);
    GameManager::Instance().Jet = false;
    if (engine::GameObject* model = At(Animation, i)) {
        // The first robot's model stands on the car's model holder, the others on the car itself.
        engine::Transform* at = i == 0 && car->transform()->childCount() > 0 ? car->transform()->GetChild(0)
                                                                              : car->transform();
        model->transform()->set_position(at->position());
        model->transform()->set_rotation(at->rotation());
        model->SetActive(true);
        if (engine::Animator* a = At(_Animator, i)) a->SetTrigger("Frwd");
    }
    car->SetActive(false);
    if (engine::AudioSource* s = sound.get()) s->PlayOneShot(transformClip);
    StartRoutine(FinishRobot(i));
}

engine::Routine TransformationSpider::FinishRobot(int i) {
    co_await engine::WaitForSeconds{kFoldSeconds};
    // Both flags are cleared before the robot is looked up, so a missing robot does not leave the
    // state stuck halfway.
    folding_ = false;
    inCar_ = false;
    engine::GameObject* robot = At(RoboPlayer, i);
    if (!robot) co_return;
    engine::GameObject* model = At(Animation, i);
    // The model marks where the unfolding took place; without one the hidden car's place is used,
    // and with neither the robot stays where it last stood.
    const engine::Transform* from = model ? model->transform() : CarsPlayer ? CarsPlayer->transform() : nullptr;
    if (from) {
        glm::vec3 spot = from->position();
        // The search needs the capsule's size; a robot without a capsule is put on the spot
        // unchecked.
        if (auto* capsule = robot->GetComponent<engine::CapsuleCollider>())
            spot = FreeSpot(engine().service<engine::Physics>(), spot, capsule->radius(), capsule->height());
        robot->transform()->set_position(spot);
        // Upright, facing the way the car faced, as the unfolding model stood up.
        robot->transform()->set_rotation(engine::math::Euler(0.0f, Yaw(from), 0.0f));
    }
    Settle(robot);
    Show(CarButton, true);
    robot->SetActive(true);
    MyCurrentPlayer = robot;
    // With no weapon held, Fire does nothing while on foot.
    MyWeapon.reset();
    // The same hand-over as in FinishCar: the slider's fill becomes the robot's health, so damage
    // taken as a car is kept.
    healthAmount = PlayerSlider ? PlayerSlider->fillAmount() * 100.0f : healthAmount;
    if (plugins::Health* health = HealthOf(robot)) health->SetCurrentHealth(healthAmount);
    Show(model, false);
    Show(RoboCamera, true);
    Show(CarCamera, false);
    GameManager::Instance().Jet = false;
    if (plugins::Minimap* map = Map.get()) map->SetTarget(robot);
    Enable(RoboControls, true);
}

// ---------------------------------------------------------------- refill, guns, test hooks

void TransformationSpider::Recover() {
    plugins::Health* health = HealthOf(MyCurrentPlayer.get());
    // Without a health component or loaded save data there is nothing to sell or to pay with, and
    // the press is ignored.
    if (!health || !SaveData::Instance) return;
    if (health->dead()) {
        engine().log().Info("No refill for a destroyed body");
        return;
    }
    const float current = health->currentHealth();
    if (SaveData::Instance->Coins >= kRefillPrice && current < 100.0f) {
        // A body whose own maximum is below 100 can be full here: at 80 of 80 it returns before
        // any coins are taken, and shows no dialogue.
        if (current >= static_cast<float>(health->maxHealth)) return;
        // The payment is taken and saved first, and the displays are refreshed from the new
        // balance before the health is added.
        SaveData::Instance->Coins -= kRefillPrice;
        Kiv_SaveLoad::SaveProgress();
        UpdateCoins();
        health->ChangeHealth(kRefillHealth);
        return;
    }
    // At exactly 100 the full-health dialogue wins, even when the coins would not have been enough
    // either.
    Show(current == 100.0f ? HealthFull : NotEnoughCash, true);
    // Each press shows its dialogue for the full two seconds.
    if (auto state = dialogues_.state()) StopRoutine(dialogues_);
    dialogues_ = StartRoutine(HideDialogues());
}

engine::Routine TransformationSpider::HideDialogues() {
    // Both dialogues are closed, as successive presses may have opened one and then the other.
    co_await engine::WaitForSeconds{kDialogueSeconds};
    Show(NotEnoughCash, false);
    Show(HealthFull, false);
}

void TransformationSpider::UpdateCoins() {
    // Without save data the displays show 0.
    const int coins = SaveData::Instance ? SaveData::Instance->Coins : 0;
    if (engine::Text* t = TotalCashAmount.get()) t->text = std::to_string(coins);
    // The HUD's own balance shows the same coins.
    if (auto* c = engine().FindObjectOfType<Kiv_GameController>())
        if (engine::Text* t = c->Game_Elements.TotalCoins.get()) t->text = std::to_string(coins);
}

void TransformationSpider::Fire() {
    if (weapons::Weapon* w = MyWeapon.get()) w->Launch();
}

// Plays the unfolding animation on the first robot's animator alone; bodies, flags and controls
// stay as they are. TransTest2 does the same for folding.
void TransformationSpider::TransTest() {
    if (engine::Animator* a = At(_Animator, 0)) a->SetTrigger("Frwd");
}

void TransformationSpider::TransTest2() {
    if (engine::Animator* a = At(_Animator, 0)) a->SetTrigger("Reverse");
}

}  // namespace game
