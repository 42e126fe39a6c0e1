#pragma once
// The render side of the scene: scene-wide settings (sky material, ambient light) and the particle
// systems, advanced in the render phase (9) before anything is drawn. The graphics backend, when
// there is one, draws from here and from the cameras.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Service.h"
#include "engine/render/Material.h"

namespace engine {

class ParticleSystem;

class RenderWorld : public Service {
public:
    static constexpr int kRank = service_rank::RenderWorld;
    explicit RenderWorld(Engine& engine) : Service(engine) {}

    std::shared_ptr<Material> skybox;
    glm::vec4 ambientLight{0.2f, 0.2f, 0.2f, 1.0f};

    void Register(ParticleSystem* p);
    void Unregister(ParticleSystem* p);

    void OnRender() override;

private:
    std::vector<Ref<ParticleSystem>> particles_;
};

}  // namespace engine
