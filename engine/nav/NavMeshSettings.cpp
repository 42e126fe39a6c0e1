/*
 * Lays the members of a data object over a settings struct and returns the result. Each member is
 * read with the struct's present value as its fallback and a range to lie in, so a level that
 * gives only cellSize keeps the caller's other values.
 */
#include "engine/nav/NavMeshSettings.h"

namespace engine {

NavMeshBuildSettings ReadNavMeshSettings(const data::Reader& r, NavMeshBuildSettings s) {
    // A key read below must be listed here as well, or it is reported as unknown.
    r.AllowOnly({"cellSize", "cellHeight", "tileSize", "agentRadius", "agentHeight", "agentMaxClimb", "agentMaxSlope",
                 "partition", "minRegionArea", "mergeRegionArea", "maxEdgeLength", "maxSimplificationError",
                 "detailSampleDistance", "detailSampleMaxError"});
    auto number = [&](const char* key, float& value, double lo, double hi) {
        value = static_cast<float>(r.Number(key, value, lo, hi));
    };
    // Bounds a bake can work with: finer cells than these would take seconds for any real level.
    number("cellSize", s.cellSize, 0.05, 4.0);
    number("cellHeight", s.cellHeight, 0.02, 4.0);
    // A size of zero or less is no usable fallback, so 128 stands in for it: 0 becomes 128, while
    // 64 stays 64.
    s.tileSize = r.Int("tileSize", s.tileSize > 0 ? s.tileSize : 128, 16, 1024);
    number("agentRadius", s.agentRadius, 0.0, 20.0);
    number("agentHeight", s.agentHeight, 0.1, 50.0);
    number("agentMaxClimb", s.agentMaxClimb, 0.0, 20.0);
    // The limit stays short of 90 degrees, a vertical wall.
    number("agentMaxSlope", s.agentMaxSlope, 0.0, 89.0);
    s.partition = r.Choice("partition", s.partition,
                           {{"watershed", NavMeshBuildSettings::Partition::Watershed},
                            {"monotone", NavMeshBuildSettings::Partition::Monotone},
                            {"layers", NavMeshBuildSettings::Partition::Layers}});
    number("minRegionArea", s.minRegionArea, 0.0, 100000.0);
    number("mergeRegionArea", s.mergeRegionArea, 0.0, 100000.0);
    number("maxEdgeLength", s.maxEdgeLength, 0.0, 1000.0);
    number("maxSimplificationError", s.maxSimplificationError, 0.1, 100.0);
    number("detailSampleDistance", s.detailSampleDistance, 0.9, 100.0);
    number("detailSampleMaxError", s.detailSampleMaxError, 0.0, 100.0);
    return s;
}

}  // namespace engine
