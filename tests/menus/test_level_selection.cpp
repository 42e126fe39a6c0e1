/*
 * Covers the level screen and the map that lies behind it. The screen tests write a progress file,
 * start the screen and read which buttons are open, either in the game's own scene or on a small
 * panel from BuildFixture where names and settings can be chosen. The map tests use a bare camera
 * with the pan component and feed it touches and scrolling. A progress file has to be written
 * before the screen starts, and input shows its effect after the next Frame().
 */
#include <memory>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/math/Euler.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/Kiv_LevelPan.h"
#include "game/menus/Kiv_LevelSelection.h"
#include "game/menus/MapPin.h"

namespace {

using game::Kiv_LevelSelection;
using game::SaveData;
using menutest::MenuTest;

struct LevelSelectionTest : MenuTest {
    Kiv_LevelSelection* Controller() { return e->FindObjectOfType<Kiv_LevelSelection>(); }
    // Buttons are found by object name, which is the level number as text, so the level must have
    // a button.
    engine::Button* LevelButton(int number) { return Obj(std::to_string(number))->GetComponent<engine::Button>(); }
    // Reads the lock icon as the button's first child and insists that it agrees with
    // interactable, so a level that looks locked but can be pressed fails in whichever test meets
    // it.
    bool Open(int number) {
        engine::Button* b = LevelButton(number);
        const bool lockShown = b->transform()->GetChild(0)->gameObject()->activeSelf();
        EXPECT_EQ(lockShown, !b->interactable) << "level " << number << ": lock icon and interactability disagree";
        return b->interactable;
    }
    std::vector<int> OpenLevels(int buttons = 15) {
        std::vector<int> open;
        for (int n = 1; n <= buttons; ++n)
            if (Open(n)) open.push_back(n);
        return open;
    }

    // A level screen of our own: buttons with the given names (each with its lock icon), a
    // loading overlay and a click sound.
    Kiv_LevelSelection* BuildFixture(const std::vector<std::string>& names, bool locked, int playable = 15) {
        // The scope lasts until the function returns, so the controller's fields are all set
        // before it ends. Tests step a frame before they read the buttons.
        engine::Engine::BuildScope build(*e);
        engine::GameObject* panel = e->CreateGameObject("LevelsPanel");
        for (const std::string& n : names) {
            engine::GameObject* b = e->CreateGameObject(n, panel);
            b->AddComponent<engine::Button>();
            // The only child, hence the child 0 that Open() reads.
            e->CreateGameObject("Lock", b);
        }
        engine::GameObject* loading = e->CreateGameObject("LoadingScreen");
        auto* fill = e->CreateGameObject("FillBar", loading)->AddComponent<engine::Image>();
        auto* click = e->CreateGameObject("ButtonClick")->AddComponent<engine::AudioSource>();
        // Otherwise the clip could be playing already, and hearing it after a press would prove
        // nothing.
        click->playOnAwake = false;
        click->clip = engine::AudioClip::Create("click", 0.2);
        auto* c = e->CreateGameObject("Controller")->AddComponent<Kiv_LevelSelection>();
        c->LevelsPanel = panel;
        c->LoadingScreen = loading;
        c->FillBar = fill;
        c->ButtonClick = click;
        c->Locked = locked;
        c->PlayableLevels = playable;
        return c;
    }
    // Default progress apart from the level. Call it before the screen starts.
    void WithLevel(int level) {
        SaveData d;
        d.Level = level;
        WriteFile(d);
    }
};

TEST_F(LevelSelectionTest, ProgressOpensTheLevelsUpToTheSavedLevel) {
    struct Case {
        int level;
        std::vector<int> open;
    };
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // 16 is one past the last level, the state after finishing them all: fifteen buttons open and
    // no sixteenth is expected.
    const Case cases[] = {{1, {1}}, {3, {1, 2, 3}}, {16, all}};
    for (const Case& c : cases) {
        // A fresh start for each case, so the progress held in memory from the case before does
        // not stand in for the new file.
        NewProcess();
        WithLevel(c.level);
        Enter("LevelSelection");
        EXPECT_EQ(Controller()->levelButtons().size(), 15u);
        EXPECT_EQ(OpenLevels(), c.open) << "Level " << c.level;
    }
}

TEST_F(LevelSelectionTest, UnlockedScreenOpensEveryPlayableLevelAndNoMore) {
    WithLevel(1);
    std::vector<std::string> names;
    // One button more than PlayableLevels allows. With the saved level at 1, whatever else opens
    // does so because Locked is false, and button 16 must stay shut.
    for (int n = 1; n <= 16; ++n) names.push_back(std::to_string(n));
    BuildFixture(names, false);
    Frame();
    std::vector<int> expected;
    for (int n = 1; n <= 15; ++n) expected.push_back(n);
    EXPECT_EQ(OpenLevels(16), expected);
}

TEST_F(LevelSelectionTest, ButtonsAreOrderedByTheNumberInTheirNames) {
    WithLevel(16);
    // Given out of order on purpose. Sorting by text would put "10" before "2", and a name without
    // a number has no place in the order.
    Kiv_LevelSelection* c = BuildFixture({"10", "Bonus", "2", "1"}, true);
    Frame();
    std::vector<std::string> order;
    for (auto& b : c->levelButtons()) order.push_back(b->gameObject()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "10"}));
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Warning, "\"Bonus\""));
    // The button that was left out must not start a level, so no handler is attached to it.
    EXPECT_FALSE(Obj("Bonus")->GetComponent<engine::Button>()->onClick.handlerCount());

    ASSERT_TRUE(Click("10"));
    // The level is the button's place in the sorted list, not the number in its name: "10" is
    // third here.
    EXPECT_EQ(game::GameManager::Instance().CurrentLevel, 3);
}

