#pragma once
// What a launcher's projectiles are: flight, what they hit, what they deliver and how they look.
// A launcher holds its template by shared pointer, so several launchers may share one, and the
// projectiles in flight keep the template they were fired with.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace weapons {

// A burst of glowing particles where something happens (muzzle flash, impact, explosion).
struct EffectSettings {
    bool enabled = true;
    int count = 10;
    glm::vec4 color{1.0f, 0.8f, 0.3f, 1.0f};
    float size = 0.3f;
    float speed = 3.0f;
    float lifetime = 0.3f;
    float coneAngle = 180.0f;  // degrees around the effect's forward; 180 throws all round
};

struct ProjectileTemplate {
    // --- flight ---
    float speed = 60.0f;     // metres per second, along the launch direction
    float lifeTime = 3.0f;   // seconds until a projectile that hit nothing goes away
    bool useGravity = false;
    float radius = 0.1f;     // visual size only: flight is a ray

    // --- hits ---
    // Off: the projectile flies through everything and only its life time ends it.
    bool hitActive = true;
    // The projectile's own tag: objects carrying it are never hit (a squad's bullets pass each
    // other and their own shooters). The default is a tag of its own, so that walls and other
    // untagged objects stop it.
    std::string tag = "Projectile";
    std::vector<std::string> ignoreTags;
    unsigned hitMask = engine::layers::DefaultRaycastLayers;

    // --- delivery ---
    int damage = 10;  // written by the launcher when it starts
    bool explosive = false;
    float explosionRadius = 5.0f;
    float explosionForce = 800.0f;  // newtons over one step at the centre

    // --- looks ---
    glm::vec4 color{1.0f, 0.55f, 0.15f, 1.0f};
    EffectSettings impactEffect{};
    EffectSettings explosionEffect{true, 40, {1.0f, 0.45f, 0.1f, 1.0f}, 1.2f, 7.0f, 0.7f, 180.0f};

    bool IgnoresTag(const std::string& otherTag) const {
        for (const std::string& t : ignoreTags)
            if (t == otherTag) return true;
        return false;
    }
};

}  // namespace weapons
