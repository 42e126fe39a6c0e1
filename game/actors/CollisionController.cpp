/*
 * Counts hit points down and runs the ending of a target once. ApplyDamage lowers HP and the bar,
 * then hands over to Dead, which switches the components off and schedules the effect and the
 * removal. Effectsss runs later, by name, while the object still exists.
 */
#include "game/actors/CollisionController.h"

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Image.h"
#include "game/actors/CarMovementController.h"
#include "game/actors/FlyingCarMovementController.h"
#include "game/actors/RobotMovementController.h"
#include "game/session/GameManager.h"
#include "plugins/minimap/Minimap.h"

namespace game {

void CollisionController::Awake() { TotalHealth = static_cast<float>(HP); }

void CollisionController::ApplyDamage(int damage) {
    // Several hits can arrive after the last point is gone; this keeps Dead, and so TaskComplete,
    // to one call.
    if (HP <= 0) return;  // already destroyed
    HP -= damage;
    // 30 damage to 100 points gives 0.7; the same hit with 20 of 100 left gives -0.1. TotalHealth
    // must not be zero.
    fill_ = static_cast<float>(HP) / TotalHealth;
    if (engine::Image* bar = HealthBar.get()) bar->set_fillAmount(fill_);
    if (HP > 0) return;
    if (IsRobot)
        if (auto* robot = GetComponent<RobotMovementController>()) {
            robot->set_enabled(false);
            robot->Dead = true;
        }
    Dead();
}

void CollisionController::Dead() {
    engine::GameObject* self = gameObject();
    if (IsRobot) {
        if (auto* anim = self->GetComponent<engine::Animation>()) anim->Play("Death");
        if (auto* capsule = self->GetComponent<engine::CapsuleCollider>()) capsule->set_enabled(false);
    }
    if (engine::Image* bar = HealthBar.get()) bar->gameObject()->SetActive(false);
    if (auto* car = self->GetComponent<CarMovementController>()) car->set_enabled(false);
    if (auto* flyer = self->GetComponent<FlyingCarMovementController>()) flyer->set_enabled(false);
    set_enabled(false);
    if (auto* agent = self->GetComponent<engine::NavMeshAgent>()) agent->set_enabled(false);
    if (self->GetComponent<plugins::MinimapIcon>())
        if (auto* map = engine().FindObjectOfType<plugins::Minimap>()) map->RemoveItem(self);
    // TimeToEffect has to be shorter than TimeToDestroy, or the object is gone before its effect
    // is due.
    Invoke("Effectsss", TimeToEffect);
    engine().Destroy(self, TimeToDestroy);
    GameManager::Instance().TaskComplete();
    if (OnDestroyed) OnDestroyed(*this);
}

void CollisionController::Effectsss() {
    if (!Effect) return;
    // Effect may show something itself and return null; then there is nothing to place.
    if (engine::GameObject* fx = Effect(engine())) {
        fx->transform()->set_position(transform()->position());
        fx->transform()->set_rotation(transform()->localRotation());
    }
}

}  // namespace game