TEST_F(LevelSelectionTest, ChoosingALevelShowsTheOverlayPlaysTheClickAndLoadsAfterTheWait) {
    WithLevel(3);
    Kiv_LevelSelection* c = BuildFixture({"1", "2", "3"}, true);
    c->LoadingSequence = true;
    c->NextScene = game::Scenes::PlayerSelection;
    // A next scene with four steps of preparation, so the bar has a way to go.
    struct Slow : engine::SceneBuilder {
        int PrepareSteps() const override { return 4; }
        void Build(engine::Engine&) override {}
    };
    // Takes the place of the real scene of that name, which the fixture registered when the
    // process started.
    e->scenes().Register("PlayerSelection", [] { return std::make_unique<Slow>(); });
    Frame();
    ASSERT_FALSE(Shown("LoadingScreen"));
    auto* click = Obj("ButtonClick")->GetComponent<engine::AudioSource>();
    ASSERT_FALSE(click->isPlaying());

    ASSERT_TRUE(Click("2"));
    EXPECT_EQ(game::GameManager::Instance().CurrentLevel, 2);
    EXPECT_TRUE(Shown("LoadingScreen"));
    EXPECT_TRUE(click->isPlaying());
    const double pressed = e->time().time();

    // Nothing loads for three seconds of game time.
    while (e->time().time() - pressed < 3.0 - 1e-6) {
        // The overlay and the click come at once, but the load handle stays empty during the wait.
        // The small allowance in the loop condition absorbs the rounding of some 180 added frame
        // times.
        EXPECT_FALSE(c->backgroundLoad()) << "at " << e->time().time() - pressed;
        Frame();
    }
    ASSERT_TRUE(c->backgroundLoad());
    // The bar follows the load and is full from 0.9 on.
    engine::Ref<engine::Image> fill = Obj("FillBar")->GetComponent<engine::Image>();
    // The fill image goes away with its scene, so it is held by a Ref and looked at again after
    // each frame.
    std::vector<float> bar;
    // The limit of 20 frames ends the loop if the scene never changes.
    for (int i = 0; i < 20 && e->scenes().activeSceneName() != "PlayerSelection"; ++i) {
        Frame();
        if (engine::Image* f = fill.get(); f && !f->destroyed()) bar.push_back(f->fillAmount());
    }
    // Four steps share the first 0.9 of the progress: 0.225 each, shown as it is. The fourth
    // reaches 0.9, which is shown as 1.
    const std::vector<float> expected = {0.225f, 0.45f, 0.675f, 1.0f};
    ASSERT_EQ(bar.size(), expected.size());
    for (size_t i = 0; i < bar.size(); ++i) EXPECT_NEAR(bar[i], expected[i], 1e-6) << i;
}

TEST_F(LevelSelectionTest, BackButtonLeavesWithoutAnAdAndTheAndroidBackKeyWithOne) {
    Enter("LevelSelection");
    EXPECT_EQ(AdRequests(1), 1) << "the screen asks for sequence 1 when it starts";
    ASSERT_TRUE(Click("BackBtn"));
    Frame();
    EXPECT_EQ(e->scenes().activeSceneName(), "MainMenu");
    // Sequence 0 is the one the back key asks for below; the button on the screen must leave it
    // alone.
    EXPECT_EQ(AdRequests(0), 0);

    e->application().set_platform(engine::RuntimePlatform::Android);
    Enter("LevelSelection");
    Key("Escape", true);
    // The ad is asked for in the frame of the press and the menu appears a frame later, so the two
    // are checked one after the other.
    Frame();
    EXPECT_EQ(AdRequests(0), 1);
    Frame();
    EXPECT_EQ(e->scenes().activeSceneName(), "MainMenu");
}

