/*
 * Checks where Minimap puts its marks by placing objects in the world, stepping a frame and
 * reading the marks from the MapView. The fixture joins the two on one canvas object and leaves
 * the target unset, so each test chooses between SetTarget and the tag. Items are added by object
 * and kind, and their marks are then looked up by the id the map gives them. Removing an item and
 * changing the target are checked without a frame in between, since both must show at once.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MapView.h"
#include "engine/ui/RectTransform.h"
#include "plugins/minimap/Minimap.h"

namespace plugins {
namespace {

using glm::vec2;
using glm::vec3;
constexpr double kFrame = 1.0 / 60.0;

// A map 200 units across showing 50 world units to its rim: 2 widget units per metre.
struct MinimapTest : ::testing::Test {
    // Declared before the robot, which is created from it during member initialisation.
    engine::Engine e;
    engine::MapView* view = nullptr;
    Minimap* map = nullptr;
    engine::GameObject* robot = e.CreateGameObject("Robot");

    MinimapTest() {
        engine::GameObject* canvas = e.CreateGameObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* g = e.CreateGameObject("Map", canvas);
        engine::RectTransform::Ensure(*g)->Place(engine::Anchor::TopLeft, {20, -20}, {200, 200});
        view = g->AddComponent<engine::MapView>();
        map = g->AddComponent<Minimap>();
        map->view = view;
        map->range = 50.0f;
        map->iconSize = 10.0f;
        robot->transform()->set_position({100, 0, 100});
    }
    engine::GameObject* At(const std::string& name, vec3 p, float yaw = 0.0f) {
        engine::GameObject* g = e.CreateGameObject(name);
        g->transform()->set_position(p);
        g->transform()->set_rotation(engine::math::Euler(0, yaw, 0));
        return g;
    }
    // Gives null when the view holds no mark for the object, which is how the tests see that an
    // item is not drawn.
    const engine::MapMark* Mark(engine::GameObject* g) { return view->FindMark(map->MarkOf(g)); }
    void Frame() { e.Step(kFrame); }
};

TEST_F(MinimapTest, NorthUpAndTurningWithTheTargetPlaceIconsAroundIt) {
    map->SetTarget(robot);
    robot->transform()->set_rotation(engine::math::Euler(0, 90, 0));  // facing east (+x)
    engine::GameObject* east = At("Enemy", {110, 0, 100}, 180);
    engine::GameObject* north = At("Goal", {100, 0, 120});
    map->AddItem(east, MinimapItemKind::Enemy);
    map->AddItem(north, MinimapItemKind::Objective);

    // At 2 widget units per metre, 10 m east gives (20, 0) and 20 m north gives (0, 40). Turning
    // with the target takes its 90 degrees off the headings: 180 becomes 90, 90 becomes 0 and the
    // north tick goes from 0 to -90.
    struct Case {
        bool rotate;
        vec2 east, north;
        float eastHeading, centreHeading, northTick;
    } cases[] = {
        {false, {20, 0}, {0, 40}, 180, 90, 0},
        {true, {0, 20}, {-40, 0}, 90, 0, -90},  // heading up: east is ahead, north to the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotate ? "turning with the target" : "north up");
        // Changed on a live map between rows, so the next frame has to pick it up.
        map->rotateWithTarget = c.rotate;
        Frame();
        ASSERT_NE(Mark(east), nullptr);
        EXPECT_NEAR(Mark(east)->position.x, c.east.x, 1e-3f);
        EXPECT_NEAR(Mark(east)->position.y, c.east.y, 1e-3f);
        EXPECT_NEAR(Mark(north)->position.x, c.north.x, 1e-3f);
        EXPECT_NEAR(Mark(north)->position.y, c.north.y, 1e-3f);
        EXPECT_NEAR(Mark(east)->heading, c.eastHeading, 1e-3f);
        EXPECT_EQ(Mark(east)->shape, engine::MapMarkShape::Dot);
        EXPECT_EQ(Mark(north)->shape, engine::MapMarkShape::Diamond);
        const engine::MapMark* centre = view->FindMark(Minimap::kTargetMark);
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(centre->position, vec2(0, 0));
        EXPECT_NEAR(centre->heading, c.centreHeading, 1e-3f);
        EXPECT_NEAR(view->north, c.northTick, 1e-3f);
    }
}

TEST_F(MinimapTest, FarItemsStayOnTheRimOrDropOffByKind) {
    map->SetTarget(robot);
    map->rotateWithTarget = false;
    engine::GameObject* finish = At("Finish", {100, 0, 400});
    engine::GameObject* enemy = At("FarEnemy", {400, 0, 100});
    // Only 5 units from the target, well inside the range, so being inactive is what keeps it off
    // the map.
    engine::GameObject* hidden = At("Hidden", {105, 0, 100});
    hidden->SetActive(false);
    map->AddItem(finish, MinimapItemKind::FinishPoint);
    map->AddItem(enemy, MinimapItemKind::Enemy);
    map->AddItem(hidden, MinimapItemKind::Enemy);
    Frame();
    ASSERT_NE(Mark(finish), nullptr);
    // 300 units away would be 600 on the widget, so the mark is held at the rim.
    EXPECT_NEAR(Mark(finish)->position.y, 100.0f - 5.0f, 1e-3f);  // the rim less half an icon
    // As far from the target as the finish point; the kind alone decides that this one is dropped.
    EXPECT_EQ(Mark(enemy), nullptr);
    EXPECT_EQ(Mark(hidden), nullptr);
    EXPECT_EQ(view->marks.size(), 2u);  // the finish point and the target's arrow
}

TEST_F(MinimapTest, RemovalTakesTheIconOffAtOnceAndTheTargetCanChange) {
    map->SetTarget(robot);
    map->rotateWithTarget = false;
    engine::GameObject* enemy = At("Enemy", {90, 0, 100});
    map->AddItem(enemy, MinimapItemKind::Enemy);
    Frame();
    ASSERT_NE(Mark(enemy), nullptr);
    // Kept from before the removal, so that the view can be searched for the old mark itself.
    const int id = map->MarkOf(enemy);
    map->RemoveItem(enemy);
    EXPECT_EQ(view->FindMark(id), nullptr);  // before any frame
    EXPECT_FALSE(map->HasItem(enemy));

    // A destroyed object drops out of the map.
    engine::GameObject* other = At("Other", {95, 0, 100});
    map->AddItem(other, MinimapItemKind::Enemy);
    Frame();
    e.Destroy(other);  // gone at the end of this frame, off the map on the next
    Frame();
    Frame();
    EXPECT_EQ(map->itemCount(), 0u);
    // What remains is the target's own arrow.
    EXPECT_EQ(view->marks.size(), 1u);

    // The car takes over: the map centres on it at once.
    engine::GameObject* car = At("Car", {0, 0, 0});
    engine::GameObject* goal = At("Goal", {0, 0, 10});
    map->AddItem(goal, MinimapItemKind::Objective);
    map->SetTarget(car);
    EXPECT_EQ(map->target(), car);
    ASSERT_NE(Mark(goal), nullptr);
    // The goal is 10 units north of the car, which gives 20. From the robot at (100, 0, 100) it
    // would be far out of range, so this shows the new centre without a frame being run.
    EXPECT_NEAR(Mark(goal)->position.y, 20.0f, 1e-3f);
}

TEST_F(MinimapTest, WithoutATargetItFollowsTheTaggedObject) {
    map->targetTag = "Player";
    map->rotateWithTarget = false;
    engine::GameObject* goal = At("Goal", {100, 0, 110});
    map->AddItem(goal, MinimapItemKind::Objective);
    Frame();
    EXPECT_EQ(map->target(), nullptr);
    // With nothing to centre on, the item is not drawn either, though it stays in the map and
    // appears once a target is found.
    EXPECT_TRUE(view->marks.empty());
    robot->tag = "Player";
    Frame();
    // No SetTarget was called: the tag given to the robot after the first frame is found on the
    // next one.
    EXPECT_EQ(map->target(), robot);
    ASSERT_NE(Mark(goal), nullptr);
    EXPECT_NEAR(Mark(goal)->position.y, 20.0f, 1e-3f);
}

}  // namespace
}  // namespace plugins
