#pragma once
// The health of a playable body (a robot or a car).
//
// State: current health (a float), maximum health (whole number, 100 by default), the dead flag,
// and the body's health bar image, whose fill shows current health / 100.
// When the body first becomes active, current health is set to the maximum. That happens in
// Awake, when the object is switched on, so a value written right after switching a body on (the
// health carried into a car) is not overwritten later by the start-up.
//
// Every change of current health goes through SetCurrentHealth: it stores the value and, the
// first time the value is 0 or below, marks the body dead and raises onDead with the body's
// object, once for the life of the component. Whatever loses the level listens to onDead, so the
// level is lost exactly once however much damage follows.
//
// DamageGot(amount), received as the message "DamageGot": ignored once health is 0 or below;
// otherwise it restarts the recovery delay, lowers health by the amount, shows it on the bar and
// raises onDamageReceived with the amount.
// ChangeHealth(value): adds the value, sets the bar's fill to the value itself (so any refill of 1
// or more shows a full bar, and the bar is what carries health into the other body), clamps
// health to 0..maximum, and marks the body dead when it is 0 or below.
//
// Recovery: after `recoveryDelay` seconds of game time without damage, a living body regains
// `regenerationRate` health per second up to the maximum, shown on the bar as it grows.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIEvent.h"

namespace plugins {

class Health : public engine::Behaviour {
    ENGINE_TYPE(Health)
    ENGINE_OPERATIONS(Health, DamageGot, ChangeHealth, SetCurrentHealth)
public:
    int maxHealth = 100;
    engine::Ref<engine::Image> healthBar;
    float recoveryDelay = 6.0f;     // seconds without damage before regeneration starts
    float regenerationRate = 1.5f;  // health per second while regenerating

    // Damage received, with its amount (also bindable to operations by name).
    engine::UIEvent<float> onDamageReceived;
    // The body died; listeners get the body's object.
    using DeadListener = std::function<void(engine::GameObject&)>;
    int AddDeadListener(DeadListener fn);
    void RemoveDeadListener(int id);


    float currentHealth() const { return currentHealth_; }
    bool dead() const { return dead_; }
    void SetCurrentHealth(float value);
    void DamageGot(float amount);
    void ChangeHealth(int value);
    // Seconds of game time since the last damage (or since the body started).
    double sinceDamage() const { return sinceDamage_; }

    void Awake() override;
    void Update() override;

private:
    void ShowOnBar(float fill);
    void Die();

    float currentHealth_ = 0.0f;
    bool dead_ = false;
    double sinceDamage_ = 0.0;
    struct Listener {
        int id;
        DeadListener fn;
    };
    std::vector<Listener> deadListeners_;
    int lastListener_ = 0;
};

}  // namespace plugins
