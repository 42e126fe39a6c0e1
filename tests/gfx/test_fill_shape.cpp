// The shape a filled image shows: the right share of the rectangle, from the right place.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/windowed/FillShape.h"

namespace gfxtest {
namespace {

using engine::FillMethod;
using engine::Rect;
using engine::gfx::FillShape;

float Area(const std::vector<glm::vec2>& fan) {
    float a = 0;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        const glm::vec2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
        a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

glm::vec2 Centroid(const std::vector<glm::vec2>& fan) {
    glm::vec2 c(0.0f);
    float total = 0;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        const glm::vec2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
        const float a = std::abs(u.x * v.y - u.y * v.x) * 0.5f;
        c += (fan[0] + fan[i] + fan[i + 1]) / 3.0f * a;
        total += a;
    }
    return c / total;
}

// Linear fills show their amount of the area; radial fills their amount of the turn, which is
// the same share of a square's area where the sweep ends on a symmetry line of the square.
TEST(FillShape, EveryFillShowsItsAmountOfASquare) {
    const Rect square{-50, -50, 100, 100};
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical})
        for (int origin = 0; origin < 2; ++origin)
            for (float amount : {0.1f, 0.25f, 0.4f, 0.77f, 1.0f})
                EXPECT_NEAR(Area(FillShape(square, m, origin, true, amount)), amount * 10000.0f, 0.5f);
    struct Radial {
        FillMethod m;
        std::vector<float> symmetric;
    };
    const Radial radial[] = {{FillMethod::Radial90, {0.5f, 1.0f}},
                             {FillMethod::Radial180, {0.5f, 1.0f}},
                             {FillMethod::Radial360, {0.125f, 0.25f, 0.5f, 0.625f, 0.75f, 1.0f}}};
    for (const Radial& r : radial)
        for (int origin = 0; origin < 4; ++origin)
            for (bool cw : {true, false}) {
                SCOPED_TRACE("method " + std::to_string(int(r.m)) + " origin " + std::to_string(origin) +
                             (cw ? " clockwise" : " counter-clockwise"));
                for (float amount : r.symmetric)
                    EXPECT_NEAR(Area(FillShape(square, r.m, origin, cw, amount)), amount * 10000.0f, 1.0f);
                float last = 0;
                for (float amount = 0.05f; amount <= 1.0f; amount += 0.05f) {
                    const float a = Area(FillShape(square, r.m, origin, cw, amount));
                    EXPECT_GT(a, last);
                    last = a;
                }
            }
}

TEST(FillShape, FillsGrowFromTheirOrigin) {
    const Rect r{0, 0, 200, 100};
    struct Case {
        FillMethod m;
        int origin;
        bool cw;
        float amount;
        glm::vec2 centroid;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.5f, {50, 50}},
        {FillMethod::Horizontal, 1, true, 0.5f, {150, 50}},
        {FillMethod::Vertical, 0, true, 0.5f, {100, 25}},
        {FillMethod::Vertical, 1, true, 0.5f, {100, 75}},
        // Half a turn clockwise from the bottom edge: the left half; the other way, the right.
        {FillMethod::Radial360, 0, true, 0.5f, {50, 50}},
        {FillMethod::Radial360, 0, false, 0.5f, {150, 50}},
        // From the top edge clockwise: the right half.
        {FillMethod::Radial360, 2, true, 0.5f, {150, 50}},
        // Half of a 180 fan round the bottom edge's middle, clockwise: the left half.
        {FillMethod::Radial180, 0, true, 0.5f, {50, 50}},
    };
    for (const Case& c : cases) {
        const glm::vec2 got = Centroid(FillShape(r, c.m, c.origin, c.cw, c.amount));
        EXPECT_NEAR(got.x, c.centroid.x, 1.0f) << int(c.m) << "/" << c.origin << "/" << c.cw;
        EXPECT_NEAR(got.y, c.centroid.y, 1.0f) << int(c.m) << "/" << c.origin << "/" << c.cw;
    }
}

TEST(FillShape, NothingShowsForNoAmountOrAnEmptyRectangle) {
    EXPECT_TRUE(FillShape({0, 0, 10, 10}, FillMethod::Radial360, 0, true, 0).empty());
    EXPECT_TRUE(FillShape({0, 0, 10, 10}, FillMethod::Horizontal, 0, true, std::nanf("")).empty());
    EXPECT_TRUE(FillShape({0, 0, 0, 10}, FillMethod::Vertical, 0, true, 1).empty());
    // Beyond 1 is a full fill; an origin out of range wraps.
    EXPECT_NEAR(Area(FillShape({0, 0, 10, 10}, FillMethod::Radial90, 7, true, 3)), 100.0f, 0.01f);
}

}  // namespace
}  // namespace gfxtest
