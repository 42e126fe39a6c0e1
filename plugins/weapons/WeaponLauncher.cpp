/*
 * Decides whether a gun may fire and, if so, launches its bullets through the scene's shared
 * projectile pool. Start seeds the random sequence and prepares the template and pool; Shoot then
 * checks CanShoot, spawns each bullet along its own Spread direction, shows the flash, plays the
 * sound and records the shot.
 */
#include "plugins/weapons/WeaponLauncher.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "plugins/effects/Effects.h"
#include "plugins/weapons/ProjectilePool.h"

namespace weapons {

namespace {
// The size of the standard muzzle burst, which shows the effects' flash at scale 1.
constexpr float kStandardFlashSize = 0.35f;
}  // namespace

void WeaponLauncher::Start() {
    rng_.seed(seed);
    // Launchers sharing one template share this value too, so the last to start sets it for all of
    // them.
    if (projectile) projectile->damage = damage;
    ProjectilePool& pool = ProjectilePool::For(engine());
    // Added to what already exists, so requests accumulate: two launchers asking for 16 each bring
    // an empty pool to 32.
    pool.Prewarm(pool.createdCount() + std::max(0, prewarm));
}

bool WeaponLauncher::CanShoot() const {
    if (!projectile) return false;
    if (!infiniteAmmo && ammo <= 0) return false;
    // The small tolerance keeps rounding in the clock from delaying a shot that is just due.
    if (hasShot_ && engine().time().time() - lastShot_ + engine::Time::kEpsilon < fireInterval) return false;
    return true;
}

glm::vec3 WeaponLauncher::Spread(const glm::vec3& forward) {
    if (!(spread > 0.0f)) return forward;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Uniform over the cone's cap, not bunched at its rim.
    const float cosMax = std::cos(glm::radians(std::min(spread, 180.0f)));
    // Equal steps in cosine cover equal areas of the cap: a spread of 60 degrees and a draw of 0.5
    // give 0.75, about 41 degrees off centre.
    const float cosA = 1.0f - unit(rng_) * (1.0f - cosMax);
    const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    const float around = 6.2831853f * unit(rng_);
    const glm::quat toForward = engine::math::FromToRotation(glm::vec3(0, 0, 1), forward);
    return toForward * glm::vec3(sinA * std::cos(around), sinA * std::sin(around), cosA);
}

bool WeaponLauncher::Shoot() {
    if (!CanShoot()) return false;
    engine::Transform* from = muzzle ? muzzle.get() : transform();
    const glm::vec3 position = from->position();
    const glm::vec3 forward = from->forward();
    ProjectilePool& pool = ProjectilePool::For(engine());
    // A bullet count of zero or less still fires one.
    for (int i = 0; i < std::max(1, bulletsPerShot); ++i) pool.Spawn(projectile, position, Spread(forward));
    pool.Burst(muzzleFlash, position, forward);
    // The flash of light itself; a launcher without a sound source of its own is heard through it.
    if (muzzleFlash.enabled && muzzleFlash.count > 0)
        effects::Effects::For(engine()).MuzzleFlash(position, forward, muzzleFlash.size / kStandardFlashSize, !sound);
    if (engine::AudioSource* s = sound.get()) {
        if (shotClip)
            s->PlayOneShot(shotClip);
        else
            s->Play();
    }
    if (!infiniteAmmo) --ammo;
    lastShot_ = engine().time().time();
    hasShot_ = true;
    ++shots_;
    return true;
}

}  // namespace weapons
