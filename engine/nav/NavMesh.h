#pragma once
// A baked navigation mesh (Recast) with its path queries (Detour). Build once per scene; agents
// of the engine's Navigation service walk on it.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavMeshSources.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

struct NavMeshBuildSettings {
    // How walkable cells are split into regions: watershed gives the best polygons and is the
    // slowest; monotone is fastest but makes long thin polygons; layers lies in between.
    enum class Partition { Watershed, Monotone, Layers };
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;   // step height
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.25f;       // horizontal voxel size; smaller is finer and slower
    Partition partition = Partition::Watershed;
    float cellHeight = 0.1f;
    float minRegionArea = 8.0f;   // in cells: smaller islands are dropped
    float mergeRegionArea = 20.0f;
    float maxEdgeLength = 12.0f;
    float maxSimplificationError = 1.3f;
    float detailSampleDistance = 6.0f;  // in cells; at least 0.9
    float detailSampleMaxError = 1.0f;
    // The mesh is baked in square tiles of this many cells (0: 128), on several threads.
    int tileSize = 0;
    // Where agents may walk, on x and z: geometry outside is left out (a ground plane reaching
    // far past the level). Unset (max not above min) means the geometry's own bounds.
    glm::vec3 walkableBoundsMin{0.0f}, walkableBoundsMax{0.0f};

    bool operator==(const NavMeshBuildSettings&) const = default;
};

struct NavMeshHit {
    glm::vec3 position{0.0f};
    float distance = 0.0f;
    bool hit = false;
};

// How far a bake has come, read from another thread (the loading bar of a scene baking its
// mesh on a worker).
struct NavMeshBuildProgress {
    std::atomic<int> tiles{0};      // known once the grid is laid out
    std::atomic<int> tilesDone{0};
};

enum class NavMeshPathStatus { Complete, Partial, Invalid };

struct NavMeshPath {
    std::vector<glm::vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    float Length() const;
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Null, with the reason in `error`, when the geometry has nothing walkable or the build fails.
    // Tiles bake on a few threads; `progress`, when given, counts them as they are done. To bake
    // off the main thread, see NavMeshBake.
    static std::shared_ptr<NavMesh> Build(const NavMeshSources& sources, const NavMeshBuildSettings& settings,
                                          std::string* error = nullptr, NavMeshBuildProgress* progress = nullptr);

    // The nearest point of the mesh within maxDistance of `point`.
    bool SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance) const;
    // A path of straight corners from `from` to `to`, each snapped to the mesh first.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const;

    const NavMeshBuildSettings& settings() const { return settings_; }
    int polygonCount() const { return polygons_; }
    int tileCount() const { return tiles_; }
    glm::vec3 boundsMin() const { return boundsMin_; }
    glm::vec3 boundsMax() const { return boundsMax_; }
    dtNavMesh* detourMesh() const { return mesh_; }
    const dtQueryFilter& filter() const { return *filter_; }

private:
    NavMesh() = default;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    NavMeshBuildSettings settings_;
    int polygons_ = 0;
    int tiles_ = 0;
    glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
};

}  // namespace engine
