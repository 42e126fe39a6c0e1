#pragma once
// Draws its object with materials. Materials are shared between renderers (sharedMaterials)
// until code asks for material(): then this renderer gets its own copy, so changing it (a scrolling
// texture) touches no other object.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Behaviour {
    ENGINE_TYPE(Renderer)
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    std::shared_ptr<Material> sharedMaterial() const;
    void set_sharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own first material, copied from the shared one on first use (an empty
    // material when there is none).
    std::shared_ptr<Material> material();
    void set_material(std::shared_ptr<Material> m);
    // Every slot, each its own copy.
    std::vector<std::shared_ptr<Material>> materials();

private:
    std::shared_ptr<Material> OwnCopy(size_t slot);
    // Copies made for this renderer; held so an address is never mistaken for another material.
    std::vector<std::shared_ptr<Material>> owned_;
};

}  // namespace engine
