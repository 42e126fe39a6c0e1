/*
 * Turns a destroyed object into a wreck. Begin darkens it and starts the smoke at once, then
 * Update topples or drops it frame by frame until landed_ ends the work.
 */
#include "game/actors/Wreck.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/UpDownMovement.h"
#include "plugins/effects/Effects.h"

namespace game {

namespace {
constexpr float kBurnt = 0.22f;        // of the paint's brightness left
constexpr float kToppleSpeed = 240.0f;  // degrees per second
constexpr float kGravity = 9.81f;
constexpr float kLowest = -200.0f;
}  // namespace

void Wreck::Begin() {
    if (begun_) return;
    begun_ = true;
    // A shuttle left running would keep setting the position and fight the fall.
    if (auto* mover = GetComponent<UpDownMovement>()) mover->set_enabled(false);
    Char();
    if (smoke > 0.0f) effects::Effects::For(engine()).Smoke(gameObject(), glm::vec3(0.0f, 0.8f, 0.0f), smoke);
}

void Wreck::Char() {
    for (engine::MeshRenderer* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        for (auto& m : r->sharedMaterials) {
            if (!m) continue;
            // The copy replaces only this renderer's entry; changing the shared material itself
            // would darken every object using it.
            auto burnt = std::make_shared<engine::Material>(*m);
            burnt->color = glm::vec4(glm::vec3(m->color) * kBurnt, m->color.a);
            m = burnt;
        }
    }
}

void Wreck::Update() {
    if (!begun_ || landed_) return;
    const float dt = static_cast<float>(engine().time().deltaTime());
    engine::Transform* t = transform();
    // Toppling takes precedence: with both flags set the object never falls.
    if (topple) {
        // The last step is cut so that the turn ends at exactly 90 degrees: frames of 0.1 s give
        // 24, 24, 24 and then 18.
        const float step = std::min(kToppleSpeed * dt, 90.0f - toppled_);
        toppled_ += step;
        t->set_rotation(t->rotation() * engine::math::Euler(glm::vec3(-step, 0.0f, 0.0f)));
        if (toppled_ >= 90.0f) landed_ = true;
        return;
    }
    if (!fall) {
        landed_ = true;
        return;
    }
    fallSpeed_ += kGravity * dt;
    const glm::vec3 from = t->position() - glm::vec3(0.0f, groundClearance, 0.0f);
    engine::RaycastHit hit;
    const float drop = fallSpeed_ * dt;
    // The ray starts at the underside and covers this frame's whole drop, so a fast fall cannot
    // skip past the ground between two frames. The extra 0.01 catches ground that is only just out
    // of reach.
    if (engine().service<engine::Physics>().Raycast(from, glm::vec3(0, -1, 0), hit, drop + 0.01f)) {
        t->set_position(hit.point + glm::vec3(0.0f, groundClearance, 0.0f));
        t->set_rotation(t->rotation() * engine::math::Euler(glm::vec3(8.0f, 0.0f, 14.0f)));
        landed_ = true;
        return;
    }
    t->set_position(t->position() - glm::vec3(0.0f, drop, 0.0f));
    if (t->position().y < kLowest) landed_ = true;  // nothing under it: it has fallen out of the level
}

}  // namespace game
