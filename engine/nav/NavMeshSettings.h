#pragma once
// Navigation settings from a data file: an object whose members override the given settings,
// each checked and named by its path when bad ("level 4.navigation.cellSize must be a number
// from 0.05 to 4"). Levels carry one when their ground or agents need other than the defaults;
// a larger cell bakes a large open level much faster, a finer one keeps narrow passages open.
//   cellSize, cellHeight              voxel size in metres (across, up)
//   tileSize                          cells a side of each baked tile
//   agentRadius, agentHeight          metres
//   agentMaxClimb                     step height, metres
//   agentMaxSlope                     degrees
//   partition                         "watershed", "monotone" or "layers"
//   minRegionArea, mergeRegionArea    cells
//   maxEdgeLength                     metres
//   maxSimplificationError            cells
//   detailSampleDistance              cells
//   detailSampleMaxError              cell heights
#include "engine/core/DataReader.h"
#include "engine/nav/NavMesh.h"

namespace engine {

// Throws data::BadValue on the first bad member; unknown members are warned of.
NavMeshBuildSettings ReadNavMeshSettings(const data::Reader& r, NavMeshBuildSettings settings);

}  // namespace engine
