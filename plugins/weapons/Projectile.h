#pragma once
// One projectile in flight, on a pooled object of the ProjectilePool (which moves it every
// physics step; a projectile has no hooks of its own). Its object's tag is its template's tag.
//
// Each step it travels speed × 0.02 s along its velocity (bending under gravity when asked) and
// looks along that path for the first solid collider on its template's layers. With hit
// activation on, a collider whose object carries the projectile's own tag or an ignored tag is
// passed through; any other one is hit:
//   - a plain projectile sends "DamageGot" with its damage (a whole number) to the object hit;
//   - it shows its impact effect where it hit;
//   - an explosive one then treats every collider within its explosion radius whose tag is not
//     ignored: "DamageGot" 5 and "ApplyDamage" 30 to the collider's object, and, when that
//     object has a rigid body, an explosion force over the radius with an upward modifier of 3;
//   - then it goes back to the pool.
// Objects without handlers ignore the messages. A projectile that hits nothing returns to the
// pool when its life time is over.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "plugins/weapons/ProjectileTemplate.h"

namespace engine {
class MeshFilter;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace effects {
class TracerStreak;
}

namespace weapons {

class ProjectilePool;

class Projectile : public engine::Component {
    ENGINE_TYPE(Projectile)
public:
    static constexpr int kExplosionDamageGot = 5;
    static constexpr int kExplosionApplyDamage = 30;
    static constexpr float kExplosionUpwardsModifier = 3.0f;

    const ProjectileTemplate* settings() const { return settings_.get(); }
    glm::vec3 velocity() const { return velocity_; }
    float age() const { return age_; }
    bool flying() const { return flying_; }

private:
    friend class ProjectilePool;
    std::shared_ptr<const ProjectileTemplate> settings_;
    glm::vec3 velocity_{0.0f};
    float age_ = 0.0f;
    bool flying_ = false;
    engine::Transform* transform_ = nullptr;  // its own object's, for the length of its life
    engine::MeshFilter* filter_ = nullptr;
    engine::MeshRenderer* renderer_ = nullptr;
    effects::TracerStreak* tracer_ = nullptr;  // stretched by the pool after each move
};

}  // namespace weapons
