#include "plugins/weapons/ProjectilePool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "plugins/effects/Effects.h"
#include "plugins/effects/TracerStreak.h"

namespace weapons {

namespace {
// A ray that stops on a passed-through collider starts again just beyond where it entered;
// a few such colliders in one step are plenty (a shooter's own body, a teammate).
constexpr int kMaxPassThrough = 4;
constexpr float kResumeGap = 1e-3f;
constexpr float kSkin = 0.05f;
// The impact burst and blast radius that show the scene effects at scale 1.
constexpr float kStandardImpactSize = 0.3f;
constexpr float kStandardBlastRadius = 5.0f;
}  // namespace

ProjectilePool& ProjectilePool::For(engine::Engine& engine) {
    return engine.service<ProjectilePoolDirectory>().Get("ProjectilePool");
}

void ProjectilePool::Awake() {
    overlap_.reserve(256);
    for (int i = static_cast<int>(effects_.size()); i < kEffectSlots; ++i) {
        engine::GameObject* g = engine().CreateGameObject("Effect" + std::to_string(i), gameObject());
        g->layer = engine::layers::IgnoreRaycast;
        auto* ps = g->AddComponent<engine::ParticleSystem>();
        ps->playOnAwake = false;
        ps->loop = false;
        ps->rateOverTime = 0.0f;
        ps->maxParticles = 64;
        // Sparks: thrown hard, slowed by the air, falling, shrinking as they cool.
        ps->gravityModifier = 0.8f;
        ps->drag = 1.0f;
        ps->startSpeedRandomness = 0.6f;
        ps->sizeOverLifetime = {1.0f, 0.4f};
        // Grown to full size once, so no burst needs more room later.
        ps->Emit(ps->maxParticles);
        ps->Clear(false);
        effects_.emplace_back(ps);
    }
}

std::shared_ptr<engine::Material> ProjectilePool::MaterialFor(const glm::vec4& color) {
    for (auto& m : materials_)
        if (m->color == color) return m;
    auto m = std::make_shared<engine::Material>("Projectile", "Unlit/Color");
    m->color = color;
    m->SetColor("_EmissionColor", color);
    materials_.push_back(m);
    return m;
}

Projectile* ProjectilePool::Create() {
    engine::GameObject* g = engine().CreateGameObject("Projectile", gameObject());
    g->layer = engine::layers::IgnoreRaycast;
    auto* filter = g->AddComponent<engine::MeshFilter>();
    filter->shape = engine::MeshShape::Sphere;
    auto* renderer = g->AddComponent<engine::MeshRenderer>();
    renderer->sharedMaterials.resize(1);
    auto* tracer = g->AddComponent<effects::TracerStreak>();
    auto* p = g->AddComponent<Projectile>();
    p->transform_ = g->transform();
    p->filter_ = filter;
    p->renderer_ = renderer;
    p->tracer_ = tracer;
    g->SetActive(false);
    ++created_;
    return p;
}

void ProjectilePool::Prewarm(int count) {
    while (created_ < count) free_.emplace_back(Create());
    live_.reserve(static_cast<size_t>(created_));
}

Projectile* ProjectilePool::Spawn(const std::shared_ptr<const ProjectileTemplate>& settings,
                                  const glm::vec3& position, const glm::vec3& direction) {
    if (!settings) return nullptr;
    Projectile* p = nullptr;
    while (!free_.empty() && !p) {
        p = free_.back().get();
        free_.pop_back();
    }
    if (!p) p = Create();
    const float len = glm::length(direction);
    const glm::vec3 dir = len > 1e-6f ? direction / len : glm::vec3(0, 0, 1);
    engine::GameObject* g = p->gameObject();
    g->tag = settings->tag;
    g->transform()->set_position(position);
    g->transform()->set_rotation(engine::math::LookRotation(dir));
    p->filter_->size = glm::vec3(settings->radius * 2.0f);
    engine::MeshRenderer* renderer = p->renderer_;
    if (renderer->sharedMaterials.empty()) renderer->sharedMaterials.resize(1);
    if (!renderer->sharedMaterials[0] || renderer->sharedMaterials[0]->color != settings->color)
        renderer->sharedMaterials[0] = MaterialFor(settings->color);
    p->settings_ = settings;
    p->velocity_ = dir * settings->speed;
    p->age_ = 0.0f;
    p->flying_ = true;
    g->SetActive(true);
    if (live_.capacity() < static_cast<size_t>(created_)) live_.reserve(static_cast<size_t>(created_));
    live_.emplace_back(p);
    ++shots_;
    return p;
}

void ProjectilePool::Release(Projectile* p) {
    p->flying_ = false;
    p->settings_.reset();
    p->gameObject()->SetActive(false);
    free_.emplace_back(p);
}

void ProjectilePool::Burst(const EffectSettings& effect, const glm::vec3& position, const glm::vec3& forward) {
    if (!effect.enabled || effect.count <= 0 || effects_.empty()) return;
    engine::ParticleSystem* ps = nullptr;
    for (size_t tries = 0; tries < effects_.size() && !ps; ++tries) {
        ps = effects_[static_cast<size_t>(nextEffect_)].get();
        nextEffect_ = (nextEffect_ + 1) % static_cast<int>(effects_.size());
    }
    if (!ps) return;
    const float len = glm::length(forward);
    ps->transform()->set_position(position);
    ps->transform()->set_rotation(engine::math::LookRotation(len > 1e-6f ? forward / len : glm::vec3(0, 1, 0)));
    ps->startColor = effect.color;
    ps->startSize = effect.size;
    ps->startSpeed = effect.speed;
    ps->startLifetime = effect.lifetime;
    ps->shapeAngle = effect.coneAngle;
    ps->Emit(effect.count);
}

void ProjectilePool::FixedUpdate() {
    const float dt = static_cast<float>(engine().time().fixedDeltaTime());
    // Hits may fire new shots (a handler that shoots back); those join at the end and fly
    // from the next step, so walk by index over the projectiles that were flying now.
    // Those done are dropped as the walk goes, the rest keeping their order.
    const size_t count = live_.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        Projectile* p = live_[i].get();
        if (!p || !p->flying_) continue;
        if (!Fly(*p, dt)) {
            Release(p);
            continue;
        }
        if (effects::TracerStreak* tracer = p->tracer_; tracer && tracer->isActiveAndEnabled())
            tracer->Follow(*p->filter_, p->transform_->position(), dt);
        if (kept != i) live_[kept] = std::move(live_[i]);
        ++kept;
    }
    for (size_t i = count; i < live_.size(); ++i)  // launched by a hit's handlers
        if (const Projectile* p = live_[i].get(); p && p->flying_) live_[kept++] = std::move(live_[i]);
    live_.resize(kept);
}

