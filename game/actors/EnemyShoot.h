#pragma once
// The preference "EnemyShoot" as the enemies write it: 10 from an enemy fighting the player this
// frame, 0 from one patrolling, the last writer of the frame winning. Each enemy writes it every
// frame, and the store rewrites its file after every change; forty enemies disagreeing would
// rewrite (and sync) the file dozens of times a frame. So the writes of a frame are gathered
// here and the frame's last value is stored once, after the frame's updates, when it differs
// from what is stored: the file holds exactly what it would have held at the end of every frame.
#include "engine/core/Service.h"

namespace game {

class EnemyShoot : public engine::Service {
public:
    static constexpr int kRank = engine::service_rank::Game + 30;
    static constexpr int kShooting = 10;
    static constexpr int kPatrolling = 0;
    explicit EnemyShoot(engine::Engine& engine) : Service(engine) {}

    void Set(int value) {
        pending_ = value;
        has_ = true;
    }
    void OnAnimate(double) override;  // after Update, timed calls and routines

private:
    int pending_ = 0;
    bool has_ = false;
};

// Shorthand for engine.service<EnemyShoot>().Set(value).
void SetEnemyShoot(engine::Engine& engine, int value);

}  // namespace game
