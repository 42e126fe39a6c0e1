#include "engine/nav/NavMeshCache.h"

namespace engine {

std::shared_ptr<NavMesh> NavMeshCache::Find(const NavMeshSources& sources,
                                            const NavMeshBuildSettings& settings) const {
    if (!mesh_ || !(settings == settings_)) return nullptr;
    // Exact: a bake input that differs by a single bit bakes its own mesh.
    if (sources.indices != sources_.indices || sources.vertices != sources_.vertices) return nullptr;
    return mesh_;
}

void NavMeshCache::Store(NavMeshSources sources, const NavMeshBuildSettings& settings, std::shared_ptr<NavMesh> mesh) {
    if (!mesh) return;
    sources_ = std::move(sources);
    settings_ = settings;
    mesh_ = std::move(mesh);
}

void NavMeshCache::Clear() {
    sources_ = NavMeshSources{};
    settings_ = NavMeshBuildSettings{};
    mesh_.reset();
}

}  // namespace engine
