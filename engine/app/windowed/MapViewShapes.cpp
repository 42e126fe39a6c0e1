/*
 * Turns a round map into convex polygons listed in painting order: disc, rim quads, north tick,
 * then marks, so later ones cover earlier ones. Points are built round the origin, turned
 * clockwise and moved to the centre of the widget's rectangle. A missing rectangle, a radius of
 * zero or less or an alpha of zero or less gives an empty list.
 */
#include "engine/app/windowed/MapViewShapes.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine::gfx {

namespace {

constexpr int kDiscSegments = 48;
constexpr int kDotSegments = 12;

// Turns a point clockwise by `degrees` (headings count clockwise from up).
glm::vec2 Turn(glm::vec2 p, float degrees) {
    // Up, (0, 1), turned by 90 degrees becomes (1, 0), which is right.
    const float a = degrees * math::Deg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    return {p.x * c + p.y * s, -p.x * s + p.y * c};
}

std::vector<glm::vec2> Circle(glm::vec2 centre, float r, int segments) {
    std::vector<glm::vec2> out;
    out.reserve(segments);
    // Counterclockwise from +x; the first point is not repeated at the end.
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * math::kPi * float(i) / float(segments);
        out.push_back(centre + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

std::vector<glm::vec2> Mark(const MapMark& m) {
    const float h = m.size * 0.5f;
    std::vector<glm::vec2> local;
    switch (m.shape) {
        case MapMarkShape::Dot:
            // A dot looks the same at any heading, so it skips the turn below.
            return Circle(m.position, h, kDotSegments);
        case MapMarkShape::Arrow:
            // With size 10, h is 5: the tip is at (0, 6) and the base corners at (-4, -4.5) and
            // (4, -4.5).
            local = {{0.0f, h * 1.2f}, {-h * 0.8f, -h * 0.9f}, {h * 0.8f, -h * 0.9f}};
            break;
        case MapMarkShape::Square:
            local = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
            break;
        case MapMarkShape::Diamond:
            local = {{0.0f, -h * 1.2f}, {h, 0.0f}, {0.0f, h * 1.2f}, {-h, 0.0f}};
            break;
    }
    for (glm::vec2& p : local) p = m.position + Turn(p, m.heading);
    return local;
}

}  // namespace

std::vector<MapPolygon> MapViewShapes(const MapView& view, float alpha) {
    std::vector<MapPolygon> out;
    const RectTransform* rt = view.rectTransform();
    const float r = view.radius();
    if (!rt || r <= 0.0f || alpha <= 0.0f) return out;
    const glm::vec2 c = rt->rect().center();
    auto fade = [alpha](glm::vec4 col) { return glm::vec4(glm::vec3(col), col.a * alpha); };

    out.push_back({Circle(c, r, kDiscSegments), fade(view.color)});
    // Capped at r so the inner radius cannot go below zero.
    const float w = std::min(view.rimWidth, r);
    if (w > 0.0f) {
        // The rim as one quad per segment.
        const auto outer = Circle(c, r, kDiscSegments);
        const auto inner = Circle(c, r - w, kDiscSegments);
        for (int i = 0; i < kDiscSegments; ++i) {
            // The last segment, 47, joins back to point 0 and closes the ring.
            const int j = (i + 1) % kDiscSegments;
            out.push_back({{inner[i], outer[i], outer[j], inner[j]}, fade(view.rimColor)});
        }
    }
    if (view.showNorth) {
        const float t = std::max(10.0f, w * 2.5f);
        std::vector<glm::vec2> tick = {{0.0f, r + t * 0.9f}, {-t * 0.7f, r - t * 0.6f}, {t * 0.7f, r - t * 0.6f}};
        for (glm::vec2& p : tick) p = c + Turn(p, view.north);
        out.push_back({std::move(tick), fade({1.0f, 0.3f, 0.25f, 1.0f})});
    }
    for (const MapMark& m : view.marks) {
        // Marks are placed relative to the map's centre; the copy leaves the view's own marks
        // unmoved.
        MapMark at = m;
        at.position += c;
        out.push_back({Mark(at), fade(m.color)});
    }
    return out;
}

}  // namespace engine::gfx
