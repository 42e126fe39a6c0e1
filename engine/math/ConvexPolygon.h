#pragma once
// Convex polygons in a plane, for cutting one flat shape out of another: a level's ground is
// drawn with holes where its roads lie, so no pixel is shaded twice. A polygon is its corners in
// counter-clockwise order (x to the right, y up).
#include <vector>

#include <glm/glm.hpp>

namespace engine::polygon {

using Polygon = std::vector<glm::vec2>;

// Signed: positive for counter-clockwise corners.
float Area(const Polygon& p);

// The corners of a rectangle `size` across, centred on `centre`, its length along `along` (a unit
// vector), counter-clockwise.
Polygon Rectangle(glm::vec2 centre, glm::vec2 along, float length, float width);

// Whether the insides of two convex polygons meet (sharing only an edge or a corner is not).
bool Overlap(const Polygon& a, const Polygon& b);

// The part of `p` on the left of the line through a and b (inside, for a counter-clockwise hole).
Polygon ClipLeft(const Polygon& p, glm::vec2 a, glm::vec2 b);

// `p` less the convex `hole`, as convex pieces that do not overlap and together cover the rest of
// `p`; `p` itself when they do not overlap. Slivers thinner than a micrometre are dropped.
std::vector<Polygon> Subtract(const Polygon& p, const Polygon& hole);
// Less every hole in turn.
std::vector<Polygon> Subtract(const Polygon& p, const std::vector<Polygon>& holes);

}  // namespace engine::polygon
