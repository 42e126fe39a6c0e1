#pragma once
// The engine's navigation: the current scene's navigation mesh and the crowd of agents that
// walk on it (Detour's crowd: path following, steering, acceleration, avoidance). Agents move in
// the animation phase (7), after Update, by the frame's scaled time.
//
// The mesh belongs to the scene: it is dropped when the scene unloads. A scene sets its own
// with SetNavMesh (typically baked in a prepare step of its background load, see
// NavMeshSources); when agents need a mesh and none is set, one is baked from the scene's
// static colliders on the first animation phase after the scene is built.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"

class dtCrowd;

namespace engine {

class NavMeshAgent;

class Navigation : public Service {
public:
    static constexpr int kRank = service_rank::Navigation;
    explicit Navigation(Engine& engine);
    ~Navigation() override;

    NavMeshBuildSettings defaultSettings;
    bool autoBuild = true;

    const std::shared_ptr<NavMesh>& navMesh() const { return mesh_; }
    void SetNavMesh(std::shared_ptr<NavMesh> mesh);
    // Bakes from the static colliders now; false (and an error logged) when nothing walkable.
    bool BuildFromScene();
    bool BuildFromScene(const NavMeshBuildSettings& settings, unsigned layerMask = ~0u);

    bool SamplePosition(const glm::vec3& p, NavMeshHit& hit, float maxDistance) const;
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const;

    size_t agentCount() const { return agents_.size(); }
    // Room for this many agents in the crowd, so that it is never set up again mid-fight (a
    // scene reserves its level's count when it loads). More agents than reserved still work.
    void ReserveAgents(int count);
    int crowdCapacity() const { return capacity_; }
    // The last mesh a scene baked in its load steps, kept across scene loads (see NavMeshCache).
    NavMeshCache& bakeCache() { return bakeCache_; }
    // The log line of a finished bake, for scenes that bake in their own load steps.
    static std::string BuiltMessage(size_t triangles, const NavMesh& mesh, double milliseconds);
    dtCrowd* crowd() const { return crowd_.get(); }

    void OnAnimate(double dt) override;
    void OnSceneUnloaded() override;

private:
    friend class NavMeshAgent;
    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    void ResetCrowd(int capacity);
    int WantedCapacity() const;
    bool PlaceInCrowd(NavMeshAgent* a);  // false when off the mesh
    void TakeOutOfCrowd(NavMeshAgent* a);
    void RequestMove(NavMeshAgent* a);
    float RemainingDistance(const NavMeshAgent* a) const;
    float GroundUnder(const glm::vec3& meshPoint) const;

    std::shared_ptr<NavMesh> mesh_;
    NavMeshCache bakeCache_;
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd_;
    int capacity_ = 0;
    int reserved_ = 0;
    std::vector<NavMeshAgent*> agents_;  // active agents, creation order
    long nextSequence_ = 0;
    bool triedAutoBuild_ = false;
};

}  // namespace engine
