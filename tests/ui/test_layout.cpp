#include "UiFixture.h"

namespace engine::test {
namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.width, w, 1e-3);
    EXPECT_NEAR(r.height, h, 1e-3);
}

struct ScreenCase {
    int width, height;
    float scale;
};

class AnchorsAcrossScreens : public UiFixture, public ::testing::WithParamInterface<ScreenCase> {};

// The same layout on 16:9, 4:3 and 21:9 screens and at double resolution: corners stay in their
// corners, sizes follow the screen's height, stretched panels keep their margins.
TEST_P(AnchorsAcrossScreens, HoldTheirPlaceAndMargins) {
    const ScreenCase c = GetParam();
    engine.service<Screen>().SetResolution(c.width, c.height);
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height), k = c.scale;

    auto* topRight = Panel("Pause", canvas, Anchor::TopRight, {-20, -20}, {200, 100})->GetComponent<RectTransform>();
    auto* bottomLeft = Panel("Stick", canvas, Anchor::BottomLeft, {40, 30}, {300, 300})->GetComponent<RectTransform>();
    auto* center = Panel("Title", canvas, Anchor::Center, {0, 100}, {600, 80})->GetComponent<RectTransform>();
    auto* top = Panel("Timer", canvas, Anchor::Top, {0, -10}, {300, 60})->GetComponent<RectTransform>();
    GameObject* panelObj = engine.CreateGameObject("Panel", canvas);
    auto* panel = RectTransform::Ensure(*panelObj);
    panel->Stretch(10, 20, 30, 40);
    auto* inner = Panel("Ok", panelObj, Anchor::BottomRight, {-5, 5}, {100, 50})->GetComponent<RectTransform>();

    ExpectRect(topRight->screenRect(), w - 220 * k, h - 120 * k, 200 * k, 100 * k);
    ExpectRect(bottomLeft->screenRect(), 40 * k, 30 * k, 300 * k, 300 * k);
    ExpectRect(center->screenRect(), w / 2 - 300 * k, h / 2 + 60 * k, 600 * k, 80 * k);
    ExpectRect(top->screenRect(), w / 2 - 150 * k, h - 70 * k, 300 * k, 60 * k);
    ExpectRect(panel->screenRect(), 10 * k, 30 * k, w - 30 * k, h - 70 * k);
    ExpectRect(inner->screenRect(), w - 20 * k - 105 * k, 30 * k + 5 * k, 100 * k, 50 * k);
    EXPECT_NEAR(panel->offsetMin().x, 10, 1e-4);
    EXPECT_NEAR(panel->offsetMax().y, -40, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Screens, AnchorsAcrossScreens,
                         ::testing::Values(ScreenCase{1920, 1080, 1.0f}, ScreenCase{1440, 1080, 1.0f},
                                           ScreenCase{2520, 1080, 1.0f}, ScreenCase{3840, 2160, 2.0f},
                                           ScreenCase{1024, 768, 768.0f / 1080.0f}));

TEST_F(UiFixture, LayoutFollowsAScreenResize) {
    auto* rt = Panel("Pause", canvas, Anchor::TopRight, {-20, -20}, {200, 100})->GetComponent<RectTransform>();
    ExpectRect(rt->screenRect(), 1700, 960, 200, 100);
    engine.service<Screen>().SetResolution(2400, 1080);
    Frame();
    ExpectRect(rt->screenRect(), 2180, 960, 200, 100);
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(-20, -20));
}

