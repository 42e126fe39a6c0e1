/*
 * Describes each effect kind as a table of particle layers and turns those tables into running
 * particle systems. BuildLooks creates one child object per layer and sets what does not depend on
 * scale; ShowLooks later sets size, speed and radius for the wanted scale and starts the
 * particles. The two are tied together by position in the list, so ShowLooks must get the list
 * that BuildLooks returned for the same kind. A list can be shown repeatedly at different scales.
 */
#include "plugins/effects/EffectLooks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"

namespace effects {

namespace {

using engine::ParticleBlend;
using engine::ParticleSystem;

// One system of a look, at scale 1; `count` a burst (or, looping, particles a second).
struct Layer {
    const char* name;
    ParticleBlend blend;
    int count;
    float size, speed, lifetime, cone;
    glm::vec4 color;
    // An alpha of 0 here fades the particle out whatever its own alpha is, while factors above 1
    // brighten it: smoke of 0.12 with a factor of 2.6 ends at 0.312.
    glm::vec4 colorEnd;  // multiplies `color` at the end of each particle's life
    glm::vec2 sizeOverLife;
    // The tables fill these fields by position, so a new field in the middle would shift the
    // values of existing rows. Rows may stop early and leave the rest at 0, but a looping row has
    // to spell out all of them to reach `loop`.
    float gravity = 0.0f, drag = 0.0f, radius = 0.0f, speedJitter = 0.0f, sizeJitter = 0.0f;
    bool loop = false;
};

// The tables are built once, on first use, and live until the program ends, so the returned
// reference stays valid.
const std::vector<Layer>& LayersOf(EffectKind kind) {
    static const std::vector<Layer> muzzle = {
        {"Flash", ParticleBlend::Additive, 3, 0.55f, 0.8f, 0.07f, 8.0f, {1.0f, 0.92f, 0.65f, 1.0f},
         {1.0f, 0.5f, 0.2f, 0.0f}, {0.8f, 1.6f}},
        {"Sparks", ParticleBlend::Additive, 6, 0.09f, 10.0f, 0.12f, 16.0f, {1.0f, 0.8f, 0.4f, 1.0f},
         {1.0f, 0.4f, 0.1f, 0.0f}, {1.0f, 0.4f}, 0.0f, 0.0f, 0.0f, 0.6f},
    };
    // The flash has speed 0 and stays on the spot, while sparks and dust fly off in wide cones.
    // Dust uses alpha blending because additive particles can only brighten what is behind them.
    static const std::vector<Layer> impact = {
        {"Flash", ParticleBlend::Additive, 1, 0.7f, 0.0f, 0.07f, 0.0f, {1.0f, 0.9f, 0.7f, 1.0f},
         {1.0f, 0.6f, 0.3f, 0.0f}, {0.6f, 1.3f}},
        {"Sparks", ParticleBlend::Additive, 12, 0.08f, 7.5f, 0.4f, 70.0f, {1.0f, 0.85f, 0.5f, 1.0f},
         {1.0f, 0.35f, 0.08f, 0.0f}, {1.0f, 0.4f}, 1.3f, 0.5f, 0.0f, 0.7f, 0.4f},
        {"Dust", ParticleBlend::Alpha, 3, 0.55f, 0.9f, 0.5f, 55.0f, {0.42f, 0.4f, 0.37f, 0.5f},
         {1.2f, 1.2f, 1.2f, 0.0f}, {0.6f, 1.8f}, 0.0f, 2.0f, 0.0f, 0.5f, 0.3f},
    };
    // One blast emits 2 + 40 + 36 + 22 = 100 particles. The smoke lives 3 seconds against 1 for
    // fireball and sparks, so it is what remains at the end.
    static const std::vector<Layer> explosion = {
        {"Flash", ParticleBlend::Additive, 2, 9.0f, 0.0f, 0.2f, 0.0f, {1.0f, 0.95f, 0.8f, 1.0f},
         {1.0f, 0.6f, 0.3f, 0.0f}, {0.6f, 1.3f}},
        {"Fireball", ParticleBlend::Additive, 40, 3.0f, 12.0f, 1.0f, 180.0f, {1.0f, 0.82f, 0.45f, 1.0f},
         {0.85f, 0.22f, 0.05f, 0.0f}, {0.9f, 1.7f}, -0.2f, 4.0f, 0.8f, 0.6f, 0.4f},
        {"Sparks", ParticleBlend::Additive, 36, 0.13f, 17.0f, 1.0f, 180.0f, {1.0f, 0.8f, 0.4f, 1.0f},
         {1.0f, 0.3f, 0.05f, 0.0f}, {1.0f, 0.3f}, 1.0f, 0.6f, 0.2f, 0.6f, 0.4f},
        {"Smoke", ParticleBlend::Alpha, 22, 3.2f, 3.5f, 3.0f, 75.0f, {0.17f, 0.16f, 0.15f, 0.75f},
         {1.8f, 1.8f, 1.8f, 0.0f}, {0.5f, 2.2f}, -0.12f, 1.2f, 0.8f, 0.5f, 0.3f},
    };
    // All three layers loop, so their counts are rates: 10 smoke particles a second living 4
    // seconds keep about 40 in the air.
    static const std::vector<Layer> smoke = {
        {"Smoke", ParticleBlend::Alpha, 10, 2.2f, 1.4f, 4.0f, 28.0f, {0.12f, 0.12f, 0.12f, 0.6f},
         {2.6f, 2.6f, 2.6f, 0.0f}, {0.6f, 3.0f}, -0.18f, 0.5f, 0.6f, 0.4f, 0.3f, true},
        {"Fire", ParticleBlend::Additive, 16, 1.2f, 1.0f, 0.6f, 25.0f, {1.0f, 0.55f, 0.2f, 0.9f},
         {0.8f, 0.25f, 0.05f, 0.0f}, {1.0f, 0.4f}, -0.05f, 0.0f, 0.35f, 0.4f, 0.4f, true},
        {"Embers", ParticleBlend::Additive, 6, 0.12f, 1.6f, 1.3f, 30.0f, {1.0f, 0.55f, 0.15f, 1.0f},
         {1.0f, 0.2f, 0.05f, 0.0f}, {1.0f, 0.5f}, -0.1f, 0.2f, 0.45f, 0.6f, 0.3f, true},
    };
    switch (kind) {
        case EffectKind::MuzzleFlash:
            return muzzle;
        case EffectKind::Impact:
            return impact;
        case EffectKind::Explosion:
            return explosion;
        // Leaves the switch for the shared return below, so a value outside the enum also gets the
        // smoke table instead of running off the end of the function.
        case EffectKind::Smoke:
            break;
    }
    return smoke;
}

}  // namespace

// Nothing is emitted yet: playOnAwake is off and the rate is 0 until ShowLooks runs. Root must not
// be null, since its layer is read for each child.
std::vector<engine::Ref<ParticleSystem>> BuildLooks(engine::Engine& engine, engine::GameObject* root,
                                                    EffectKind kind) {
    std::vector<engine::Ref<ParticleSystem>> out;
    for (const Layer& l : LayersOf(kind)) {
        engine::GameObject* g = engine.CreateGameObject(l.name, root);
        g->layer = root->layer;
        auto* ps = g->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        // The flag also decides the capacity set below: the looping smoke gets 10 * 4 + 4 = 44
        // places and its fire ceil(9.6) + 4 = 14, while a burst gets exactly its count.
        ps->loop = l.loop;
        ps->duration = 1.0f;
        ps->rateOverTime = 0.0f;
        ps->startLifetime = l.lifetime;
        ps->shapeAngle = l.cone;
        ps->startColor = l.color;
        // White leaves the layer's colour unchanged at birth, so the fade runs from `color` itself
        // to `color` times `colorEnd`.
        ps->colorOverLifetimeStart = glm::vec4(1.0f);
        ps->colorOverLifetimeEnd = l.colorEnd;
        ps->sizeOverLifetime = l.sizeOverLife;
        ps->blend = l.blend;
        ps->gravityModifier = l.gravity;
        ps->drag = l.drag;
        ps->startSpeedRandomness = l.speedJitter;
        ps->startSizeRandomness = l.sizeJitter;
        // Room for a burst, or for every particle a steady plume keeps alive at once.
        ps->maxParticles = l.loop ? static_cast<int>(std::ceil(l.count * l.lifetime)) + 4 : l.count;
        out.emplace_back(ps);
    }
    return out;
}

void ShowLooks(const std::vector<engine::Ref<ParticleSystem>>& systems, EffectKind kind, float scale) {
    const std::vector<Layer>& layers = LayersOf(kind);
    // The floor keeps a scale of zero or below from giving empty or negative sizes, and keeps the
    // square root below defined.
    const float s = std::max(scale, 0.05f);
    for (size_t i = 0; i < systems.size() && i < layers.size(); ++i) {
        ParticleSystem* ps = systems[i].get();
        // A system that no longer exists is skipped without shifting the others, because the index
        // still matches the layer.
        if (!ps) continue;
        const Layer& l = layers[i];
        // At scale 4 a fireball particle grows from 3 to 12, while its speed only doubles from 12
        // to 24. Lifetime, gravity and drag stay as built.
        ps->startSize = l.size * s;
        // Bigger blasts throw further, but not in proportion, or a large one would fill the sky.
        ps->startSpeed = l.speed * std::sqrt(s);
        ps->shapeRadius = l.radius * s;
        if (l.loop) {
            // The rate is not scaled, so a larger plume has bigger particles rather than more, and
            // the capacity chosen in BuildLooks still fits.
            ps->rateOverTime = static_cast<float>(l.count);
            ps->Play(false);
        } else {
            ps->Emit(l.count);
        }
    }
}

}  // namespace effects
