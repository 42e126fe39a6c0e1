// The layout pass leaves a widget's Transform alone unless its placement changed, so world
// transforms stay cached; every kind of change still reaches the widgets it moves, and a
// resting mouse is hit-tested again once the UI under it changed.
#include <functional>
#include <iterator>

#include "UiFixture.h"

namespace engine::test {
namespace {

struct LayoutOnChange : UiFixture {
    GameObject* panel = Panel("Panel", canvas, Anchor::Center, {0, 0}, {800, 600});
    GameObject* child = Panel("Child", panel, Anchor::TopRight, {-10, -10}, {100, 50});
    GameObject* sibling = Panel("Sibling", panel, Anchor::BottomLeft, {10, 10}, {100, 50});
    GameObject* other = Panel("Other", canvas, Anchor::TopLeft, {20, -20}, {300, 200});

    unsigned long Version(GameObject* g) { return g->transform()->worldVersion(); }
    Rect ScreenRect(GameObject* g) { return g->GetComponent<RectTransform>()->screenRect(); }
};

TEST_F(LayoutOnChange, RestingFramesWriteNoTransform) {
    Frame();
    const unsigned long before[] = {Version(canvas), Version(panel), Version(child), Version(sibling), Version(other)};
    for (int i = 0; i < 5; ++i) Frame();
    const unsigned long after[] = {Version(canvas), Version(panel), Version(child), Version(sibling), Version(other)};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(before[i], after[i]) << "object " << i;
}

struct Change {
    const char* what;
    std::function<void(LayoutOnChange&)> change;
    bool panelMoves, childMoves, siblingMoves, otherMoves;
    Rect childAfter;  // on the 1920x1080 screen unless the change resizes it
};

const Change kChanges[] = {
    {"parent resized", [](LayoutOnChange& f) { f.panel->GetComponent<RectTransform>()->sizeDelta = {1000, 600}; },
     false, true, true, false, {1350, 780, 100, 50}},
    {"anchor of one child",
     [](LayoutOnChange& f) {
         auto* rt = f.child->GetComponent<RectTransform>();
         rt->anchorMin = rt->anchorMax = rt->pivot = {0.0f, 1.0f};
         rt->set_anchoredPosition({10, -10});
     },
     false, true, false, false, {570, 780, 100, 50}},
    // The pivot stays where the anchors put it; the rectangle moves round it.
    {"pivot of one child", [](LayoutOnChange& f) { f.child->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f}; },
     false, false, false, false, {1300, 805, 100, 50}},
    {"screen resized", [](LayoutOnChange& f) { f.engine.service<Screen>().SetResolution(2400, 1080); }, true, true,
     true, true, {1490, 780, 100, 50}},
    {"moved to another parent", [](LayoutOnChange& f) { f.child->transform()->SetParent(f.other->transform(), false); },
     false, true, false, false, {210, 1000, 100, 50}},
    {"moved by the game through its Transform",
     [](LayoutOnChange& f) { f.child->transform()->set_localPosition({0, 0, 0}); }, false, true, false, false,
     {860, 490, 100, 50}},
};

struct EachChange : LayoutOnChange, ::testing::WithParamInterface<int> {};

TEST_P(EachChange, MovesWhatItShouldAndNothingElse) {
    const Change& c = kChanges[GetParam()];
    SCOPED_TRACE(c.what);
    Frame();
    const unsigned long p = Version(panel), ch = Version(child), s = Version(sibling), o = Version(other);
    c.change(*this);
    Frame();
    EXPECT_EQ(Version(panel) != p, c.panelMoves);
    EXPECT_EQ(Version(child) != ch, c.childMoves);
    EXPECT_EQ(Version(sibling) != s, c.siblingMoves);
    EXPECT_EQ(Version(other) != o, c.otherMoves);
    const Rect r = ScreenRect(child);
    EXPECT_NEAR(r.x, c.childAfter.x, 1e-3);
    EXPECT_NEAR(r.y, c.childAfter.y, 1e-3);
    EXPECT_NEAR(r.width, c.childAfter.width, 1e-3);
    EXPECT_NEAR(r.height, c.childAfter.height, 1e-3);
    // And it rests again.
    const unsigned long settled = Version(child);
    Frame();
    EXPECT_EQ(Version(child), settled);
}

INSTANTIATE_TEST_SUITE_P(Changes, EachChange, ::testing::Range(0, static_cast<int>(std::size(kChanges))));

TEST_F(LayoutOnChange, ARestingMouseSeesTheUiChangeUnderIt) {
    Button* b = MakeButton("Play", canvas, {300, 300}, {200, 100});
    input.QueuePointer({300, 300});
    Frame();
    EXPECT_TRUE(input.IsPointerOverUI());
    // The button slides away from under the mouse.
    b->GetComponent<RectTransform>()->set_anchoredPosition({900, 900});
    Frame();
    EXPECT_FALSE(input.IsPointerOverUI());
    // A cover shown under the mouse.
    GameObject* cover = Panel("Cover", canvas, Anchor::Stretch, {}, {});
    cover->AddComponent<Image>();
    cover->SetActive(false);
    Frame();
    EXPECT_FALSE(input.IsPointerOverUI());
    cover->SetActive(true);
    Frame();
    EXPECT_TRUE(input.IsPointerOverUI());
    cover->SetActive(false);
    Frame();
    EXPECT_FALSE(input.IsPointerOverUI());
}

// A phone or a headless run has no mouse: nothing hovers over a button lying at the origin
// until a mouse gives a position.
TEST_F(LayoutOnChange, WithoutAMouseNothingHovers) {
    MakeButton("Corner", canvas, {0, 0}, {400, 400});
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_FALSE(input.mousePresent());
        EXPECT_FALSE(input.IsPointerOverUI());
    }
    input.QueuePointer({0, 0});
    Frame();
    EXPECT_TRUE(input.mousePresent());
    EXPECT_TRUE(input.IsPointerOverUI());
}

}  // namespace
}  // namespace engine::test
