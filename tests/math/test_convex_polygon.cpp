/*
 * Checks cutting convex polygons: subtracting holes, clipping by a line and testing for overlap.
 * Subtraction is judged in two independent ways, by the summed area of the pieces and by random
 * points that must lie in exactly one piece or in the hole. Area alone would miss pieces that
 * overlap in one place and leave a gap in another. Corners run counter-clockwise throughout, since
 * both the sign of the area and the Inside helper depend on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/math/ConvexPolygon.h"

namespace {

using engine::polygon::Polygon;
using glm::vec2;
namespace polygon = engine::polygon;

// The cross product of each edge with the vector to q is negative when q lies to the right of that
// edge, which is outside for a counter-clockwise polygon. Points on an edge count as inside.
bool Inside(const Polygon& p, vec2 q) {
    for (size_t i = 0; i < p.size(); ++i) {
        const vec2 a = p[i], b = p[(i + 1) % p.size()];
        if ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x) < 0.0f) return false;
    }
    return true;
}

Polygon Square(vec2 lo, vec2 hi) { return {lo, vec2(hi.x, lo.y), hi, vec2(lo.x, hi.y)}; }

struct Case {
    const char* name;
    Polygon shape, hole;
    // Negative when no area is given by hand, as for the triangle; the points still check that
    // case.
    float restArea;  // what is left of the shape
};

TEST(ConvexPolygon, SubtractingAHoleLeavesPiecesCoveringExactlyTheRest) {
    const Polygon ground = Square({0, 0}, {48, 48});
    const float diagonal = std::sqrt(0.5f);
    // The areas follow from the sizes: the road across is 8 wide and covers 8 * 48 of the ground,
    // leaving 48 * 40, and the corner hole shares 8 * 8 with it.
    const Case cases[] = {
        {"apart", ground, Square({50, 0}, {60, 10}), 48 * 48},
        {"sharing an edge", ground, Square({48, 0}, {60, 48}), 48 * 48},
        {"inside", ground, Square({10, 10}, {20, 30}), 48 * 48 - 200},
        {"across", ground, polygon::Rectangle({24, 24}, {0, 1}, 60, 8), 48 * 40},
        {"over a corner", ground, Square({40, 40}, {60, 60}), 48 * 48 - 64},
        {"covering", ground, Square({-1, -1}, {49, 49}), 0},
        {"turned, inside", ground, polygon::Rectangle({24, 24}, {diagonal, diagonal}, 20, 8), 48 * 48 - 160},
        {"a triangle less a turned road", Polygon{{0, 0}, {1, 0}, {0, 1}},
         polygon::Rectangle({0.5f, 0.2f}, {diagonal, -diagonal}, 3, 0.3f), -1},
    };
    // A fixed seed gives the same points on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Polygon> pieces = polygon::Subtract(c.shape, c.hole);
        float area = 0;
        for (const Polygon& p : pieces) {
            EXPECT_GT(polygon::Area(p), 0.0f) << "counter-clockwise, not empty";
            area += polygon::Area(p);
        }
        if (c.restArea >= 0) {
            EXPECT_NEAR(area, c.restArea, 1e-2f);
        }
        // Overlap must agree with the subtraction: a hole that only shares an edge removes nothing
        // and does not count.
        EXPECT_EQ(polygon::Overlap(c.shape, c.hole), area < polygon::Area(c.shape) - 1e-3f);
        // Every point of the shape lies in one piece, or in the hole.
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        int checked = 0;
        while (checked < 2000) {
            const vec2 corner = c.shape[0];
            // The two sides at the first corner span a parallelogram. For a square that is the
            // shape itself; for the triangle half of it lies outside, and those points are drawn
            // again.
            vec2 q = corner + (c.shape[1] - corner) * u(rng) + (c.shape.back() - corner) * u(rng);
            if (!Inside(c.shape, q)) continue;
            ++checked;
            int in = 0;
            for (const Polygon& p : pieces) in += Inside(p, q) ? 1 : 0;
            EXPECT_EQ(in, Inside(c.hole, q) ? 0 : 1) << q.x << ", " << q.y;
        }
    }
}

TEST(ConvexPolygon, BothSidesOfACutShareTheirCornersExactly) {
    const Polygon p{{0.1f, 0.3f}, {7.3f, -1.1f}, {9.7f, 5.9f}, {-2.2f, 8.15f}};
    const vec2 a(-3.3f, 1.7f), b(11.1f, 4.05f);
    // Swapping a and b turns the line round, so the second call keeps the other side.
    const Polygon left = polygon::ClipLeft(p, a, b), right = polygon::ClipLeft(p, b, a);
    ASSERT_GE(left.size(), 3u);
    ASSERT_GE(right.size(), 3u);
    int shared = 0;
    for (vec2 c : left)
        for (vec2 d : right) shared += c == d ? 1 : 0;
    // Compared with == on purpose: crossings that differed by a rounding step would leave a sliver
    // between neighbouring pieces.
    EXPECT_EQ(shared, 2) << "the two crossings, bit for bit";
    EXPECT_NEAR(polygon::Area(left) + polygon::Area(right), polygon::Area(p), 1e-4f);
}

TEST(ConvexPolygon, SubtractingSeveralHolesAndNoneAtAll) {
    const Polygon ground = Square({0, 0}, {10, 10});
    EXPECT_EQ(polygon::Subtract(ground, std::vector<Polygon>{}).size(), 1u);
    // Two crossing roads: the crossing is taken out once.
    const std::vector<Polygon> roads{Square({4, -1}, {6, 11}), Square({-1, 4}, {11, 6})};
    float area = 0;
    for (const Polygon& p : polygon::Subtract(ground, roads)) area += polygon::Area(p);
    // Each road covers 2 * 10 of the ground and their crossing 2 * 2, which is added back because
    // it was counted twice.
    EXPECT_NEAR(area, 100 - 20 - 20 + 4, 1e-3f);
    // A polygon of two corners has no area, so it overlaps nothing even though it lies along the
    // square's edge.
    EXPECT_FALSE(polygon::Overlap(Square({0, 0}, {1, 1}), Polygon{{0, 0}, {1, 0}}));
}

}  // namespace
