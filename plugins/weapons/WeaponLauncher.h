#pragma once
// One gun: fires its projectile template from its muzzle. A shot needs the fire interval to have
// passed since the previous one (game time) and a round of ammunition, unless the ammunition is
// unlimited; a shot spends one round whatever its bullet count. Each bullet of a shot leaves
// along the muzzle's forward turned by a random angle of at most `spread` degrees; the spread is
// drawn from the launcher's own seeded sequence, so a replay fires the same pattern.
//
// When it starts, the launcher writes its whole-number damage into its projectile template.
// A shot shows the muzzle flash at the muzzle and plays the shot clip on the sound source.
#include <memory>
#include <random>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "plugins/weapons/ProjectileTemplate.h"

namespace engine {
class AudioClip;
class AudioSource;
class Transform;
}  // namespace engine

namespace weapons {

class WeaponLauncher : public engine::Behaviour {
    ENGINE_TYPE(WeaponLauncher)
public:
    float fireInterval = 0.25f;  // seconds between shots
    int ammo = 30;
    bool infiniteAmmo = false;
    float spread = 0.0f;  // degrees
    int bulletsPerShot = 1;
    int damage = 10;
    std::shared_ptr<ProjectileTemplate> projectile = std::make_shared<ProjectileTemplate>();
    engine::Ref<engine::Transform> muzzle;  // the launcher's own transform when unset
    EffectSettings muzzleFlash{true, 6, {1.0f, 0.85f, 0.4f, 1.0f}, 0.35f, 2.0f, 0.08f, 20.0f};
    engine::Ref<engine::AudioSource> sound;
    std::shared_ptr<engine::AudioClip> shotClip;
    unsigned seed = 1;
    // Projectiles made ready when the launcher starts, so the first volleys allocate nothing.
    int prewarm = 16;

    // Fires once if it may; true when it did.
    bool Shoot();
    bool CanShoot() const;
    int shotsFired() const { return shots_; }

protected:
    void Start() override;

private:
    glm::vec3 Spread(const glm::vec3& forward);
    std::minstd_rand rng_;
    double lastShot_ = 0.0;
    bool hasShot_ = false;
    int shots_ = 0;
};

}  // namespace weapons
