#pragma once
// The last navigation mesh baked, kept with the exact input it was baked from (geometry and
// settings), so that a level loaded again (a retry, or the same level chosen from the menus) takes
// its mesh at once instead of baking it anew. A mesh is never changed once baked, so one serves
// load after load. Only the last one is kept: memory stays at one level's mesh.
#include <memory>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSources.h"

namespace engine {

class NavMeshCache {
public:
    // The mesh baked from exactly this input, or null.
    std::shared_ptr<NavMesh> Find(const NavMeshSources& sources, const NavMeshBuildSettings& settings) const;
    // Keeps `mesh` as the one baked from this input (a null mesh, a failed bake, is not kept).
    void Store(NavMeshSources sources, const NavMeshBuildSettings& settings, std::shared_ptr<NavMesh> mesh);
    void Clear();
    bool empty() const { return mesh_ == nullptr; }

private:
    NavMeshSources sources_;
    NavMeshBuildSettings settings_;
    std::shared_ptr<NavMesh> mesh_;
};

}  // namespace engine