TEST_F(LevelSelectionTest, ScreenAppliesTheSoundSettingAndRestartsTime) {
    SaveData off;
    off.Sound = false;
    WriteFile(off);
    // As if the player came from a stopped game: with time at 0 the timed wait before a load would
    // never end.
    e->time().set_timeScale(0);
    Enter("LevelSelection");
    EXPECT_TRUE(AudioPaused());
    EXPECT_DOUBLE_EQ(e->time().timeScale(), 1.0);
}

// --- the map ---

struct LevelPanTest : MenuTest {
    engine::Camera* cam = nullptr;
    game::Kiv_LevelPan* pan = nullptr;
    // Belongs to the engine that the base class has already started. Calling NewProcess() in one
    // of these tests would leave this, cam and pan tied to the engine before it.
    engine::Input& input = e->service<engine::Input>();

    LevelPanTest() {
        engine::Engine::BuildScope build(*e);
        engine::GameObject* c = e->CreateGameObject("Main Camera");
        c->tag = "MainCamera";
        c->transform()->set_position({0, 20, 0});
        // Looking straight down from a height of 20, so right on the screen is world +x and up on
        // the screen is world +z.
        c->transform()->set_rotation(engine::math::Euler(90, 0, 0));
        cam = c->AddComponent<engine::Camera>();
        cam->orthographic = true;
        // Half the height of the view in world units: 10 units from top to bottom.
        cam->orthographicSize = 5.0f;
        pan = e->CreateGameObject("Pan")->AddComponent<game::Kiv_LevelPan>();
    }
    void Touch(int id, glm::vec2 at, engine::TouchPhase phase) { input.QueueTouch(id, at, phase); }
};

TEST_F(LevelPanTest, PinchZoomsByAHundredthPerPixelWithinTheLimits) {
    struct Case {
        float start;
        float spread;  // change of the fingers' distance in one frame, pixels
        float expected;
    };
    // Spreading by 100 pixels takes 1 off the size, 5 to 4, and closing by 150 adds 1.5. The last
    // two cases would reach 0.5 and 8.5 and are held at 1 and 8.
    const Case cases[] = {{5.0f, 100.0f, 4.0f}, {5.0f, -150.0f, 6.5f}, {1.5f, 100.0f, 1.0f}, {7.5f, -100.0f, 8.0f}};
    int finger = 0;
    for (const Case& c : cases) {
        cam->orthographicSize = c.start;
        // New finger ids for each case, so no touch is mistaken for one from the case before.
        const int a = ++finger, b = ++finger;
        Touch(a, {800, 500}, engine::TouchPhase::Began);
        Touch(b, {1000, 500}, engine::TouchPhase::Began);
        Frame();
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.start) << "going down is no pinch";
        // Each finger takes half of the change, so the distance goes from 200 to 200 + spread and
        // the middle stays put.
        Touch(a, {800 - c.spread / 2, 500}, engine::TouchPhase::Moved);
        Touch(b, {1000 + c.spread / 2, 500}, engine::TouchPhase::Moved);
        Frame();
        EXPECT_NEAR(cam->orthographicSize, c.expected, 1e-4) << "from " << c.start << " by " << c.spread;
        Touch(a, {800 - c.spread / 2, 500}, engine::TouchPhase::Ended);
        Touch(b, {1000 + c.spread / 2, 500}, engine::TouchPhase::Ended);
        // One frame in which the fingers are reported as lifted and one in which they are gone.
        Frame(2);
        EXPECT_NEAR(cam->orthographicSize, c.expected, 1e-4) << "lifting the fingers is no pinch";
    }
}

TEST_F(LevelPanTest, ScrollZoomsAndASizeOutsideTheLimitsComesBackWithoutInput) {
    input.QueueScroll(5.0f);  // five notches forward: +0.5, zooms in
    Frame();
    EXPECT_NEAR(cam->orthographicSize, 4.5f, 1e-5);
    // 100 notches back would add 10 to the size, far past the limit.
    input.QueueScroll(-100.0f);
    Frame();
    EXPECT_FLOAT_EQ(cam->orthographicSize, pan->zoomOutMax);
    // Set from outside with no input at all: the limits are applied in each frame, not just while
    // zooming.
    cam->orthographicSize = 0.2f;
    Frame();
    EXPECT_FLOAT_EQ(cam->orthographicSize, pan->zoomOutMin);
    cam->orthographicSize = 20.0f;
    Frame();
    EXPECT_FLOAT_EQ(cam->orthographicSize, pan->zoomOutMax);
}

