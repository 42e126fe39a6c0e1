/*
 * Manages a renderer's material slots, copying a shared material the first time its own version is
 * requested. The copy replaces the shared one in sharedMaterials, and owned_ remembers it, so
 * later requests return the same copy.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials.front() = std::move(m);
}

std::shared_ptr<Material> Renderer::OwnCopy(size_t slot) {
    if (slot >= sharedMaterials.size()) sharedMaterials.resize(slot + 1);
    auto& m = sharedMaterials[slot];
    if (!m) m = std::make_shared<Material>();
    // Ownership goes by pointer, not content: an equal-looking material from elsewhere still gets
    // copied.
    const bool mine = std::find(owned_.begin(), owned_.end(), m) != owned_.end();
    if (!mine) {
        m = std::make_shared<Material>(*m);
        owned_.push_back(m);
    }
    return m;
}

std::shared_ptr<Material> Renderer::material() { return OwnCopy(0); }

void Renderer::set_material(std::shared_ptr<Material> m) {
    // A material given here counts as owned, so material() hands back this very object instead of
    // a copy.
    if (m) owned_.push_back(m);
    set_sharedMaterial(std::move(m));
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (size_t i = 0; i < sharedMaterials.size(); ++i) OwnCopy(i);
    return sharedMaterials;
}

}  // namespace engine
