#pragma once
// The part of a filled image that shows: a rectangle cut along one axis for horizontal and
// vertical fills, a sector of the rectangle around a corner (90), an edge's midpoint (180) or the
// centre (360) for radial fills. Origins count from the bottom (left) one clockwise: 90 corners
// bottom-left, top-left, top-right, bottom-right; 180 and 360 edges bottom, left, top, right.
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::gfx {

// A convex or star-shaped polygon, as a triangle fan around its first point; empty when nothing
// shows. Points are in the rectangle's own coordinates.
std::vector<glm::vec2> FillShape(const Rect& rect, FillMethod method, int origin, bool clockwise, float amount);

}  // namespace engine::gfx
