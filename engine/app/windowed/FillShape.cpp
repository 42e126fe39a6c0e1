/*
 * Turns a fill amount into the points of the polygon to draw. The amount is clamped and the origin
 * wrapped before anything else; straight fills then return four corners directly, while radial
 * fills choose a pivot, a start angle and a signed sweep in degrees and pass them to Sector.
 * Sector casts its two bounding rays to the border through Exit and inserts the rectangle corners
 * between them. Nothing is kept between calls.
 */
#include "engine/app/windowed/FillShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::gfx {

namespace {

constexpr float kPi = 3.14159265358979f;

float Deg(float radians) { return radians * 180.0f / kPi; }
glm::vec2 Dir(float degrees) { return {std::cos(degrees * kPi / 180.0f), std::sin(degrees * kPi / 180.0f)}; }

// Where a ray from p (inside or on the rectangle) leaves it.
glm::vec2 Exit(const Rect& r, glm::vec2 p, glm::vec2 d) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // A direction almost parallel to an axis gets infinity there, so the other axis decides and
    // nothing is divided by almost zero.
    const float tx = d.x > 1e-6f ? (r.x + r.width - p.x) / d.x : d.x < -1e-6f ? (r.x - p.x) / d.x : inf;
    const float ty = d.y > 1e-6f ? (r.y + r.height - p.y) / d.y : d.y < -1e-6f ? (r.y - p.y) / d.y : inf;
    return p + d * std::max(0.0f, std::min(tx, ty));
}

std::vector<glm::vec2> Sector(const Rect& r, glm::vec2 p, float start, float sweep) {
    std::vector<glm::vec2> fan{p, Exit(r, p, Dir(start))};
    const glm::vec2 corners[4] = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
    std::vector<std::pair<float, glm::vec2>> inside;
    const float sign = sweep < 0 ? -1.0f : 1.0f;
    for (glm::vec2 c : corners) {
        // In a Radial90 fill the pivot is itself a corner, and a corner at the pivot has no angle.
        if (glm::length(c - p) < 1e-4f) continue;
        // Angle travelled from start in the direction of the sweep. With start 90 and sweep -67.5
        // on a square, the opposite corner at 45 degrees gives 45 and is kept, while the one at 0
        // gives 90 and is left out.
        float rel = std::fmod((Deg(std::atan2(c.y - p.y, c.x - p.x)) - start) * sign, 360.0f);
        if (rel < 0) rel += 360.0f;
        // The margins drop corners that the first or last ray already hits, which would otherwise
        // appear twice.
        if (rel > 1e-3f && rel < std::abs(sweep) - 1e-3f) inside.push_back({rel, c});
    }
    std::sort(inside.begin(), inside.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [rel, c] : inside) fan.push_back(c);
    fan.push_back(Exit(r, p, Dir(start + sweep)));
    return fan;
}

}  // namespace

std::vector<glm::vec2> FillShape(const Rect& r, FillMethod method, int origin, bool clockwise, float amount) {
    // NaN would pass through clamp unchanged, so non-finite amounts become 0 and yield no polygon.
    amount = std::clamp(std::isfinite(amount) ? amount : 0.0f, 0.0f, 1.0f);
    if (amount <= 0.0f || r.width <= 0 || r.height <= 0) return {};
    // The second modulo handles negative origins: -1 becomes 3.
    origin = ((origin % 4) + 4) % 4;
    switch (method) {
        case FillMethod::Horizontal: {
            const float w = r.width * amount;
            const float x0 = origin == 1 ? r.x + r.width - w : r.x;
            return {{x0, r.y}, {x0 + w, r.y}, {x0 + w, r.y + r.height}, {x0, r.y + r.height}};
        }
        case FillMethod::Vertical: {
            const float h = r.height * amount;
            const float y0 = origin == 1 ? r.y + r.height - h : r.y;
            return {{r.x, y0}, {r.x + r.width, y0}, {r.x + r.width, y0 + h}, {r.x, y0 + h}};
        }
        case FillMethod::Radial90: {
            // Corners clockwise from bottom-left; each spans a quarter starting at `low` (counter-clockwise).
            const glm::vec2 at[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
            const float low[4] = {0, 270, 180, 90};
            const float sweep = 90.0f * amount;
            // A clockwise fill starts at the far end of the quarter and sweeps back, so both
            // directions cover the same quarter at amount 1.
            return clockwise ? Sector(r, at[origin], low[origin] + 90.0f, -sweep)
                             : Sector(r, at[origin], low[origin], sweep);
        }
        case FillMethod::Radial180: {
            const glm::vec2 c = r.center();
            const glm::vec2 at[4] = {{c.x, r.y}, {r.x, c.y}, {c.x, r.y + r.height}, {r.x + r.width, c.y}};
            const float low[4] = {0, 270, 180, 90};
            const float sweep = 180.0f * amount;
            return clockwise ? Sector(r, at[origin], low[origin] + 180.0f, -sweep)
                             : Sector(r, at[origin], low[origin], sweep);
        }
        case FillMethod::Radial360: {
            const float start[4] = {270, 180, 90, 0};  // pointing at the bottom, left, top, right edge
            const float sweep = 360.0f * amount;
            return Sector(r, r.center(), start[origin], clockwise ? -sweep : sweep);
        }
    }
    return {};
}

}  // namespace engine::gfx
