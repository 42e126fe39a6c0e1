#pragma once
// The tile data Detour holds for a navigation mesh, tile by tile: equal bytes, equal meshes.
#include <vector>

#include <recastnavigation/DetourNavMesh.h>

#include "engine/nav/NavMesh.h"

namespace enginetest {

inline std::vector<std::vector<unsigned char>> TileBytes(const engine::NavMesh& mesh) {
    std::vector<std::vector<unsigned char>> out;
    const dtNavMesh* m = mesh.detourMesh();
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header) out.emplace_back(t->data, t->data + t->dataSize);
    }
    return out;
}

}  // namespace enginetest
