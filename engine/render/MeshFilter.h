#pragma once
// Which mesh its object's renderer draws: a loaded mesh (sharedMesh, shared by every copy of a
// model), else a built-in shape of a size (see Mesh.h), or a mesh file by name for the renderer
// to load.
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class GameObject;
class Material;
class MeshRenderer;

class MeshFilter : public Component {
    ENGINE_TYPE(MeshFilter)
public:
    MeshShape shape = MeshShape::None;
    glm::vec3 size{1.0f};
    std::string meshName;  // a mesh file, when shape is None
    std::shared_ptr<const Mesh> sharedMesh;  // wins over shape when set

    // The shared mesh, or the built-in shape's geometry, rebuilt when shape or size changed.
    const Mesh& mesh();

private:
    Mesh mesh_;
    MeshShape builtShape_ = MeshShape::None;
    glm::vec3 builtSize_{-1.0f};
};

// Gives an object a built-in shape of this size drawn in this material: the blocks, slabs and
// stand-in parts that levels, menus and placeholder bodies are built from.
MeshRenderer* AddShapeMesh(GameObject& g, MeshShape shape, glm::vec3 size, std::shared_ptr<Material> material);

}  // namespace engine
