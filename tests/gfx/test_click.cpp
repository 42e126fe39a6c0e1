// Clicks through the window: mouse events pushed into SDL's queue, as the window system would
// deliver them, reach the game's buttons through the device layer, the input layer and the UI.
// In a real X window under Xvfb.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "WindowTestKit.h"
#include "engine/app/Runner.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/app/windowed/Window.h"
#include "engine/app/windowed/WindowedRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/session/SaveData.h"
#include "game/session/Session.h"

namespace gfxtest {
namespace {

// Runs a windowed game whose tests act through two hooks: beforeFrame pushes mouse events or
// quits, afterFrame records what the engine made of them.
class WindowClicks : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        options.frames = 1200;  // a bound only: each test quits when it has seen what it waits for
    }
    // Turns vsync off so that frames need not wait for the display, and passes an empty script so
    // that input comes from the pushed events alone. The result is RunWindowed's own, 0 when it
    // ended well.
    int Run(engine::gfx::WindowedHooks hooks) {
        hooks.vsync = false;
        engine::app::ScriptPlayer none;
        return engine::gfx::RunWindowed(*e, options, none, hooks);
    }
};

// Walks from the consent prompt through the main menu to the level selection, at most one step a
// frame. Each press and its release fall in different frames, so the UI sees the button held
// before it is let go.
TEST_F(WindowClicks, TheMainMenusButtonsTakeRealClicksAndTheyFireNothing) {
    game::MakeGame().install(*e, options);
    e->scenes().LoadScene("MainMenu");
    enum { WaitForConsent, ReleaseAccept, WaitForMenu, ReleasePlay, WaitForLevels, Done } step = WaitForConsent;
    // Gathered over all frames, because a shot in a single frame would be gone by the end of the
    // run.
    bool fired = false;
    glm::vec2 at{0.0f};
    engine::gfx::WindowedHooks hooks;
    hooks.beforeFrame = [&](engine::Engine& en, engine::gfx::Window& w, long) {
        engine::GameObject* accept = en.Find("AcceptBtn");
        engine::GameObject* play = en.Find("PlayBtn");
        switch (step) {
            case WaitForConsent:
                // The button may be missing or not yet interactable in the first frames, and a
                // click then would be lost, so the step waits for both.
                if (accept && accept->GetComponent<engine::Button>()->IsInteractable()) {
                    at = CentreOf(accept);
                    PushLeftButton(en, w, at, true);
                    step = ReleaseAccept;
                }
                break;
            case ReleaseAccept:
                // Released at the stored point, not at a freshly looked up one, so that it matches
                // the press even if the button has moved or gone.
                PushLeftButton(en, w, at, false);
                step = WaitForMenu;
                break;
            case WaitForMenu:
                // Play counts only once the Accept button can no longer be found, so the click
                // cannot land while the consent prompt is still up.
                if (!accept && play && play->GetComponent<engine::Button>()->IsInteractable()) {
                    at = CentreOf(play);
                    PushLeftButton(en, w, at, true);
                    step = ReleasePlay;
                }
                break;
            case ReleasePlay:
                PushLeftButton(en, w, at, false);
                step = WaitForLevels;
                break;
            case WaitForLevels:
                if (en.scenes().activeSceneName() == "LevelSelection") {
                    step = Done;
                    en.application().Quit();
                }
                break;
            case Done:
                break;
        }
    };
    hooks.afterFrame = [&](engine::Engine& en, engine::gfx::Window&, long) {
        // Read after each frame, when the pushed events have gone through the input layer.
        fired = fired || en.service<engine::Input>().GetButton("FireBullets");
    };
    ASSERT_EQ(Run(hooks), 0);
    // Tells a run that got through every step from one that merely reached the frame bound.
    EXPECT_EQ(step, Done);
    ASSERT_TRUE(game::SaveData::Instance);
    EXPECT_TRUE(game::SaveData::Instance->GDPR);  // Accept was clicked and saved
    EXPECT_FALSE(fired);                          // presses on widgets are not gameplay input
}

