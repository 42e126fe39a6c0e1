/*
 * Holds the environment settings and steps the registered particle systems each render phase.
 * Systems register when attached and unregister when detached; the list holds Refs, which OnRender
 * tests before use. Fog and sky helpers turn plain settings into a visibility factor and a
 * material.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

float Fog::Visibility(float distance) const {
    const float d = std::max(distance, 0.0f);
    switch (mode) {
        case FogMode::Off:
            return 1.0f;
        case FogMode::Linear:
            // An empty or reversed range becomes a hard edge at start, which also avoids dividing
            // by zero below.
            if (end <= start) return d < start ? 1.0f : 0.0f;
            // From 40 to 400 metres, a surface at 220 keeps 0.5 of its colour.
            return std::clamp((end - d) / (end - start), 0.0f, 1.0f);
        case FogMode::Exponential:
            return std::exp(-std::max(density, 0.0f) * d);
        case FogMode::ExponentialSquared: {
            // Squaring keeps near objects clearer: at density 0.01 and 50 metres this gives about
            // 0.78, against 0.61 for plain exponential.
            const float x = std::max(density, 0.0f) * d;
            return std::exp(-x * x);
        }
    }
    return 1.0f;
}

std::shared_ptr<Material> MakeSkyMaterial(const SkyLook& look, const std::string& name) {
    auto m = std::make_shared<Material>(name, "Skybox/Procedural");
    m->SetColor("_SkyTint", glm::vec4(look.top, 1.0f));
    m->SetColor("_HorizonColor", glm::vec4(look.horizon, 1.0f));
    m->SetColor("_GroundColor", glm::vec4(look.ground, 1.0f));
    m->SetColor("_CloudColor", glm::vec4(look.cloudColor, 1.0f));
    m->SetColor("_Tint", glm::vec4(1.0f));
    m->SetFloat("_SunSize", std::max(look.sunSize, 0.0f));
    m->SetFloat("_CloudCover", std::clamp(look.clouds, 0.0f, 1.0f));
    m->SetFloat("_Stars", std::clamp(look.stars, 0.0f, 1.0f));
    m->SetFloat("_Rotation", 0.0f);
    return m;
}

// Only the look is reset; registered particle systems stay in the list.
void RenderWorld::ResetEnvironment() {
    skybox.reset();
    ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};
    fog = Fog{};
}

void RenderWorld::Register(ParticleSystem* p) { particles_.push_back(Ref<ParticleSystem>(p)); }

void RenderWorld::Unregister(ParticleSystem* p) {
    // Also sweeps out entries whose system no longer exists.
    std::erase_if(particles_, [p](const Ref<ParticleSystem>& r) { return !r || r.get() == p; });
}

void RenderWorld::OnRender() {
    const Time& time = engine().time();
    for (size_t i = 0; i < particles_.size(); ++i) {
        ParticleSystem* p = particles_[i].get();
        if (!p || !p->isActiveAndEnabled()) continue;
        p->Simulate(p->useUnscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
    }
}

}  // namespace engine
