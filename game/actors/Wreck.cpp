#include "game/actors/Wreck.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/UpDownMovement.h"

namespace game {

namespace {
constexpr float kBurnt = 0.22f;        // of the paint's brightness left
constexpr float kToppleSpeed = 240.0f;  // degrees per second
constexpr float kGravity = 9.81f;
}  // namespace

void Wreck::Begin() {
    if (begun_) return;
    begun_ = true;
    if (auto* mover = GetComponent<UpDownMovement>()) mover->set_enabled(false);
    Char();
    engine::GameObject* g = engine().CreateGameObject("WreckSmoke", gameObject());
    g->layer = engine::layers::IgnoreRaycast;
    g->transform()->set_localPosition({0.0f, 0.8f, 0.0f});
    g->transform()->set_rotation(engine::math::Euler(glm::vec3(-90.0f, 0.0f, 0.0f)));
    auto* smoke = g->AddComponent<engine::ParticleSystem>();
    smoke->rateOverTime = 10.0f;
    smoke->startLifetime = 2.0f;
    smoke->startSpeed = 1.2f;
    smoke->startSize = 1.1f;
    smoke->shapeAngle = 12.0f;
    smoke->startColor = {0.12f, 0.12f, 0.13f, 0.55f};
    smoke->maxParticles = 32;
}

void Wreck::Char() {
    for (engine::MeshRenderer* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        for (auto& m : r->sharedMaterials) {
            if (!m) continue;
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
    if (topple) {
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
    if (engine().service<engine::Physics>().Raycast(from, glm::vec3(0, -1, 0), hit, drop + 0.01f)) {
        t->set_position(hit.point + glm::vec3(0.0f, groundClearance, 0.0f));
        t->set_rotation(t->rotation() * engine::math::Euler(glm::vec3(8.0f, 0.0f, 14.0f)));
        landed_ = true;
        return;
    }
    t->set_position(t->position() - glm::vec3(0.0f, drop, 0.0f));
}

}  // namespace game