bool ProjectilePool::Fly(Projectile& p, float dt) {
    const ProjectileTemplate& s = *p.settings_;
    p.age_ += dt;
    if (s.useGravity) p.velocity_ += engine().service<engine::Physics>().gravity() * dt;
    engine::Transform* t = p.transform_;
    const glm::vec3 start = t->position();
    glm::vec3 from = start;
    const float speed = glm::length(p.velocity_);
    const float travel = speed * dt;
    if (s.hitActive && travel > 0.0f) {
        const glm::vec3 dir = p.velocity_ / speed;
        const glm::vec3 to = from + dir * travel;
        auto& physics = engine().service<engine::Physics>();
        for (int pass = 0; pass <= kMaxPassThrough; ++pass) {
            engine::RaycastHit hit;
            const float left = glm::distance(from, to);
            // Bullet's rays miss a shape whose surface lies within its collision margin of the
            // start, so the first look of a step begins a little behind.
            const float back = pass == 0 ? kSkin : 0.0f;
            if (!physics.Raycast(from - dir * back, dir, hit, left + back, s.hitMask,
                                 engine::QueryTriggerInteraction::Ignore))
                break;
            engine::Collider* c = hit.collider.get();
            const std::string& tag = c->gameObject()->tag;
            if (tag == s.tag || s.IgnoresTag(tag)) {
                from = hit.point + dir * kResumeGap;
                continue;
            }
            t->set_position(hit.point);
            Hit(p, *c, hit.point, hit.normal);
            return false;
        }
    }
    t->set_position(start + p.velocity_ * dt);
    // It faces its flight from launch; only a path bent by gravity turns it.
    if (s.useGravity && speed > 0.0f) t->set_rotation(engine::math::LookRotation(p.velocity_ / speed));
    return p.age_ + 1e-6f < s.lifeTime;
}

void ProjectilePool::Hit(Projectile& p, engine::Collider& other, const glm::vec3& point, const glm::vec3& normal) {
    // The template stays alive through the handlers even if the launcher goes meanwhile.
    std::shared_ptr<const ProjectileTemplate> keep = p.settings_;
    const ProjectileTemplate& s = *keep;
    if (!s.explosive) engine().SendMessage(other.gameObject(), "DamageGot", engine::Value(s.damage));
    Burst(s.impactEffect, point, normal);
    if (!s.explosive && s.impactEffect.enabled && s.impactEffect.count > 0)
        effects::Effects::For(engine()).Impact(point, normal, s.impactEffect.size / kStandardImpactSize);
    if (s.explosive) Explode(p, point);
}

void ProjectilePool::Explode(Projectile& p, const glm::vec3& centre) {
    const ProjectileTemplate& s = *p.settings_;
    Burst(s.explosionEffect, centre, glm::vec3(0, 1, 0));
    if (s.explosionEffect.enabled)
        effects::Effects::For(engine()).Explosion(centre, s.explosionRadius / kStandardBlastRadius);
    auto& physics = engine().service<engine::Physics>();
    physics.OverlapSphere(centre, s.explosionRadius, overlap_);
    // Handlers may switch colliders off or destroy objects: hold each by reference.
    std::vector<engine::Collider*>& found = overlap_;
    for (size_t i = 0; i < found.size(); ++i) {
        engine::Ref<engine::Collider> c(found[i]);
        if (!c || s.IgnoresTag(c->gameObject()->tag)) continue;
        engine::GameObject* target = c->gameObject();
        engine().SendMessage(target, "DamageGot", engine::Value(Projectile::kExplosionDamageGot));
        engine().SendMessage(target, "ApplyDamage", engine::Value(Projectile::kExplosionApplyDamage));
        if (!c) continue;
        engine::Rigidbody* rb = c->attachedRigidbody();
        if (rb && rb->gameObject() == target)
            rb->AddExplosionForce(s.explosionForce, centre, s.explosionRadius, Projectile::kExplosionUpwardsModifier);
    }
}

}  // namespace weapons
