#include "engine/math/ConvexPolygon.h"

#include <algorithm>
#include <cmath>

namespace engine::polygon {

namespace {

using glm::vec2;

constexpr float kSliver = 1e-6f;  // square metres: a piece smaller is left out

float Cross(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }

// Which side of the line a -> b the point lies on: positive on its left.
float Side(vec2 a, vec2 b, vec2 p) { return Cross(b - a, p - a); }

// The extent of a polygon's corners along an axis.
vec2 Project(const Polygon& p, vec2 axis) {
    vec2 range(glm::dot(p[0], axis));
    for (vec2 c : p) {
        const float d = glm::dot(c, axis);
        range = {std::min(range.x, d), std::max(range.y, d)};
    }
    return range;
}

// Whether one of `edges`' polygon's edge normals separates the two (touching separates).
bool Separates(const Polygon& edges, const Polygon& a, const Polygon& b) {
    for (size_t i = 0; i < edges.size(); ++i) {
        const vec2 d = edges[(i + 1) % edges.size()] - edges[i];
        const vec2 axis(-d.y, d.x);
        if (axis == vec2(0.0f)) continue;
        const vec2 ra = Project(a, axis), rb = Project(b, axis);
        // Relative to the polygons' own size, so a shared edge counts as apart whatever its length.
        const float slack = 1e-6f * (std::abs(ra.y - ra.x) + std::abs(rb.y - rb.x));
        if (ra.y <= rb.x + slack || rb.y <= ra.x + slack) return true;
    }
    return false;
}

// A fixed order of points (by x, then y).
bool Before(vec2 a, vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

void Keep(std::vector<Polygon>& out, Polygon&& p) {
    if (p.size() >= 3 && Area(p) > kSliver) out.push_back(std::move(p));
}

}  // namespace

float Area(const Polygon& p) {
    float twice = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) twice += Cross(p[i], p[(i + 1) % p.size()]);
    return twice * 0.5f;
}

Polygon Rectangle(vec2 centre, vec2 along, float length, float width) {
    const vec2 l = along * (length * 0.5f), w = vec2(-along.y, along.x) * (width * 0.5f);
    return {centre - l - w, centre + l - w, centre + l + w, centre - l + w};
}

bool Overlap(const Polygon& a, const Polygon& b) {
    if (a.size() < 3 || b.size() < 3) return false;
    return !Separates(a, a, b) && !Separates(b, a, b);
}

Polygon ClipLeft(const Polygon& p, vec2 a, vec2 b) {
    // Sides and crossings are worked out from the line's and each edge's corners in one fixed
    // order, so the two sides of a cut (ClipLeft(p, a, b) and ClipLeft(p, b, a)) get exactly the
    // same crossing corners and the pieces meet without a crack.
    const bool reversed = Before(b, a);
    const vec2 lo = reversed ? b : a, hi = reversed ? a : b;
    auto side = [&](vec2 c) {
        const float s = Side(lo, hi, c);
        return reversed ? -s : s;
    };
    Polygon out;
    for (size_t i = 0; i < p.size(); ++i) {
        const vec2 c = p[i], n = p[(i + 1) % p.size()];
        const float sc = side(c), sn = side(n);
        if (sc >= 0.0f) out.push_back(c);
        if ((sc > 0.0f && sn < 0.0f) || (sc < 0.0f && sn > 0.0f)) {
            const bool cFirst = Before(c, n);
            const vec2 u = cFirst ? c : n, v = cFirst ? n : c;
            const float su = cFirst ? sc : sn, sv = cFirst ? sn : sc;
            out.push_back(u + (v - u) * (su / (su - sv)));
        }
    }
    return out;
}

std::vector<Polygon> Subtract(const Polygon& p, const Polygon& hole) {
    if (!Overlap(p, hole)) return {p};
    // Peel off what lies outside each of the hole's edges in turn; what is left at the end lies
    // inside every edge, in the hole.
    std::vector<Polygon> pieces;
    Polygon rest = p;
    for (size_t i = 0; i < hole.size() && rest.size() >= 3; ++i) {
        const vec2 a = hole[i], b = hole[(i + 1) % hole.size()];
        Keep(pieces, ClipLeft(rest, b, a));
        rest = ClipLeft(rest, a, b);
    }
    return pieces;
}

std::vector<Polygon> Subtract(const Polygon& p, const std::vector<Polygon>& holes) {
    std::vector<Polygon> pieces{p};
    for (const Polygon& hole : holes) {
        std::vector<Polygon> next;
        for (const Polygon& piece : pieces)
            for (Polygon& q : Subtract(piece, hole)) next.push_back(std::move(q));
        pieces = std::move(next);
    }
    return pieces;
}

}  // namespace engine::polygon
