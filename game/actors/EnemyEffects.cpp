/*
 * Builds a one-shot explosion from three particle emitters and a sound under one root object,
 * which is scheduled for removal as soon as it is made. The root gets no position here: the caller
 * places it, and the emitters follow as its children. Sound is also used on its own for other
 * enemy clips.
 */
#include "game/actors/EnemyEffects.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/render/ParticleSystem.h"

namespace game::enemies {

namespace {
constexpr double kEffectLife = 7.0;  // the last smoke has faded by then

engine::ParticleSystem* Emitter(engine::Engine& e, const std::string& name, engine::GameObject* parent) {
    engine::GameObject* g = e.CreateGameObject(name, parent);
    g->layer = engine::layers::IgnoreRaycast;
    // Upwards: fire and smoke rise.
    g->transform()->set_localRotation(engine::math::Euler(glm::vec3(-90.0f, 0.0f, 0.0f)));
    return g->AddComponent<engine::ParticleSystem>();
}
}  // namespace

// The file is looked for first, so `seconds` decides the length of the silent clip when there is
// none.
std::shared_ptr<engine::AudioClip> Sound(engine::Engine& e, const std::string& name, double seconds) {
    const std::string asset = "sounds/" + name + ".wav";
    if (e.resources().AssetExists(asset)) return engine::AudioClip::Load(name, e.resources().assets(), asset, seconds);
    return engine::AudioClip::Create(name, seconds);
}

engine::GameObject* Explosion(engine::Engine& e, float size) {
    engine::GameObject* root = e.CreateGameObject("Explosion");
    root->layer = engine::layers::IgnoreRaycast;

    engine::ParticleSystem* fire = Emitter(e, "Fireball", root);
    fire->loop = false;
    fire->duration = 0.15f;
    // At size 1 this makes 300 * 0.15 = 45 particles. The count grows with size, and above about
    // 2.1 maxParticles cuts it off.
    fire->rateOverTime = 300.0f * size;
    fire->startLifetime = 0.7f;
    fire->startSpeed = 5.0f * size;
    fire->startSize = 1.6f * size;
    fire->shapeAngle = 180.0f;
    fire->startColor = {1.0f, 0.55f, 0.12f, 1.0f};
    fire->maxParticles = 96;

    engine::ParticleSystem* sparks = Emitter(e, "Sparks", root);
    sparks->loop = false;
    sparks->duration = 0.1f;
    sparks->rateOverTime = 400.0f;
    sparks->startLifetime = 0.9f;
    sparks->startSpeed = 11.0f * size;
    sparks->startSize = 0.18f;
    sparks->shapeAngle = 70.0f;
    sparks->startColor = {1.0f, 0.9f, 0.45f, 1.0f};
    sparks->maxParticles = 64;

    engine::ParticleSystem* smoke = Emitter(e, "Smoke", root);
    smoke->loop = false;
    // Smoke starts at 0.2 s, is emitted for 4 s and lives 2.6 s, so the last of it ends at 6.8 s.
    // Lengthening any of these means raising kEffectLife too, or the column vanishes at once.
    smoke->duration = 4.0f;
    smoke->startDelay = 0.2f;
    smoke->rateOverTime = 14.0f;
    smoke->startLifetime = 2.6f;
    smoke->startSpeed = 1.6f;
    smoke->startSize = 2.0f * size;
    smoke->shapeAngle = 15.0f;
    smoke->startColor = {0.2f, 0.2f, 0.21f, 0.65f};
    smoke->maxParticles = 64;

    auto* bang = root->AddComponent<engine::AudioSource>();
    bang->clip = Sound(e, "explosion", 1.2);
    // Fully spatial, so the bang is heard from where the root stands.
    bang->spatialBlend = 1.0f;
    bang->playOnAwake = true;
    e.Destroy(root, kEffectLife);
    return root;
}

}  // namespace game::enemies
