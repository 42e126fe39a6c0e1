/*
 * Tracks an object's health, regenerates it after a pause without damage and tells listeners when
 * it runs out. Damage, healing and regeneration all go through SetCurrentHealth, which calls Die
 * when the value reaches zero or less and the object is not yet dead.
 */
#include "plugins/character/Health.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

namespace plugins {

int Health::AddDeadListener(DeadListener fn) {
    deadListeners_.push_back({++lastListener_, std::move(fn)});
    return lastListener_;
}

void Health::RemoveDeadListener(int id) {
    std::erase_if(deadListeners_, [id](const Listener& l) { return l.id == id; });
}

void Health::Awake() {
    currentHealth_ = static_cast<float>(maxHealth);
    sinceDamage_ = 0.0;
}

void Health::SetCurrentHealth(float value) {
    if (std::isnan(value)) {
        engine().log().Warning("Health of " + name() + " ignored a value that is not a number");
        return;
    }
    currentHealth_ = value;
    if (currentHealth_ <= 0.0f && !dead_) Die();
}

void Health::DamageGot(float amount) {
    // Further hits at zero health neither restart the recovery wait nor raise the event.
    if (!(currentHealth_ > 0.0f)) return;
    sinceDamage_ = 0.0;
    SetCurrentHealth(currentHealth_ - amount);
    ShowOnBar(currentHealth_ / 100.0f);
    onDamageReceived.Invoke(*this, amount);
}

void Health::ChangeHealth(int value) {
    SetCurrentHealth(currentHealth_ + static_cast<float>(value));
    ShowOnBar(static_cast<float>(value));
    // Healing can overshoot: 80 plus 50 with a maximum of 100 gives 130, which is cut back to 100
    // here.
    SetCurrentHealth(engine::math::Clamp(currentHealth_, 0.0f, static_cast<float>(maxHealth)));
    if (!dead_ && currentHealth_ <= 0.0f) Die();
}

void Health::Update() {
    const double dt = engine().time().deltaTime();
    sinceDamage_ += dt;
    if (dead_ || dt <= 0.0 || currentHealth_ >= static_cast<float>(maxHealth)) return;
    if (sinceDamage_ < recoveryDelay) return;
    // At a rate of 5 per second, a frame of 0.02 seconds adds 0.1, and the minimum stops the last
    // step at maxHealth.
    SetCurrentHealth(std::min(static_cast<float>(maxHealth),
                              currentHealth_ + regenerationRate * static_cast<float>(dt)));
    ShowOnBar(currentHealth_ / 100.0f);
}

void Health::ShowOnBar(float fill) {
    if (engine::Image* bar = healthBar.get()) bar->set_fillAmount(fill);
}

void Health::Die() {
    // Set before the listeners run, so one that changes the health does not enter Die again.
    dead_ = true;
    engine::Ref<engine::GameObject> body(gameObject());
    const auto listeners = deadListeners_;  // a listener may remove itself
    for (const Listener& l : listeners) {
        // A listener may destroy the object; the remaining ones are then not called.
        if (!body) break;
        try {
            l.fn(*body);
        } catch (...) {
            engine().ReportException("health dead listener", this);
        }
    }
}

}  // namespace plugins
