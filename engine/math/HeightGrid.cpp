/*
 * Treats a row-by-row array of heights as a surface centred on the origin in x and z, for sampling
 * and for building a mesh. HeightAt and Triangles split each cell along the same diagonal, so
 * sampled heights agree with the drawn triangles.
 */
#include "engine/math/HeightGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool HeightGrid::valid() const {
    // Written as a negated comparison so that a NaN spacing fails too.
    if (columns < 2 || rows < 2 || !(spacing > 0.0f) || !std::isfinite(spacing)) return false;
    if (heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows)) return false;
    return std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); });
}

glm::vec3 HeightGrid::Point(int i, int k) const {
    const glm::vec2 half = size() * 0.5f;
    return {i * spacing - half.x, At(i, k), k * spacing - half.y};
}

float HeightGrid::lowest() const { return heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end()); }
float HeightGrid::highest() const { return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end()); }

float HeightGrid::HeightAt(glm::vec2 p) const {
    if (!valid()) return 0.0f;
    // Converts to grid units; points outside the grid take the height of the nearest edge.
    const glm::vec2 g = glm::clamp((p + size() * 0.5f) / spacing, glm::vec2(0.0f), glm::vec2(columns - 1, rows - 1));
    // On the far edge the index steps back one cell: with 3 columns, g.x = 2 gives i = 1 and u =
    // 1.
    const int i = std::min(static_cast<int>(g.x), columns - 2), k = std::min(static_cast<int>(g.y), rows - 2);
    const float u = g.x - i, w = g.y - k;
    // The cell's two triangles meet on the line u + w = 1.
    if (u + w <= 1.0f) return At(i, k) + (At(i + 1, k) - At(i, k)) * u + (At(i, k + 1) - At(i, k)) * w;
    // Measured from the far corner: u = 0.75, w = 0.5 weights it 0.25, its neighbour along x 0.25
    // and its neighbour along z 0.5.
    return At(i + 1, k + 1) + (At(i, k + 1) - At(i + 1, k + 1)) * (1.0f - u) +
           (At(i + 1, k) - At(i + 1, k + 1)) * (1.0f - w);
}

glm::vec3 HeightGrid::Normal(int i, int k) const {
    // Border points use a one-sided slope, so the divisor below is one spacing instead of two; at
    // least two columns and rows are needed to keep it above zero.
    const int i0 = std::max(0, i - 1), i1 = std::min(columns - 1, i + 1);
    const int k0 = std::max(0, k - 1), k1 = std::min(rows - 1, k + 1);
    const float dx = (At(i1, k) - At(i0, k)) / ((i1 - i0) * spacing);
    const float dz = (At(i, k1) - At(i, k0)) / ((k1 - k0) * spacing);
    return glm::normalize(glm::vec3(-dx, 1.0f, -dz));
}

void HeightGrid::Triangles(std::vector<glm::vec3>& v, std::vector<int>& idx) const {
    if (!valid()) return;
    // New indices start after vertices already in the list, so several meshes can share the same
    // buffers.
    const int first = static_cast<int>(v.size());
    for (int k = 0; k < rows; ++k)
        for (int i = 0; i < columns; ++i) v.push_back(Point(i, k));
    auto at = [&](int i, int k) { return first + k * columns + i; };
    for (int k = 0; k + 1 < rows; ++k)
        for (int i = 0; i + 1 < columns; ++i) {
            // Wound counter-clockwise seen from above.
            idx.insert(idx.end(), {at(i, k), at(i, k + 1), at(i + 1, k)});
            idx.insert(idx.end(), {at(i + 1, k), at(i, k + 1), at(i + 1, k + 1)});
        }
}

}  // namespace engine