TEST_F(LevelPanTest, DragKeepsTheTouchedWorldPointUnderTheFinger) {
    const glm::vec2 down{900, 400};
    Touch(1, down, engine::TouchPhase::Began);
    Frame();
    // The world point under the finger at the start; the camera has to move so that it stays
    // there.
    const glm::vec3 touched = cam->ScreenToWorldPoint({down, 0});
    EXPECT_NEAR(glm::length(pan->touchStart - touched), 0.0f, 1e-4);
    const glm::vec3 startPos = cam->transform()->position();
    // Large jumps, and back past the start. Each position is held against the first touched point,
    // so errors that add up from move to move would show.
    for (glm::vec2 at : {glm::vec2{950, 430}, glm::vec2{1200, 700}, glm::vec2{600, 100}}) {
        Touch(1, at, engine::TouchPhase::Moved);
        Frame();
        EXPECT_NEAR(glm::length(cam->ScreenToWorldPoint({at, 0}) - touched), 0.0f, 1e-3) << at.x << "," << at.y;
    }
    // A finger moved by (-300, -300) pixels drags the map with it: the camera goes the other way.
    const glm::vec3 moved = cam->transform()->position() - startPos;
    // The view is 10 units high on 1080 pixels, about 0.0093 units per pixel, so 300 pixels come
    // to about 2.78 units.
    const float unitsPerPixel = 2.0f * cam->orthographicSize / 1080.0f;
    EXPECT_NEAR(moved.x, 300 * unitsPerPixel, 1e-3);
    EXPECT_NEAR(moved.z, 300 * unitsPerPixel, 1e-3);
    Touch(1, {600, 100}, engine::TouchPhase::Ended);
    Frame();
    const glm::vec3 rest = cam->transform()->position();
    // With the finger gone the camera must not drift on.
    Frame();
    EXPECT_EQ(cam->transform()->position(), rest);
}

TEST_F(LevelPanTest, TheCameraStopsWhereTheMapEnds) {
    // A map 26 by 15 around the origin; at size 5 on a 16:9 screen the view is 17.8 by 10.
    pan->LimitToMap = true;
    // Two-dimensional limits: x is world x and y is world z.
    pan->MapMin = {-13.0f, -7.5f};
    pan->MapMax = {13.0f, 7.5f};
    // About 8.89 units. The camera's centre has to stay this far inside the east and west edges,
    // and the size itself inside the north and south ones.
    const float halfWidth = 5.0f * cam->aspect();
    struct Case {
        glm::vec3 put;
        float size;
        glm::vec3 kept;
    };
    // East: 13 - 8.89 leaves the centre at x 4.11. South: -7.5 + 5 gives z -2.5. At size 8 the
    // view is 16 high and about 28.4 wide, more than the map in both directions, so it is centred.
    for (const Case& c : {
             Case{{0, 20, 0}, 5.0f, {0, 20, 0}},                                 // inside: untouched
             Case{{30, 20, 0}, 5.0f, {13.0f - halfWidth, 20, 0}},                // east edge
             Case{{-30, 20, -30}, 5.0f, {-13.0f + halfWidth, 20, -2.5f}},        // south-west corner
             Case{{2, 20, 4}, 8.0f, {0, 20, 0}},                                 // view larger than the map
         }) {
        cam->orthographicSize = c.size;
        cam->transform()->set_position(c.put);
        Frame();
        EXPECT_NEAR(glm::length(cam->transform()->position() - c.kept), 0.0f, 1e-4)
            << c.put.x << "," << c.put.z << " at " << c.size;
    }
    // A long drag towards the west stops at the edge.
    cam->orthographicSize = 5.0f;
    cam->transform()->set_position({0, 20, 0});
    Touch(1, {200, 500}, engine::TouchPhase::Began);
    Frame();
    // The finger goes 1600 pixels to the right, which would carry the camera about 14.8 units
    // west; it has to stop at about -4.11.
    for (int x = 300; x <= 1800; x += 100) {
        Touch(1, {float(x), 500}, engine::TouchPhase::Moved);
        Frame();
    }
    EXPECT_NEAR(cam->transform()->position().x, -13.0f + halfWidth, 1e-4);
}

TEST_F(LevelSelectionTest, LevelButtonsStayOnTheirPlacesOfTheMap) {
    Enter("LevelSelection");
    Frame();
    engine::Camera* cam = engine::Camera::main(*e);
    engine::GameObject* b = Obj("5");
    // Works out the position anew at each call, as the button is expected to move between the two
    // checks.
    auto place = [&] { return glm::vec2(b->transform()->position()); };
    const glm::vec3 world = b->GetComponent<game::MapPin>()->worldPosition;
    EXPECT_NEAR(glm::length(place() - glm::vec2(cam->WorldToScreenPoint(world))), 0.0f, 0.5f);
    // Moves the camera without touching the button; after one frame the button must be over its
    // world point again, within half a pixel.
    cam->transform()->set_position(cam->transform()->position() + glm::vec3(2, 0, 1));
    Frame();
    EXPECT_NEAR(glm::length(place() - glm::vec2(cam->WorldToScreenPoint(world))), 0.0f, 0.5f);
}

}  // namespace
