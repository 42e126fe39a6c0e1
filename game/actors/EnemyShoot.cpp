/*
 * Flushes the last value given to Set into the preferences once a frame.
 */
#include "game/actors/EnemyShoot.h"

#include "engine/core/Engine.h"

namespace game {

namespace {
const char* const kKey = "EnemyShoot";
}

void EnemyShoot::OnAnimate(double) {
    if (!has_) return;
    has_ = false;
    auto& prefs = engine().prefs();
    // An absent key is written even when the value is 0.
    if (!prefs.HasKey(kKey) || prefs.GetInt(kKey) != pending_) prefs.SetInt(kKey, pending_);
}

void SetEnemyShoot(engine::Engine& engine, int value) { engine.service<EnemyShoot>().Set(value); }

}  // namespace game
