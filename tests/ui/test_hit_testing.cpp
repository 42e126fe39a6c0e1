/*
 * Checks which widget a press reaches and whether it acts on it. The earlier tests press a point
 * with PressAt or a name with Click and read the counters that MakeButton ties to the buttons; the
 * later ones queue touches or mouse input and step frames, so that press, drag and release go
 * through the engine's input. In these tests a true result from PressAt means a button was
 * clicked, while false covers both a miss and a press that was blocked.
 */
#include "UiFixture.h"

namespace engine::test {
namespace {

TEST_F(UiFixture, TheTopmostWidgetTakesThePress) {
    int below = 0, above = 0, child = 0, hiddenChild = 0;
    Button* first = MakeButton("Below", canvas, {500, 500}, {200, 100}, &below);   // x 400..600
    MakeButton("Above", canvas, {550, 500}, {200, 100}, &above);                   // x 450..650, on top
    // Placed from the parent's lower left corner at {400, 450}, so the centre {20, 50} lands at
    // {420, 500} on the screen.
    MakeButton("Child", first->gameObject(), {20, 50}, {40, 40}, &child);          // x 400..440
    MakeButton("Covered", first->gameObject(), {80, 50}, {40, 40}, &hiddenChild);  // x 460..500

    struct Case {
        float x;
        int* counter;
    };
    // 420 is inside Child; 445 is past Child's edge at 440 and short of Above's at 450; 480 lies
    // in Below, Covered and Above at once; 640 is past Below's edge at 600.
    for (Case c : {Case{420, &child}, Case{445, &below}, Case{480, &above}, Case{640, &above}}) {
        // Above is pressed twice, so each case compares with the count just before its own press.
        const int before = *c.counter;
        EXPECT_TRUE(ui.PressAt(c.x, 500)) << c.x;
        EXPECT_EQ(*c.counter, before + 1) << c.x;
    }
    EXPECT_EQ(hiddenChild, 0);  // a child draws over its parent, but under its parent's later sibling
    EXPECT_FALSE(ui.PressAt(700, 500));
}

TEST_F(UiFixture, ALaterCanvasOrAHigherSortingOrderIsOnTop) {
    int back = 0, front = 0;
    GameObject* hud = MakeCanvas("Hud");
    MakeButton("Front", hud, {500, 500}, {200, 100}, &front);
    // Back is created last, yet Front takes the first press: the order of the canvases decides
    // before the order in which the widgets were made.
    MakeButton("Back", canvas, {500, 500}, {200, 100}, &back);
    ui.PressAt(500, 500);
    EXPECT_EQ(front, 1);
    canvas->GetComponent<Canvas>()->sortingOrder = 5;
    ui.PressAt(500, 500);
    EXPECT_EQ(back, 1);
}

TEST_F(UiFixture, APanelBackgroundShieldsTheButtonsBehindIt) {
    int clicks = 0;
    MakeButton("Play", canvas, {960, 540}, {200, 100}, &clicks);
    // Stretched without margins, the panel covers the whole canvas, and as the later sibling it
    // lies over Play.
    GameObject* panel = Panel("Outcome", canvas, Anchor::Stretch, {}, {});
    auto* bg = panel->AddComponent<Image>();
    EXPECT_FALSE(ui.PressAt(960, 540));
    // PressAt would also return false on a miss; the raycast shows that the panel took the hit.
    EXPECT_EQ(ui.Raycast({960, 540}), panel);
    bg->raycastTarget = false;
    EXPECT_TRUE(ui.PressAt(960, 540));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, GroupsGateAndPassThroughPresses) {
    int below = 0, above = 0;
    MakeButton("MapButton", canvas, {960, 540}, {400, 400}, &below);
    GameObject* controls = Panel("CarControls", canvas, Anchor::Stretch, {}, {});
    auto* group = controls->AddComponent<CanvasGroup>();
    MakeButton("Fire", controls, {960, 540}, {200, 200}, &above);

    // Not interactable but blocking: the press lands on Fire, which refuses it; nothing below runs.
    group->interactable = false;
    EXPECT_FALSE(ui.PressAt(960, 540));
    EXPECT_EQ(above + below, 0);
    // Not blocking: pressed straight through to what lies below.
    group->blocksRaycasts = false;
    EXPECT_TRUE(ui.PressAt(960, 540));
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 0);
    // A disabled group has no say.
    group->set_enabled(false);
    // Both flags are still false here, so Fire can answer only because the disabled group is left
    // out.
    EXPECT_TRUE(ui.PressAt(960, 540));
    EXPECT_EQ(above, 1);
}

TEST_F(UiFixture, InactiveObjectsAndDisabledComponentsAreNeverHit) {
    int below = 0, above = 0;
    MakeButton("Below", canvas, {500, 500}, {200, 100}, &below);
    // Both buttons fill the same rectangle, so a press that gets past Above shows in Below's
    // counter.
    Button* top = MakeButton("Above", canvas, {500, 500}, {200, 100}, &above);

    top->gameObject()->SetActive(false);
    ui.PressAt(500, 500);
    EXPECT_EQ(below, 1);
    top->gameObject()->SetActive(true);

    top->GetComponent<Image>()->set_enabled(false);  // no graphic to catch the press
    ui.PressAt(500, 500);
    EXPECT_EQ(below, 2);
    top->GetComponent<Image>()->set_enabled(true);

    top->set_enabled(false);  // the image still catches it; the disabled button takes nothing
    EXPECT_FALSE(ui.PressAt(500, 500));
    // The two clicks are the earlier ones on Below; this press added none to either counter.
    EXPECT_EQ(below + above, 2);

    canvas->SetActive(false);
    EXPECT_EQ(ui.Raycast({500, 500}), nullptr);
}

TEST_F(UiFixture, ClickByNamePressesTheFirstActiveMatch) {
    int first = 0, second = 0;
    Button* hidden = MakeButton("Retry", canvas, {100, 100}, {50, 50});
    hidden->gameObject()->SetActive(false);
    Button* a = MakeButton("Retry", canvas, {300, 100}, {50, 50}, &first);
    MakeButton("Retry", canvas, {500, 100}, {50, 50}, &second);
    Panel("Retry", canvas, Anchor::Center, {}, {10, 10});  // not a button

    EXPECT_TRUE(ui.Click("Retry"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(ui.Click("Nothing"));

    a->interactable = false;
    EXPECT_FALSE(ui.Click("Retry"));  // the first match decides
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "Click on Retry ignored: it is not interactable"));

    a->interactable = true;
    // The first Retry is interactable again, so the refusal below comes from the group alone,
    // which acts on buttons further down its hierarchy.
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;  // a player could not press it either
    EXPECT_FALSE(ui.Click("Retry"));
    EXPECT_EQ(first, 1);
}

TEST_F(UiFixture, TouchesReachWidgetsAndAreHiddenFromGameplay) {
    int clicks = 0;
    MakeButton("Jump", canvas, {300, 300}, {200, 200}, &clicks);

    input.QueueTouch(0, {300, 300}, TouchPhase::Began);
    input.QueueTouch(1, {1500, 800}, TouchPhase::Began);  // a second finger on the game view
    Frame();
    EXPECT_EQ(clicks, 0);  // a click is a release over the widget
    EXPECT_TRUE(input.IsPointerOverUI(0));
    EXPECT_FALSE(input.IsPointerOverUI(1));
    EXPECT_TRUE(input.IsPointerOverUI());  // the first finger acts as the mouse
    // The button spans 200 to 400 on both axes, so a release ten units away from the press is
    // still over it.
    input.QueueTouch(0, {310, 290}, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(clicks, 1);

    // Sliding off before lifting cancels the click.
    input.QueueTouch(2, {300, 300}, TouchPhase::Began);
    Frame();
    input.QueueTouch(2, {900, 900}, TouchPhase::Moved);
    Frame();
    input.QueueTouch(2, {900, 900}, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, TheMouseClicksAndHoversToo) {
    int clicks = 0;
    MakeButton("Play", canvas, {960, 540}, {200, 100}, &clicks);
    input.QueuePointer({960, 540});
    Frame();
    EXPECT_TRUE(input.IsPointerOverUI());
    // Press and release get a frame each, after the pointer has already been placed over the
    // button.
    input.QueueMouseButton(0, true);
    Frame();
    input.QueueMouseButton(0, false);
    Frame();
    EXPECT_EQ(clicks, 1);
    input.QueuePointer({10, 10});
    Frame();
    EXPECT_FALSE(input.IsPointerOverUI());
}

// A drag area like an on-screen stick: any behaviour can take the pointer.
struct DragPad : Behaviour, PointerHandler {
    // Keeps the calls in order of arrival, so one comparison checks both their order and their
    // number.
    std::vector<std::string> seen;
    glm::vec2 dragged{0.0f};
    void OnPointerDown(const PointerEvent&) override { seen.push_back("down"); }
    void OnDrag(const PointerEvent& e) override {
        seen.push_back("drag");
        dragged += e.delta;
    }
    void OnPointerUp(const PointerEvent&) override { seen.push_back("up"); }
    void OnPointerClick(const PointerEvent&) override { seen.push_back("click"); }
};

TEST_F(UiFixture, PointerHandlersGetDownDragsUpAndClick) {
    // The pad covers the whole canvas, so the finger never leaves it and the release still counts
    // as a click after the drags.
    GameObject* g = Panel("touchPannal", canvas, Anchor::Stretch, {}, {});
    g->AddComponent<Image>()->color.a = 0.0f;  // invisible, still catches presses
    auto* pad = g->AddComponent<DragPad>();
    input.QueueTouch(7, {1000, 500}, TouchPhase::Began);
    Frame();
    input.QueueTouch(7, {1030, 520}, TouchPhase::Moved);
    Frame();
    input.QueueTouch(7, {1040, 520}, TouchPhase::Moved);
    Frame();
    // Lifts where the last move ended, so no third drag is expected.
    input.QueueTouch(7, {1040, 520}, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(pad->seen, (std::vector<std::string>{"down", "drag", "drag", "up", "click"}));
    // Each delta runs from the previous position: {30, 20} plus {10, 0}. Measured from the first
    // touch, the sum would be {70, 40}.
    EXPECT_EQ(pad->dragged, glm::vec2(40, 20));
}

}  // namespace
}  // namespace engine::test
