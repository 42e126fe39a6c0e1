#pragma once
// Triangles of round shapes, for navigation baking and debugging.
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Mathf.h"

namespace engine::shapes {

// A latitude-longitude sphere of radius r whose upper half is lifted by +h and lower by -h
// along Y (h = 0: a sphere; h > 0: a capsule).
inline void RoundTriangles(float r, float h, std::vector<glm::vec3>& v, std::vector<int>& idx) {
    const int rings = 6, segments = 12;  // rings per hemisphere
    v.push_back(glm::vec3(0, r + h, 0));
    for (int i = 1; i <= 2 * rings - 1; ++i) {
        float phi = math::kPi * static_cast<float>(i) / static_cast<float>(2 * rings);
        float y = std::cos(phi) * r + (i < rings ? h : i > rings ? -h : 0.0f);
        float rr = std::sin(phi) * r;
        if (i == rings) {
            // The equator, doubled so the straight part of a capsule has its own band.
            for (int s = 0; s < segments; ++s) {
                float th = 2.0f * math::kPi * static_cast<float>(s) / segments;
                v.push_back(glm::vec3(std::cos(th) * rr, h, std::sin(th) * rr));
            }
            y = -h;
        }
        for (int s = 0; s < segments; ++s) {
            float th = 2.0f * math::kPi * static_cast<float>(s) / segments;
            v.push_back(glm::vec3(std::cos(th) * rr, y, std::sin(th) * rr));
        }
    }
    v.push_back(glm::vec3(0, -r - h, 0));
    const int ringCount = 2 * rings;  // rows of ring vertices, equator doubled
    const int last = static_cast<int>(v.size()) - 1;
    for (int s = 0; s < segments; ++s) {
        int s1 = (s + 1) % segments;
        idx.insert(idx.end(), {0, 1 + s, 1 + s1});
        for (int row = 0; row + 1 < ringCount; ++row) {
            int a = 1 + row * segments, b = 1 + (row + 1) * segments;
            idx.insert(idx.end(), {a + s, b + s, b + s1, a + s, b + s1, a + s1});
        }
        int lastRow = 1 + (ringCount - 1) * segments;
        idx.insert(idx.end(), {lastRow + s, last, lastRow + s1});
    }
}

}  // namespace engine::shapes
