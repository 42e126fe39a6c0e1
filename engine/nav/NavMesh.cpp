/*
 * Bakes triangles into a tiled navigation mesh and answers nearest-point and path queries on it.
 * Build checks the input, derives one shared configuration and a tile grid, and bakes the tiles in
 * parallel, each into its own job. Back on the calling thread it hands the finished tiles to a
 * Detour mesh one by one, then sets up the query and filter that SamplePosition and CalculatePath
 * use. Tile data belongs to its job until the mesh accepts it, so a failure on the way has to free
 * whatever is still in the jobs.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include "engine/core/ParallelFor.h"

namespace engine {

namespace {

// Set on walkable polygons in BakeTile and required by the query filter; the two must agree or no
// query finds a polygon.
constexpr unsigned short kWalkFlag = 1;
// Sizes the query's node pool as well as the path and corner buffers, so it caps how far one
// search can reach.
constexpr int kMaxPolys = 2048;

// Recast reports through a context; keep its last error for our message.
class BuildContext : public rcContext {
public:
    // Logging has to be switched on here, or doLog is never called and lastError stays empty.
    BuildContext() : rcContext(true) {}
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(std::max(0, len)));
    }
};

// Frees a Recast object when the scope ends, which lets BakeTile return early at any stage without
// leaking. Do not copy one, as both copies would free the same pointer.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    ~Owned() {
        if (p) Free(p);
    }
};

// Returns false whatever happens; a null error just drops the message.
bool Fail(std::string* error, const std::string& what, const BuildContext& ctx) {
    if (error) *error = what + (ctx.lastError.empty() ? "" : ": " + ctx.lastError);
    return false;
}

}  // namespace

float NavMeshPath::Length() const {
    float l = 0.0f;
    // Starts at the second corner, so a path of no corners or one has length 0.
    for (size_t i = 1; i < corners.size(); ++i) l += glm::length(corners[i] - corners[i - 1]);
    return l;
}

// The query holds a pointer to the mesh, so it goes first. Freeing the mesh also frees the tile
// data it took over in Build.
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

namespace {

// One tile's bake: Recast's pipeline on the tile's cells plus a border, so that polygons meet
// their neighbours' at the tile edges. Touches nothing shared, so tiles bake side by side.
struct TileJob {
    int tx = 0, tz = 0;
    unsigned char* data = nullptr;  // Detour tile data, freed by the mesh once added
    int size = 0;
    int polys = 0;
    std::string error;  // a hard failure (an empty tile is no failure)
};

// Shared by every tile's bake and only read while they run. The pointers borrow from Build's
// arguments and locals, which must outlive the bake.
struct BakeInput {
    const NavMeshBuildSettings* s;
    const std::vector<float>* verts;
    const std::vector<int>* indices;
    std::vector<float> triMin, triMax;  // x and z bounds of each triangle, for picking a tile's
    // The settings common to all tiles; BakeTile copies this and fills in its own bounds and grid
    // size.
    rcConfig base;
    float bmin[3], bmax[3];
    int tileCells;
};

// Runs one tile from triangles to Detour data. It ends in one of three ways: data and a polygon
// count, an error text, or neither when the tile holds nothing walkable.
void BakeTile(const BakeInput& in, TileJob& job) {
    BuildContext ctx;
    auto fail = [&](const std::string& what) {
        job.error = what + (ctx.lastError.empty() ? "" : ": " + ctx.lastError);
    };
    const NavMeshBuildSettings& s = *in.s;
    rcConfig cfg = in.base;
    const float tileWorld = static_cast<float>(in.tileCells) * cfg.cs;
    cfg.bmin[0] = in.bmin[0] + static_cast<float>(job.tx) * tileWorld;
    cfg.bmin[1] = in.bmin[1];
    cfg.bmin[2] = in.bmin[2] + static_cast<float>(job.tz) * tileWorld;
    // Whole tiles: bounds given for the walkable area are rounded out to the tile grid.
    cfg.bmax[0] = cfg.bmin[0] + tileWorld;
    cfg.bmax[1] = in.bmax[1];
    cfg.bmax[2] = cfg.bmin[2] + tileWorld;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The border lets erosion and region building see the geometry just across the tile's edge.
    // Without it each tile would treat its edge as a wall.
    cfg.bmin[0] -= border, cfg.bmin[2] -= border;
    cfg.bmax[0] += border, cfg.bmax[2] += border;
    // With 128 cells to a tile and a border of 5, the grid is 138 cells wide.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    std::vector<int> tris;
    const size_t nt = in.indices->size() / 3;
    // Picks triangles whose x and z bounds touch the bordered tile. The test may let in a triangle
    // that only comes near, which costs a little time but changes nothing.
    for (size_t t = 0; t < nt; ++t)
        if (in.triMax[t * 2] >= cfg.bmin[0] && in.triMin[t * 2] <= cfg.bmax[0] && in.triMax[t * 2 + 1] >= cfg.bmin[2] &&
            in.triMin[t * 2 + 1] <= cfg.bmax[2])
            tris.insert(tris.end(), in.indices->begin() + static_cast<long>(t * 3),
                        in.indices->begin() + static_cast<long>(t * 3 + 3));
    if (tris.empty()) return;
    const int nv = static_cast<int>(in.verts->size() / 3);
    const int ntris = static_cast<int>(tris.size() / 3);

    Owned<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!solid.p || !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("could not allocate the navigation heightfield");
    // Area 0 is not walkable; the next call raises the triangles within the slope limit.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts->data(), nv, tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, in.verts->data(), nv, tris.data(), areas.data(), ntris, *solid.p,
                              cfg.walkableClimb))
        return fail("could not rasterise the navigation geometry");
    // Order matters: this filter makes low steps walkable again and would undo part of the ledge
    // filter's work if it ran after it. The last one drops floor without enough headroom for the
    // agent.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p))
        return fail("could not build the compact heightfield");
    // Pulls the walkable area in by the agent's radius, so that a path along the mesh's edge keeps
    // the agent's body clear of walls.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p)) return fail("could not erode the walkable area");
    bool regions = false;
    switch (s.partition) {
        case NavMeshBuildSettings::Partition::Watershed:
            // Only the watershed split reads the distance field, so the other two skip its cost.
            if (!rcBuildDistanceField(&ctx, *chf.p)) return fail("could not build the distance field");
            regions = rcBuildRegions(&ctx, *chf.p, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavMeshBuildSettings::Partition::Monotone:
            regions = rcBuildRegionsMonotone(&ctx, *chf.p, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavMeshBuildSettings::Partition::Layers:
            regions = rcBuildLayerRegions(&ctx, *chf.p, cfg.borderSize, cfg.minRegionArea);
            break;
    }
    if (!regions) return fail("could not build regions");
    Owned<rcContourSet, rcFreeContourSet> cset{rcAllocContourSet()};
    if (!cset.p || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p))
        return fail("could not build contours");
    // Nothing walkable is left here. That is an ordinary outcome for a tile, so no error is set.
    if (cset.p->nconts == 0) return;
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh{rcAllocPolyMesh()};
    if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p))
        return fail("could not build polygons");
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh{rcAllocPolyMeshDetail()};
    if (!dmesh.p || !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                           *dmesh.p))
        return fail("could not build the detail mesh");
    if (pmesh.p->npolys == 0) return;
    // Vertex indices are 16 bits wide and 0xffff marks an unused corner, so it cannot also be a
    // vertex.
    if (pmesh.p->nverts >= 0xffff) return fail("a navigation tile has too many vertices");
    // Polygons start with no flags, and one left that way is invisible to the query filter.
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
    // These three are in metres, unlike the cell counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = job.tx;
    // Detour's second tile coordinate runs along the world's z.
    params.tileY = job.tz;
    params.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they are the tile's own.
    rcVcopy(params.bmin, pmesh.p->bmin);
    rcVcopy(params.bmax, pmesh.p->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree speeds up finding polygons near a point, which both queries begin with.
    params.buildBvTree = true;
    // On success the job owns the buffer until Build passes it to the mesh or frees it.
    if (!dtCreateNavMeshData(&params, &job.data, &job.size)) return fail("could not create the Detour mesh data");
    job.polys = pmesh.p->npolys;
}

// The smallest power of two not below v: 9 gives 16, while 0 and 1 give 1.
unsigned NextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}
// Rounds down; exact for the powers of two it is given here. 16 gives 4.
int Log2(unsigned v) {
    int r = 0;
    while (v >>= 1) ++r;
    return r;
}

}  // namespace

// Every failure returns null through the local fail. Once nm exists, dropping it releases the mesh
// and query, but job data not yet handed over must be freed by hand first.
std::shared_ptr<NavMesh> NavMesh::Build(const NavMeshSources& src, const NavMeshBuildSettings& s, std::string* error,
                                        NavMeshBuildProgress* progress) {
    BuildContext ctx;
    auto fail = [&](const std::string& what) {
        Fail(error, what, ctx);
        return std::shared_ptr<NavMesh>();
    };
    if (src.empty()) return fail("no geometry to build a navigation mesh from");
    // Written as "not above zero" so that a NaN size or height is refused too.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f) || s.agentRadius < 0.0f)
        return fail("navigation settings need positive cell sizes and agent height");
    const int nv = static_cast<int>(src.vertices.size());
    const size_t nt = src.indices.size() / 3;
    // The indices are used as raw offsets from here on, so each one is checked before the bake.
    for (int i : src.indices)
        if (i < 0 || i >= nv) return fail("navigation geometry has a triangle index out of range");
    std::vector<float> verts(static_cast<size_t>(nv) * 3);
    for (int i = 0; i < nv; ++i) {
        const glm::vec3& v = src.vertices[static_cast<size_t>(i)];
        // A NaN or infinity in one component carries through the sum, so one test covers all
        // three.
        if (!std::isfinite(v.x + v.y + v.z)) return fail("navigation geometry has a non-finite vertex");
        std::memcpy(&verts[static_cast<size_t>(i) * 3], &v.x, sizeof(float) * 3);
    }

    BakeInput in;
    in.s = &s;
    in.verts = &verts;
    in.indices = &src.indices;
    rcConfig& cfg = in.base;
    cfg = rcConfig{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the agent is never taken for smaller or
    // more able than it is. The defaults give 20 cells of height, 4 of climb and a radius of 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea);
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea);
    // Six is the most corners Detour accepts in a polygon.
    cfg.maxVertsPerPoly = 6;
    // Recast also takes 0 here (no height samples), but this build of it crashes on that.
    cfg.detailSampleDist = cfg.cs * std::max(0.9f, s.detailSampleDistance);
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    // Has to exceed the erosion radius, so that what erosion does at the grid's outer rim stays
    // outside the tile. A radius of 2 gives 5.
    cfg.borderSize = cfg.walkableRadius + 3;
    rcCalcBounds(verts.data(), nv, in.bmin, in.bmax);
    // Narrows x and z only; the height range stays that of the geometry.
    if (s.walkableBoundsMax.x > s.walkableBoundsMin.x && s.walkableBoundsMax.z > s.walkableBoundsMin.z) {
        // Only where the level is played: a ground plane reaching far beyond it costs nothing.
        in.bmin[0] = std::max(in.bmin[0], s.walkableBoundsMin.x), in.bmin[2] = std::max(in.bmin[2], s.walkableBoundsMin.z);
        in.bmax[0] = std::min(in.bmax[0], s.walkableBoundsMax.x), in.bmax[2] = std::min(in.bmax[2], s.walkableBoundsMax.z);
        if (in.bmin[0] >= in.bmax[0] || in.bmin[2] >= in.bmax[2])
            return fail("the navigation bounds hold none of the geometry");
    }
    int gw = 0, gh = 0;
    rcCalcGridSize(in.bmin, in.bmax, cfg.cs, &gw, &gh);
    if (gw <= 0 || gh <= 0) return fail("navigation geometry is flat in both horizontal directions");
    // Multiplied as long long, since the product could overflow an int. The limit equals 8192 by
    // 8192 cells, or 2048 m a side at the default cell size.
    if (static_cast<long long>(gw) * gh > 64ll * 1024 * 1024)
        return fail("navigation geometry is too large for its cell size");
    // Zero or less selects 128; other sizes are raised to at least 16.
    in.tileCells = s.tileSize > 0 ? std::max(16, s.tileSize) : 128;
    cfg.tileSize = in.tileCells;
    // Rounds up so that a partly filled tile still counts: 300 cells at 128 a tile make 3.
    const int tilesX = (gw + in.tileCells - 1) / in.tileCells;
    const int tilesZ = (gh + in.tileCells - 1) / in.tileCells;
    // A 32-bit polygon reference holds tile index, polygon index and a salt that needs 10 bits,
    // leaving 22 to share. A 3 by 3 grid has 9 tiles, rounded up to 16, so 4 bits go to tiles and
    // 18 to polygons.
    const int tileBits = std::min(Log2(NextPow2(static_cast<unsigned>(tilesX * tilesZ))), 14);
    // Fails when the cap of 14 bits, 16384 tiles, is too low for the grid.
    if ((1 << tileBits) < tilesX * tilesZ) return fail("navigation geometry needs too many tiles for its cell size");
    const int polyBits = 22 - tileBits;

    // Two entries per triangle, x first and then z, the layout BakeTile's overlap test reads.
    in.triMin.resize(nt * 2);
    in.triMax.resize(nt * 2);
    for (size_t t = 0; t < nt; ++t)
        for (int axis = 0; axis < 2; ++axis) {
            const int k = axis == 0 ? 0 : 2;
            float lo = INFINITY, hi = -INFINITY;
            for (int c = 0; c < 3; ++c) {
                const float v = verts[static_cast<size_t>(src.indices[t * 3 + static_cast<size_t>(c)]) * 3 + static_cast<size_t>(k)];
                lo = std::min(lo, v), hi = std::max(hi, v);
            }
            in.triMin[t * 2 + static_cast<size_t>(axis)] = lo;
            in.triMax[t * 2 + static_cast<size_t>(axis)] = hi;
        }

    // Filled completely before the bake starts, because the threads hold references into it and it
    // must not grow under them.
    std::vector<TileJob> jobs;
    for (int z = 0; z < tilesZ; ++z)
        for (int x = 0; x < tilesX; ++x) {
            TileJob j;
            j.tx = x, j.tz = z;
            jobs.push_back(std::move(j));
        }
    // Tiles bake on a few threads; each result depends on its tile alone, so the mesh is the
    // same whatever the timing. A thread is worth starting only for a good handful of tiles, so a
    // small level bakes on the calling thread alone (and a reload does not start a crowd of them:
    // each new thread leaves a little of the allocator's bookkeeping behind).
    constexpr size_t kTilesPerThread = 8;
    // Set before any tile is done, so a reader that sees tiles above zero has the full total.
    if (progress) progress->tiles = static_cast<int>(jobs.size());
    // Each call writes only its own job and reads the shared input, so no lock is needed.
    ParallelFor(jobs.size(), kTilesPerThread, [&](size_t i) {
        BakeTile(in, jobs[i]);
        if (progress) ++progress->tilesDone;
    });

    // The constructor is private, which rules out make_shared.
    std::shared_ptr<NavMesh> nm(new NavMesh());
    auto freeJobs = [&] {
        for (TileJob& j : jobs) dtFree(j.data), j.data = nullptr;
    };
    // Looks through the jobs in tile order, so with several failures the reported one does not
    // depend on thread timing.
    for (TileJob& j : jobs)
        if (!j.error.empty()) {
            freeJobs();
            return fail(j.error);
        }
    int polys = 0;
    for (TileJob& j : jobs) polys += j.polys;
    if (polys == 0) {
        freeJobs();
        return fail("nothing in the geometry is walkable for this agent");
    }
    nm->settings_ = s;
    nm->mesh_ = dtAllocNavMesh();
    dtNavMeshParams mp{};
    // The same origin and tile size that BakeTile used. If they differed, Detour would look for
    // polygons in the wrong tile.
    rcVcopy(mp.orig, in.bmin);
    mp.tileWidth = static_cast<float>(in.tileCells) * cfg.cs;
    mp.tileHeight = mp.tileWidth;
    mp.maxTiles = 1 << tileBits;
    mp.maxPolys = 1 << polyBits;
    if (!nm->mesh_ || dtStatusFailed(nm->mesh_->init(&mp))) {
        freeJobs();
        return fail("could not initialise the Detour mesh");
    }
    // Starts inverted so the first tile sets both corners. The check for zero polygons above
    // ensures there is at least one.
    glm::vec3 lo(INFINITY), hi(-INFINITY);
    for (TileJob& j : jobs) {
        if (!j.data) continue;
        // Detour's tile data begins with its header, which carries the tile's bounds.
        auto* header = reinterpret_cast<const dtMeshHeader*>(j.data);
        lo = glm::min(lo, glm::vec3(header->bmin[0], header->bmin[1], header->bmin[2]));
        hi = glm::max(hi, glm::vec3(header->bmax[0], header->bmax[1], header->bmax[2]));
        // The flag makes the mesh free the buffer later, but only once the call succeeds. On
        // failure the job still owns it, and freeJobs releases it.
        if (dtStatusFailed(nm->mesh_->addTile(j.data, j.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            freeJobs();
            return fail("could not add a navigation tile");
        }
        // Cleared so that freeJobs, if a later tile fails, does not free it a second time.
        j.data = nullptr;  // the mesh owns it now
    }
    nm->query_ = dtAllocNavMeshQuery();
    if (!nm->query_ || dtStatusFailed(nm->query_->init(nm->mesh_, kMaxPolys)))
        return fail("could not initialise the navigation query");
    nm->filter_ = std::make_unique<dtQueryFilter>();
    nm->filter_->setIncludeFlags(kWalkFlag);
    nm->polygons_ = polys;
    // Counts the whole grid, empty tiles included.
    nm->tiles_ = tilesX * tilesZ;
    nm->boundsMin_ = lo;
    nm->boundsMax_ = hi;
    return nm;
}

// On failure hit is left at its defaults, never at an earlier result.
bool NavMesh::SamplePosition(const glm::vec3& p, NavMeshHit& hit, float maxDistance) const {
    hit = NavMeshHit{};
    if (!(maxDistance > 0.0f)) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&p.x, ext, filter_.get(), &ref, nearest)) || !ref) return false;
    glm::vec3 n(nearest[0], nearest[1], nearest[2]);
    // The search box is a cube whose corners lie beyond maxDistance, so the true distance is
    // checked as well. With a limit of 2, a point 1.5 away on each axis is 2.6 off and is refused.
    float d = glm::length(n - p);
    if (d > maxDistance) return false;
    hit.position = n;
    hit.distance = d;
    hit.hit = true;
    return true;
}

// Finds the polygons to cross, then pulls a straight line through them to get the corners. The
// search works in the query's own node pool, so calls on one mesh must not overlap across threads.
bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const {
    path = NavMeshPath{};
    // Half sizes of the snapping box: 2 m to each side, 4 m up and down.
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    query_->findNearestPoly(&from.x, ext, filter_.get(), &a, pa);
    query_->findNearestPoly(&to.x, ext, filter_.get(), &b, pb);
    // The path keeps its Invalid status when either end has no mesh nearby.
    if (!a || !b) return false;
    std::vector<dtPolyRef> polys(kMaxPolys);
    int npolys = 0;
    dtStatus st = query_->findPath(a, b, pa, pb, filter_.get(), polys.data(), &npolys, kMaxPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    float end[3] = {pb[0], pb[1], pb[2]};
    // The search stopped short of the goal's polygon, so the path ends at the point of the last
    // one reached that is closest to the goal.
    if (polys[static_cast<size_t>(npolys - 1)] != b)
        query_->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], pb, end, nullptr);
    std::vector<float> straight(kMaxPolys * 3);
    int ncorners = 0;
    query_->findStraightPath(pa, end, polys.data(), npolys, straight.data(), nullptr, nullptr, &ncorners, kMaxPolys);
    for (int i = 0; i < ncorners; ++i)
        path.corners.emplace_back(straight[static_cast<size_t>(i) * 3], straight[static_cast<size_t>(i) * 3 + 1],
                                  straight[static_cast<size_t>(i) * 3 + 2]);
    // Complete needs both: the last polygon is the goal's, and the search did not report a partial
    // result.
    path.status = polys[static_cast<size_t>(npolys - 1)] == b && !dtStatusDetail(st, DT_PARTIAL_RESULT)
                      ? NavMeshPathStatus::Complete
                      : NavMeshPathStatus::Partial;
    return !path.corners.empty();
}

}  // namespace engine