TEST_F(UiFixture, PositionsWrittenThroughTheTransformAreKept) {
    // A crosshair put on a screen point by game code stays there across layouts.
    GameObject* g = Panel("CrossHair", canvas, Anchor::Center, {0, 0}, {64, 64});
    auto* rt = g->GetComponent<RectTransform>();
    ExpectRect(rt->screenRect(), 928, 508, 64, 64);
    g->transform()->set_position({300, 200, 0});
    Frame();
    ExpectRect(rt->screenRect(), 268, 168, 64, 64);
    EXPECT_NEAR(rt->anchoredPosition().x, 300 - 960, 1e-3);
    // Local (0, 0, 0) is the parent's pivot: back to the centre.
    g->transform()->set_localPosition({0, 0, 0});
    Frame();
    ExpectRect(rt->screenRect(), 928, 508, 64, 64);
    // Through the rectangle, the Transform follows at once.
    rt->set_anchoredPosition({100, 0});
    EXPECT_NEAR(g->transform()->position().x, 1060, 1e-3);
}

// A message panel holds each message in a stretched child, hidden until its turn: the message's
// text anchored to the top and its button to the bottom stay on those edges when the child is
// shown after the first layout and when the panel changes size, as the UI pass lays them out (not
// only as screenRect() recomputes them).
TEST_F(UiFixture, AStretchedChildShownLateKeepsItsTopAndBottomWidgetsOnItsEdges) {
    GameObject* panelObj = Panel("MsgPanel", canvas, Anchor::Center, {0, 60}, {1000, 320});
    GameObject* msg = engine.CreateGameObject("Msg", panelObj);
    RectTransform::Ensure(*msg)->Stretch();
    GameObject* text = Panel("Text", msg, Anchor::Top, {0, -25}, {940, 150});
    GameObject* ok = Panel("Ok", msg, Anchor::Bottom, {0, 25}, {300, 90});
    msg->SetActive(false);
    Frame();
    msg->SetActive(true);
    Frame();
    auto laidOut = [](GameObject* g) {
        // What the renderer draws: the last pass's rectangle around the Transform's position.
        const Rect r = g->GetComponent<RectTransform>()->laidOutRect();
        const glm::vec3 p = g->transform()->position();
        return Rect{p.x + r.x, p.y + r.y, r.width, r.height};
    };
    // The panel spans y 440..760 on the 1920x1080 screen.
    ExpectRect(laidOut(text), 490, 760 - 25 - 150, 940, 150);
    ExpectRect(laidOut(ok), 810, 440 + 25, 300, 90);

    panelObj->GetComponent<RectTransform>()->sizeDelta = {1000, 400};
    Frame();
    ExpectRect(laidOut(text), 490, 800 - 25 - 150, 940, 150);
    ExpectRect(laidOut(ok), 810, 400 + 25, 300, 90);
}

TEST_F(UiFixture, CanvasScalesItsChildrenWithTheScreenHeight) {
    engine.service<Screen>().SetResolution(960, 540);
    auto* c = canvas->GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f);
    EXPECT_EQ(c->canvasSize(), glm::vec2(1920, 1080));
    auto* rt = Panel("Box", canvas, Anchor::BottomLeft, {100, 100}, {100, 100})->GetComponent<RectTransform>();
    ExpectRect(rt->screenRect(), 50, 50, 50, 50);
    EXPECT_TRUE(rt->ContainsScreenPoint({75, 75}));
    EXPECT_FALSE(rt->ContainsScreenPoint({120, 75}));
}

TEST_F(UiFixture, GroupAlphaMultipliesDownTheHierarchy) {
    GameObject* outer = Panel("Outer", canvas, Anchor::Center, {0, 0}, {100, 100});
    GameObject* innerObj = Panel("Inner", outer, Anchor::Center, {0, 0}, {50, 50});
    outer->AddComponent<CanvasGroup>()->set_alpha(0.5f);
    auto* g2 = innerObj->AddComponent<CanvasGroup>();
    g2->set_alpha(2.0f);  // clamped
    auto* img = innerObj->AddComponent<Image>();
    img->color.a = 0.5f;
    EXPECT_FLOAT_EQ(g2->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(img->EffectiveAlpha(), 0.25f);
    g2->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(img->EffectiveAlpha(), 0.5f);
}

}  // namespace
}  // namespace engine::test
