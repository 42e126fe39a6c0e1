#pragma once
// The triangles of a round map (MapView): its disc, rim, north tick and marks, as convex
// polygons in the widget's own coordinates (from its pivot), each with its colour. Kept apart
// from GL so the shapes can be checked without a window.
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/MapView.h"

namespace engine::gfx {

struct MapPolygon {
    std::vector<glm::vec2> points;
    glm::vec4 color{1.0f};
};

// `alpha` multiplies every colour (the groups above the widget).
std::vector<MapPolygon> MapViewShapes(const MapView& view, float alpha);

}  // namespace engine::gfx
