#pragma once
// An enemy flying car: it does not move by itself (a mover or an animation may carry it). Every
// frame it looks for the object tagged "Player"; within AttackRange it turns its weapon's
// transform (the turret) a frame's share towards the player about the vertical axis only, writes
// the preference "EnemyShoot" = 10 and launches its weapon. Out of range nothing happens (the
// preference keeps what it had).
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace weapons {
class Weapon;
}

namespace game {

class FlyingCarMovementController : public engine::Behaviour {
    ENGINE_TYPE(FlyingCarMovementController)
public:
    engine::Ref<engine::Transform> thisTransform;
    engine::Ref<engine::Transform> MyPlayer;
    engine::Ref<weapons::Weapon> Weapon;
    float AttackRange = 50.0f;
    float PlayerDistance = 0.0f;

    // Whether the last frame was spent fighting the player.
    bool attacking() const { return attacking_; }

protected:
    void Start() override;
    void Update() override;

private:
    bool attacking_ = false;
};

// The turret turn both enemy cars use: a normalised blend from the turret's rotation towards
// looking along the flat direction to the player, by the frame time.
void TurnTurret(engine::Transform& turret, const glm::vec3& from, const glm::vec3& player, float dt);

}  // namespace game
