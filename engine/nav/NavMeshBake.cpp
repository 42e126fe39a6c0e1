/*
 * Runs a mesh build on its own thread and hands the result back through a future. Start launches
 * the job, done and fraction poll it without blocking, and Take collects it. The progress object
 * is shared by worker and caller, who meet only through its counters until the future is ready.
 */
#include "engine/nav/NavMeshBake.h"

#include <chrono>

namespace engine {

NavMeshBake::~NavMeshBake() {
    if (job_.valid()) job_.wait();
}

void NavMeshBake::Start(NavMeshSources sources, NavMeshBuildSettings settings) {
    if (job_.valid()) job_.wait();
    taken_ = false;
    progress_ = std::make_shared<NavMeshBuildProgress>();
    job_ = std::async(std::launch::async, [src = std::move(sources), settings, progress = progress_] {
        const auto start = std::chrono::steady_clock::now();
        Result r;
        r.triangles = src.triangleCount();
        r.mesh = NavMesh::Build(src, settings, &r.error, progress.get());
        r.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return r;
    });
}

bool NavMeshBake::done() const {
    return job_.valid() && job_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

float NavMeshBake::fraction() const {
    if (taken_) return 1.0f;
    if (!job_.valid()) return 0.0f;
    if (done()) return 1.0f;
    // The count stays zero until the build has set it, which reads as nothing baked instead of
    // dividing by zero.
    const int tiles = progress_->tiles.load();
    return tiles > 0 ? static_cast<float>(progress_->tilesDone.load()) / static_cast<float>(tiles) : 0.0f;
}

NavMeshBake::Result NavMeshBake::Take() {
    if (!job_.valid()) {
        Result r;
        r.error = taken_ ? "the navigation mesh bake was taken already" : "no navigation mesh bake was started";
        return r;
    }
    // get() leaves job_ invalid, so this flag is what later tells a collected bake from one never
    // started.
    taken_ = true;
    return job_.get();
}

}  // namespace engine
