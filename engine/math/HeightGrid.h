#pragma once
// A grid of heights: `columns` samples across x by `rows` along z, `spacing` metres apart, centred
// on its own origin. The ground's hills are one, for their collider, their drawn surface and the
// navigation mesh's input, so the three agree to the centimetre. Each cell is split into two
// triangles along the diagonal from its (x, z + 1) corner to its (x + 1, z) corner, the way the
// physics library splits it.
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct HeightGrid {
    int columns = 0;
    int rows = 0;
    float spacing = 1.0f;
    std::vector<float> heights;  // row by row: sample (i, k) at heights[k * columns + i]

    // At least two samples each way, a spacing above zero, a height for every sample, all finite.
    bool valid() const;
    glm::vec2 size() const { return glm::vec2(columns - 1, rows - 1) * spacing; }
    float At(int i, int k) const { return heights[static_cast<size_t>(k) * columns + i]; }
    glm::vec3 Point(int i, int k) const;  // the sample in the grid's own frame
    float lowest() const;
    float highest() const;
    // The surface's height over a point of the grid's frame (x, z), on its triangles; the
    // nearest edge's for a point outside.
    float HeightAt(glm::vec2 p) const;
    // The smooth normal at a sample, from its neighbours' heights.
    glm::vec3 Normal(int i, int k) const;
    // The surface as triangles in the grid's frame, faces up, appended to v and idx.
    void Triangles(std::vector<glm::vec3>& v, std::vector<int>& idx) const;
};

}  // namespace engine
