#pragma once
// The render side of the scene: the scene's look (sky, ambient light, fog) and its particle
// systems, advanced in the render phase (9) before anything is drawn. The graphics backend, when
// there is one, draws from here and from the cameras; headless runs keep the values and draw
// nothing.
//
// Setting up a scene's look, while the scene is built:
//     auto& world = engine.service<RenderWorld>();
//     SkyLook sky;                       // colours of the gradient dome, sun disc, clouds, stars
//     sky.top = {0.10f, 0.18f, 0.40f};
//     world.skybox = MakeSkyMaterial(sky); // hand the same material to RotateSkyBox to turn it
//     world.ambientLight = {0.25f, 0.22f, 0.30f, 1.0f};
//     world.fog = Fog::Linear({0.45f, 0.40f, 0.50f}, 40.0f, 400.0f);
// The sun is the scene's brightest directional light (its colour tints the sun disc, its forward
// places it). Cameras show the sky when their clear flags say Skybox (the default).
// Every scene starts from the defaults below: they are put back when a scene is unloaded, so a
// foggy night level leaves no fog in the menus after it.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Service.h"
#include "engine/render/Material.h"

namespace engine {

class ParticleSystem;

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

// Distance fog over every lit or unlit mesh, glTF models included, and over particles; the sky's
// horizon fades into its colour so far objects melt into the sky rather than end at a line.
struct Fog {
    FogMode mode = FogMode::Off;
    glm::vec3 color{0.5f, 0.55f, 0.6f};
    float start = 0.0f;     // Linear: clear up to here (metres from the camera)...
    float end = 300.0f;     // ...and all fog from here on
    float density = 0.01f;  // Exponential: e^-(density·d); squared: e^-(density·d)²

    static Fog Linear(glm::vec3 color, float start, float end) { return {FogMode::Linear, color, start, end, 0.01f}; }
    static Fog Exponential(glm::vec3 color, float density, bool squared = false) {
        return {squared ? FogMode::ExponentialSquared : FogMode::Exponential, color, 0.0f, 300.0f, density};
    }
    // How much of a surface's own colour is left at `distance` metres: 1 clear, 0 all fog. The
    // shaders compute the same.
    float Visibility(float distance) const;
};

// A procedural sky: a gradient from `top` overhead through `horizon` to `ground` below, a sun
// disc where the sun is (sunSize 0: none), drifting clouds and stars. Clouds and stars turn with
// the material's "_Rotation" (degrees about the vertical axis); the gradient and the sun do not.
struct SkyLook {
    glm::vec3 top{0.32f, 0.52f, 0.86f};
    glm::vec3 horizon{0.70f, 0.79f, 0.93f};
    glm::vec3 ground{0.36f, 0.34f, 0.32f};
    float sunSize = 1.0f;     // 1: the usual disc; 2: twice as wide
    float clouds = 0.35f;     // 0 clear .. 1 overcast
    glm::vec3 cloudColor{1.0f, 1.0f, 1.0f};
    float stars = 0.0f;       // 0 none .. 1 a clear night
};

// The sky material for a look ("Skybox/Procedural": "_SkyTint", "_HorizonColor", "_GroundColor",
// "_SunSize", "_CloudCover", "_CloudColor", "_Stars", "_Rotation" 0).
std::shared_ptr<Material> MakeSkyMaterial(const SkyLook& look, const std::string& name = "Sky");

class RenderWorld : public Service {
public:
    static constexpr int kRank = service_rank::RenderWorld;
    explicit RenderWorld(Engine& engine) : Service(engine) {}

    std::shared_ptr<Material> skybox;
    glm::vec4 ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    Fog fog;

    // Back to the defaults (no sky material, grey ambient light, no fog).
    void ResetEnvironment();

    void Register(ParticleSystem* p);
    void Unregister(ParticleSystem* p);

    void OnRender() override;
    void OnSceneUnloaded() override { ResetEnvironment(); }

private:
    std::vector<Ref<ParticleSystem>> particles_;
};

}  // namespace engine
