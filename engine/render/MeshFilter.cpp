#include "engine/render/MeshFilter.h"

namespace engine {

const Mesh& MeshFilter::mesh() {
    if (sharedMesh) return *sharedMesh;
    if (shape != builtShape_ || size != builtSize_) {
        mesh_ = Mesh::Create(shape, size);
        builtShape_ = shape;
        builtSize_ = size;
    }
    return mesh_;
}

}  // namespace engine
