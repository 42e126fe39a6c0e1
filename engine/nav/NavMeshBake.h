#pragma once
// A navigation mesh baking on a worker thread. A scene starts it in a prepare step of its
// background load, shows how far it has come on the loading bar, and collects the mesh on the
// main thread in a later step. The mesh is the one NavMesh::Build makes of the same input,
// whatever the thread timing (tiles bake independently and join in a fixed order).
#include <atomic>
#include <future>
#include <memory>
#include <string>

#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshBake {
public:
    struct Result {
        std::shared_ptr<NavMesh> mesh;  // null when the bake failed
        std::string error;              // why it failed
        size_t triangles = 0;           // of the geometry baked
        double milliseconds = 0;        // the bake's own time on its thread
    };

    NavMeshBake() = default;
    NavMeshBake(const NavMeshBake&) = delete;
    NavMeshBake& operator=(const NavMeshBake&) = delete;
    ~NavMeshBake();  // a bake still running is waited for and dropped

    // Starts baking (a bake already started is waited for and dropped first).
    void Start(NavMeshSources sources, NavMeshBuildSettings settings);
    bool started() const { return job_.valid() || taken_; }
    // Finished: Take will not wait.
    bool done() const;
    // How much of it is baked, 0..1 (its tiles so far; 1 once done or taken).
    float fraction() const;
    // The result, waiting for the bake if it is still running. Once a start; an empty result
    // (with an error) when there is none to take.
    Result Take();

private:
    std::shared_ptr<NavMeshBuildProgress> progress_;
    std::future<Result> job_;
    bool taken_ = false;
};

}  // namespace engine
