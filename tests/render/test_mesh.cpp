/*
 * Checks built-in shapes and height grids for size, normals, texture coordinates and winding, and
 * that a MeshFilter follows changes to its shape and size. One parameterised test runs the same
 * rules over a list of shapes. Winding is judged by cross(b - a, c - a), which must point away
 * from the side a face is seen from, against the stored normal.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

// extent differs from size where a shape cannot be built as asked: the capsule of height 0.5 and
// width 1 comes out 1 high.
struct ShapeCase {
    MeshShape shape;
    glm::vec3 size;
    glm::vec3 extent;  // expected full bounds
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, FillTheirSizeWithUnitNormalsAndOutwardFaces) {
    const ShapeCase c = GetParam();
    const Mesh m = Mesh::Create(c.shape, c.size, 16);
    ASSERT_FALSE(m.vertices.empty());
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.uv.size(), m.vertices.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(m.boundsMin[i], -c.extent[i] / 2, 1e-4) << i;
        EXPECT_NEAR(m.boundsMax[i], c.extent[i] / 2, 1e-4) << i;
    }
    for (auto& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4);
    const glm::vec3 centre(0.0f);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c2 = m.indices[t + 2];
        ASSERT_LT(std::max({a, b, c2}), m.vertices.size());
        const glm::vec3 pa = m.vertices[a], pb = m.vertices[b], pc = m.vertices[c2];
        const glm::vec3 cross = glm::cross(pb - pa, pc - pa);
        // A triangle with no area has no direction to test; round shapes can have them where a
        // ring closes to a point.
        if (glm::length(cross) < 1e-7f) continue;
        const glm::vec3 outward = m.normals[a] + m.normals[b] + m.normals[c2];
        // A top face with corners (0,0,0), (1,0,0), (0,0,1) has the cross product (0, -1, 0)
        // against a normal of (0, 1, 0), so the dot product is negative.
        EXPECT_LT(glm::dot(cross, outward), 0.0f) << "triangle " << t / 3;
        // The plane goes through the centre, so the product would be 0 there and fail.
        if (c.shape != MeshShape::Plane) {
            EXPECT_GT(glm::dot(outward, (pa + pb + pc) / 3.0f - centre), 0.0f) << "normal points inwards";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Builtin, Shapes,
    ::testing::Values(
        ShapeCase{MeshShape::Box, {2, 1, 4}, {2, 1, 4}}, ShapeCase{MeshShape::Sphere, {1, 1, 1}, {1, 1, 1}},
        ShapeCase{MeshShape::Sphere, {2, 3, 1}, {2, 3, 1}}, ShapeCase{MeshShape::Capsule, {1, 2, 1}, {1, 2, 1}},
        ShapeCase{MeshShape::Capsule, {1, 0.5f, 1}, {1, 1, 1}},  // never shorter than one sphere
        ShapeCase{MeshShape::Cylinder, {1, 2, 1}, {1, 2, 1}}, ShapeCase{MeshShape::Plane, {10, 0, 6}, {10, 0, 6}}));

TEST(Mesh, BoxAndPlaneCounts) {
    const Mesh box = Mesh::Create(MeshShape::Box, glm::vec3(1));
    // Four corners for each of six faces: corners are not shared, as each face has its own normal.
    EXPECT_EQ(box.vertices.size(), 24u);
    EXPECT_EQ(box.triangleCount(), 12u);
    const Mesh plane = Mesh::Create(MeshShape::Plane, {10, 0, 10});
    EXPECT_EQ(plane.triangleCount(), 2u);
    for (auto& n : plane.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    EXPECT_TRUE(Mesh::Create(MeshShape::None, glm::vec3(1)).vertices.empty());
}

// A height grid's surface, placed at its centre: its samples, faces up by the winding rule,
// smooth normals, texture repeating by world metres, bounds grown to hold it.
TEST(Mesh, AHeightGridIsAddedAsItsSurfaceFacingUp) {
    HeightGrid g;
    g.columns = 4;
    g.rows = 3;
    g.spacing = 2.0f;
    g.heights = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};  // rising along x by half a metre a metre
    Mesh m = Mesh::Create(MeshShape::Plane, {1, 1, 1});  // what is there stays
    const size_t before = m.vertices.size(), indicesBefore = m.indices.size();
    m.AppendHeightGrid(g, {10, 5, 20}, 4.0f);
    ASSERT_EQ(m.vertices.size(), before + 12);
    // 3 by 2 cells, two triangles each, three indices a triangle: 36.
    ASSERT_EQ(m.indices.size(), indicesBefore + 3u * 2 * 3 * 2);
    // The grid spans 3 * 2 = 6 by 2 * 2 = 4 about x 10 and z 20, so x runs from 7 to 13 and z from
    // 18 to 22; the heights 0 to 3 are added to 5.
    EXPECT_EQ(m.vertices[before], glm::vec3(7, 5, 18));
    EXPECT_EQ(m.vertices[before + 11], glm::vec3(13, 8, 22));
    EXPECT_EQ(m.uv[before + 11], glm::vec2(13, 22) / 4.0f);
    EXPECT_EQ(m.boundsMax, glm::vec3(13, 8, 22));
    // The minimum still comes from the unit plane that was there first.
    EXPECT_EQ(m.boundsMin, glm::vec3(-0.5f, 0, -0.5f));
    for (size_t i = before; i < m.vertices.size(); ++i)
        EXPECT_NEAR(glm::dot(m.normals[i], glm::normalize(glm::vec3(-0.5f, 1, 0))), 1.0f, 1e-5f);
    for (size_t t = indicesBefore; t < m.indices.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]], c = m.vertices[m.indices[t + 2]];
        EXPECT_LT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << (t - indicesBefore) / 3 << " faces down";
    }
    HeightGrid bad = g;
    bad.heights.pop_back();
    m.AppendHeightGrid(bad, {}, 4.0f);
    EXPECT_EQ(m.vertices.size(), before + 12) << "an invalid grid adds nothing";
}

TEST(MeshFilter, RebuildsWhenTheShapeChanges) {
    Engine engine;
    GameObject* g = engine.CreateGameObject("Crate");
    auto* filter = g->AddComponent<MeshFilter>();
    g->AddComponent<MeshRenderer>();
    filter->shape = MeshShape::Box;
    // shape and size are plain fields, so mesh() itself has to notice the change and build anew.
    EXPECT_EQ(filter->mesh().boundsMax, glm::vec3(0.5f));
    filter->size = {2, 2, 2};
    EXPECT_EQ(filter->mesh().boundsMax, glm::vec3(1.0f));
    filter->shape = MeshShape::Sphere;
    EXPECT_GT(filter->mesh().vertices.size(), 24u);
    EXPECT_NE(g->GetComponent<Renderer>(), nullptr);  // found as its base kind
}

}  // namespace
}  // namespace engine
