#pragma once
// The projectiles and effect bursts of a scene, kept on pooled objects under one "ProjectilePool"
// object: a shot takes a projectile from the pool and a hit gives it back, so once the pool has
// grown to the most projectiles ever in flight at once, firing allocates nothing. The pool is
// made on first use in the scene (For) and goes with the scene.
//
// Every physics step (FixedUpdate, before the simulation) it moves each projectile in flight and
// resolves its hit; see Projectile.h for what a hit does.
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "plugins/weapons/Projectile.h"

namespace engine {
class Collider;
class Engine;
class Material;
class ParticleSystem;
}  // namespace engine

namespace weapons {

class ProjectilePool;

class ProjectilePool : public engine::Behaviour {
    ENGINE_TYPE(ProjectilePool)
public:
    static constexpr int kEffectSlots = 32;

    // The scene's pool, made when there is none yet.
    static ProjectilePool& For(engine::Engine& engine);

    // Makes pooled projectiles until `count` exist.
    void Prewarm(int count);
    // Launches one projectile from `position` along `direction` (normalised here).
    Projectile* Spawn(const std::shared_ptr<const ProjectileTemplate>& settings, const glm::vec3& position,
                      const glm::vec3& direction);
    // Shows a burst of particles at a place, facing `forward`.
    void Burst(const EffectSettings& effect, const glm::vec3& position, const glm::vec3& forward);

    // In flight, in launch order.
    const std::vector<engine::Ref<Projectile>>& live() const { return live_; }
    int liveCount() const { return static_cast<int>(live_.size()); }
    int pooledCount() const { return static_cast<int>(free_.size()); }
    int createdCount() const { return created_; }
    int shotsFired() const { return shots_; }

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    Projectile* Create();
    void Release(Projectile* p);
    // Moves one projectile by dt; false once it is done (hit or expired).
    bool Fly(Projectile& p, float dt);
    void Hit(Projectile& p, engine::Collider& other, const glm::vec3& point, const glm::vec3& normal);
    void Explode(Projectile& p, const glm::vec3& centre);

    std::vector<engine::Ref<Projectile>> live_;
    std::vector<engine::Ref<Projectile>> free_;
    std::vector<engine::Ref<engine::ParticleSystem>> effects_;
    std::vector<engine::Collider*> overlap_;  // reused by every explosion
    std::shared_ptr<engine::Material> MaterialFor(const glm::vec4& color);
    std::vector<std::shared_ptr<engine::Material>> materials_;  // one per colour in use
    int nextEffect_ = 0;
    int created_ = 0;
    int shots_ = 0;
};

// Where For finds the scene's pool without searching the scene on every shot.
using ProjectilePoolDirectory = engine::SceneSingleton<ProjectilePool, engine::service_rank::Plugin + 50>;

}  // namespace weapons
