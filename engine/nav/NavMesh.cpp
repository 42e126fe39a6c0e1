#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

namespace engine {

namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPolys = 2048;

// Recast reports through a context; keep its last error for our message.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(std::max(0, len)));
    }
};

template <class T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    ~Owned() {
        if (p) Free(p);
    }
};

bool Fail(std::string* error, const std::string& what, const BuildContext& ctx) {
    if (error) *error = what + (ctx.lastError.empty() ? "" : ": " + ctx.lastError);
    return false;
}

}  // namespace

float NavMeshPath::Length() const {
    float l = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) l += glm::length(corners[i] - corners[i - 1]);
    return l;
}

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::shared_ptr<NavMesh> NavMesh::Build(const NavMeshSources& src, const NavMeshBuildSettings& s, std::string* error) {
    BuildContext ctx;
    auto fail = [&](const std::string& what) {
        Fail(error, what, ctx);
        return std::shared_ptr<NavMesh>();
    };
    if (src.empty()) return fail("no geometry to build a navigation mesh from");
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f) || s.agentRadius < 0.0f)
        return fail("navigation settings need positive cell sizes and agent height");
    const int nv = static_cast<int>(src.vertices.size());
    const int nt = static_cast<int>(src.indices.size() / 3);
    for (int i : src.indices)
        if (i < 0 || i >= nv) return fail("navigation geometry has a triangle index out of range");
    std::vector<float> verts(static_cast<size_t>(nv) * 3);
    for (int i = 0; i < nv; ++i) {
        const glm::vec3& v = src.vertices[static_cast<size_t>(i)];
        if (!std::isfinite(v.x + v.y + v.z)) return fail("navigation geometry has a non-finite vertex");
        std::memcpy(&verts[static_cast<size_t>(i) * 3], &v.x, sizeof(float) * 3);
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea);
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea);
    cfg.maxVertsPerPoly = 6;
    // Recast also takes 0 here (no height samples), but this build of it crashes on that.
    cfg.detailSampleDist = cfg.cs * std::max(0.9f, s.detailSampleDistance);
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return fail("navigation geometry is flat in both horizontal directions");
    if (static_cast<long long>(cfg.width) * cfg.height > 64ll * 1024 * 1024)
        return fail("navigation geometry is too large for its cell size");

    Owned<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!solid.p || !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("could not allocate the navigation heightfield");
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, src.indices.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, src.indices.data(), areas.data(), nt, *solid.p,
                              cfg.walkableClimb))
        return fail("could not rasterise the navigation geometry");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p))
        return fail("could not build the compact heightfield");
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p)) return fail("could not erode the walkable area");
    bool regions = false;
    switch (s.partition) {
        case NavMeshBuildSettings::Partition::Watershed:
            if (!rcBuildDistanceField(&ctx, *chf.p)) return fail("could not build the distance field");
            regions = rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavMeshBuildSettings::Partition::Monotone:
            regions = rcBuildRegionsMonotone(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavMeshBuildSettings::Partition::Layers:
            regions = rcBuildLayerRegions(&ctx, *chf.p, 0, cfg.minRegionArea);
            break;
    }
    if (!regions) return fail("could not build regions");
    Owned<rcContourSet, rcFreeContourSet> cset{rcAllocContourSet()};
    if (!cset.p || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p))
        return fail("could not build contours");
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh{rcAllocPolyMesh()};
    if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p))
        return fail("could not build polygons");
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh{rcAllocPolyMeshDetail()};
    if (!dmesh.p || !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                           *dmesh.p))
        return fail("could not build the detail mesh");
    if (pmesh.p->npolys == 0) return fail("nothing in the geometry is walkable for this agent");
    if (pmesh.p->nverts >= 0xffff) return fail("the navigation mesh has too many vertices");
    for (int i = 0; i < pmesh.p->npolys; ++i)
        if (pmesh.p->areas[i] == RC_WALKABLE_AREA) pmesh.p->flags[i] = kWalkFlag;

    dtNavMeshCreateParams params{};
    params.verts = pmesh.p->verts;
    params.vertCount = pmesh.p->nverts;
    params.polys = pmesh.p->polys;
    params.polyAreas = pmesh.p->areas;
    params.polyFlags = pmesh.p->flags;
    params.polyCount = pmesh.p->npolys;
    params.nvp = pmesh.p->nvp;
    params.detailMeshes = dmesh.p->meshes;
    params.detailVerts = dmesh.p->verts;
    params.detailVertsCount = dmesh.p->nverts;
    params.detailTris = dmesh.p->tris;
    params.detailTriCount = dmesh.p->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh.p->bmin);
    rcVcopy(params.bmax, pmesh.p->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("could not create the Detour mesh data");

    std::shared_ptr<NavMesh> nm(new NavMesh());
    nm->settings_ = s;
    nm->mesh_ = dtAllocNavMesh();
    if (!nm->mesh_ || dtStatusFailed(nm->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("could not initialise the Detour mesh");
    }
    nm->query_ = dtAllocNavMeshQuery();
    if (!nm->query_ || dtStatusFailed(nm->query_->init(nm->mesh_, kMaxPolys)))
        return fail("could not initialise the navigation query");
    nm->filter_ = std::make_unique<dtQueryFilter>();
    nm->filter_->setIncludeFlags(kWalkFlag);
    nm->polygons_ = pmesh.p->npolys;
    nm->boundsMin_ = glm::vec3(pmesh.p->bmin[0], pmesh.p->bmin[1], pmesh.p->bmin[2]);
    nm->boundsMax_ = glm::vec3(pmesh.p->bmax[0], pmesh.p->bmax[1], pmesh.p->bmax[2]);
    return nm;
}

std::future<NavMesh::BuildResult> NavMesh::BuildAsync(NavMeshSources sources, NavMeshBuildSettings settings) {
    return std::async(std::launch::async, [src = std::move(sources), settings] {
        BuildResult r;
        r.mesh = Build(src, settings, &r.error);
        return r;
    });
}

bool NavMesh::SamplePosition(const glm::vec3& p, NavMeshHit& hit, float maxDistance) const {
    hit = NavMeshHit{};
    if (!(maxDistance > 0.0f)) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&p.x, ext, filter_.get(), &ref, nearest)) || !ref) return false;
    glm::vec3 n(nearest[0], nearest[1], nearest[2]);
    float d = glm::length(n - p);
    if (d > maxDistance) return false;
    hit.position = n;
    hit.distance = d;
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const {
    path = NavMeshPath{};
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    query_->findNearestPoly(&from.x, ext, filter_.get(), &a, pa);
    query_->findNearestPoly(&to.x, ext, filter_.get(), &b, pb);
    if (!a || !b) return false;
    std::vector<dtPolyRef> polys(kMaxPolys);
    int npolys = 0;
    dtStatus st = query_->findPath(a, b, pa, pb, filter_.get(), polys.data(), &npolys, kMaxPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    float end[3] = {pb[0], pb[1], pb[2]};
    if (polys[static_cast<size_t>(npolys - 1)] != b)
        query_->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], pb, end, nullptr);
    std::vector<float> straight(kMaxPolys * 3);
    int ncorners = 0;
    query_->findStraightPath(pa, end, polys.data(), npolys, straight.data(), nullptr, nullptr, &ncorners, kMaxPolys);
    for (int i = 0; i < ncorners; ++i)
        path.corners.emplace_back(straight[static_cast<size_t>(i) * 3], straight[static_cast<size_t>(i) * 3 + 1],
                                  straight[static_cast<size_t>(i) * 3 + 2]);
    path.status = polys[static_cast<size_t>(npolys - 1)] == b && !dtStatusDetail(st, DT_PARTIAL_RESULT)
                      ? NavMeshPathStatus::Complete
                      : NavMeshPathStatus::Partial;
    return !path.corners.empty();
}

}  // namespace engine