// Plays three gestures at fixed frames: a press beside the button (2 to 4), a full click on it (6
// to 8), and a press on it released beside it (10 to 12). The frame left between press and release
// shows whether the fire button stays held.
TEST_F(WindowClicks, APressBesideTheWidgetsIsGameplayInputAndADragAwayClicksNothing) {
    engine::GameObject* canvas = e->CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* button = e->CreateGameObject("Button", canvas);
    // The button sits in the middle of the screen, well away from the point {40, 40} near the
    // bottom left corner that stands for empty screen.
    engine::RectTransform::Ensure(*button)->Place(engine::Anchor::Center, {0, 0}, {400, 200});
    button->AddComponent<engine::Image>();
    int clicks = 0;
    button->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });

    std::vector<bool> firing;
    engine::gfx::WindowedHooks hooks;
    hooks.beforeFrame = [&](engine::Engine& en, engine::gfx::Window& w, long frame) {
        const glm::vec2 centre = CentreOf(button), beside{40.0f, 40.0f};
        switch (frame) {
            case 2:
                PushLeftButton(en, w, beside, true);
                break;  // empty screen: fires
            case 4:
                PushLeftButton(en, w, beside, false);
                break;
            case 6:
                PushLeftButton(en, w, centre, true);
                break;  // the button
            case 8:
                PushLeftButton(en, w, centre, false);
                break;
            case 10:
                PushLeftButton(en, w, centre, true);
                break;  // pressed on it, released beside it
            case 12:
                PushLeftButton(en, w, beside, false);
                break;
            case 14:
                en.application().Quit();
                break;
            default:
                break;
        }
    };
    hooks.afterFrame = [&](engine::Engine& en, engine::gfx::Window&, long) {
        // One entry a frame, so the index in firing is the frame number that the switch above
        // uses.
        firing.push_back(en.service<engine::Input>().GetButton("FireBullets"));
    };
    ASSERT_EQ(Run(hooks), 0);
    // Must hold before the first 14 entries are sliced off below; a shorter run would put the end
    // iterator past the vector.
    ASSERT_GE(firing.size(), 14u);
    // True only at 2 and 3: the press of frame 2 counts in its own frame and the release of frame
    // 4 ends it at once. The presses at 6 and 10 start on the button and never fire, even when the
    // second is dragged off it.
    const std::vector<bool> expected = {false, false, true,  true,  false, false, false,
                                        false, false, false, false, false, false, false};
    EXPECT_EQ(std::vector<bool>(firing.begin(), firing.begin() + 14), expected);
    // From the gesture of frames 6 to 8; the drag of frames 10 to 12 adds none.
    EXPECT_EQ(clicks, 1);
}

// Anchors a square to the top right corner, changes the window's size while the game runs, and
// checks both the reported screen size and where the square ends up.
TEST_F(WindowClicks, ResizingTheWindowResizesTheScreenAndTheLayoutFollows) {
    engine::GameObject* canvas = e->CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* corner = e->CreateGameObject("Corner", canvas);
    engine::RectTransform::Ensure(*corner)->Place(engine::Anchor::TopRight, {0, 0}, {100, 100});
    corner->AddComponent<engine::Image>();
    glm::ivec2 seen{0};
    engine::Rect rect;
    engine::gfx::WindowedHooks hooks;
    hooks.beforeFrame = [&](engine::Engine& en, engine::gfx::Window& w, long frame) {
        // The window system applies the new size in its own time, so the run goes on to frame 30
        // before it quits.
        if (frame == 2) SDL_SetWindowSize(w.handle(), 800, 600);
        if (frame == 30) en.application().Quit();
    };
    hooks.afterFrame = [&](engine::Engine& en, engine::gfx::Window&, long) {
        // Overwritten every frame; the checks use the values of the last one.
        seen = {en.service<engine::Screen>().width(), en.service<engine::Screen>().height()};
        rect = corner->GetComponent<engine::RectTransform>()->screenRect();
    };
    ASSERT_EQ(Run(hooks), 0);
    EXPECT_EQ(seen, glm::ivec2(800, 600));
    // Still in the top right corner, 100 of 1080 units of the new height.
    EXPECT_NEAR(rect.x + rect.width, 800.0f, 0.5f);
    // The origin is at the bottom left, so the top edge is y plus height.
    EXPECT_NEAR(rect.y + rect.height, 600.0f, 0.5f);
    // The layout scales with the height: 100 * 600 / 1080 is about 55.6 pixels.
    EXPECT_NEAR(rect.height, 100.0f * 600.0f / 1080.0f, 0.5f);
}

}  // namespace
}  // namespace gfxtest
