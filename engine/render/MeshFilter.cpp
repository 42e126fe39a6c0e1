/*
 * Gives objects built-in shapes and picks the mesh to draw, keeping generated geometry until shape
 * or size changes.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer* AddShapeMesh(GameObject& g, MeshShape shape, glm::vec3 size, std::shared_ptr<Material> material) {
    auto* filter = g.AddComponent<MeshFilter>();
    filter->shape = shape;
    filter->size = size;
    auto* renderer = g.AddComponent<MeshRenderer>();
    renderer->set_sharedMaterial(std::move(material));
    return renderer;
}

const Mesh& MeshFilter::mesh() {
    if (sharedMesh) return *sharedMesh;
    // builtSize_ starts at -1, so the default size of 1 differs and the first call builds.
    // Rebuilding overwrites the mesh behind references returned earlier.
    if (shape != builtShape_ || size != builtSize_) {
        mesh_ = Mesh::Create(shape, size);
        builtShape_ = shape;
        builtSize_ = size;
    }
    return mesh_;
}

}  // namespace engine
