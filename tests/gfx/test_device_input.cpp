// Window events into the engine's input: key names, the gameplay bindings only devices make,
// the mouse in screen pixels, fingers, and nothing left held when the window loses focus.
#include <SDL.h>

#include "GfxFixture.h"
#include "engine/app/windowed/DeviceInput.h"
#include "engine/input/Input.h"

namespace gfxtest {
namespace {

using engine::gfx::DeviceInput;

// Builds a key event as SDL would report it. With sym left at SDLK_UNKNOWN the scancode alone must
// identify the key.
SDL_Event Key(SDL_Scancode sc, bool down, bool repeat = false, SDL_Keycode sym = SDLK_UNKNOWN) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Position and movement are in SDL's window coordinates, where y grows downwards; buttons is the
// mask of those held during the move.
SDL_Event Motion(int x, int y, int dx, int dy, Uint32 buttons) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    e.motion.state = buttons;
    return e;
}

// x and y are fractions of the window from its top left corner, 0 to 1, as SDL gives them for
// touches.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Hands events straight to DeviceInput without SDL's queue, so each test decides exactly which
// events share a frame.
class Devices : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the line
        // below would use an engine and window that may not exist.
        if (IsSkipped()) return;
        devices = std::make_unique<DeviceInput>(*engine, *window);
    }
    // Plays one frame: the events, the end of the batch, then one engine step. What the tests read
    // afterwards, such as GetKeyDown or a movement, belongs to that frame. An empty list is a
    // frame in which nothing happened.
    void Feed(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) devices->Handle(e);
        devices->EndOfEvents();
        engine->Step(1.0 / 60);
    }
    engine::Input& input() { return engine->service<engine::Input>(); }
    std::unique_ptr<DeviceInput> devices;
};

// The scancode decides where it is known, so the key at W's place is "W" even if the layout puts z
// there. The keycode settles the case with an unknown scancode, and a key the engine has no name
// for gives an empty string.
TEST(DeviceKeys, ScancodesHaveTheEnginesKeyNames) {
    struct Case {
        SDL_Scancode sc;
        SDL_Keycode sym;
        const char* name;
    };
    const Case cases[] = {
        {SDL_SCANCODE_W, SDLK_z, "W"},  // by position: WASD on any layout
        {SDL_SCANCODE_A, SDLK_a, "A"},
        {SDL_SCANCODE_0, SDLK_0, "0"},
        {SDL_SCANCODE_7, SDLK_7, "7"},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, "Space"},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "Escape"},
        {SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, "Escape"},
        {SDL_SCANCODE_UNKNOWN, SDLK_AC_BACK, "Escape"},  // Android's back key
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, "LeftControl"},
        {SDL_SCANCODE_F12, SDLK_F12, "F12"},
        {SDL_SCANCODE_UP, SDLK_UP, "Up"},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, "Return"},
        {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DeviceInput::KeyName(c.sc, c.sym), c.name) << c.name;
}

// The keys stay down from one Feed to the next until an event lets them go, so the later checks
// build on the earlier presses.
TEST_F(Devices, KeysDriveTheNamedAxesAndButtons) {
    Feed({Key(SDL_SCANCODE_W, true), Key(SDL_SCANCODE_SPACE, true), Key(SDL_SCANCODE_C, true)});
    EXPECT_TRUE(input().GetKeyDown("W"));
    EXPECT_GT(input().GetAxis("Vertical"), 0.0f);
    EXPECT_TRUE(input().GetButtonDown("Jump"));
    EXPECT_TRUE(input().GetButton("Crouch"));
    // Auto-repeat is not a new press.
    Feed({Key(SDL_SCANCODE_W, true, true)});
    EXPECT_TRUE(input().GetKey("W"));
    // Still held, but the press belongs to the earlier frame.
    EXPECT_FALSE(input().GetKeyDown("W"));
    Feed({Key(SDL_SCANCODE_F, true)});
    EXPECT_TRUE(input().GetButtonDown("FireBullets"));
    // Two changes in one frame: F goes up while the back key, known only by its keycode, goes
    // down.
    Feed({Key(SDL_SCANCODE_F, false), Key(SDL_SCANCODE_UNKNOWN, true, false, SDLK_AC_BACK)});
    EXPECT_FALSE(input().GetButton("FireBullets"));
    EXPECT_TRUE(input().GetKeyDown("Escape"));

    // Losing focus lets go of everything held.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // W, Space and Escape are still down here and no key-up event is sent for them, so only the
    // focus event can release them.
    Feed({focus});
    EXPECT_FALSE(input().GetKey("W"));
    EXPECT_FALSE(input().GetKey("Escape"));
    EXPECT_FALSE(input().GetButton("Jump"));
}

TEST_F(Devices, TheMouseIsThePointerInScreenPixelsAndLooksOnlyWithTheRightButton) {
    const glm::vec2 scale = window->pixelScale();
    Feed({Motion(100, 40, 5, 0, 0)});
    // SDL counts y from the top and the engine from the bottom, so 40 window units down becomes
    // kHeight minus 40 scaled units.
    EXPECT_EQ(input().mousePosition(), glm::vec2(100 * scale.x, float(kHeight) - 40 * scale.y));
    EXPECT_EQ(input().GetAxis("Mouse X"), 0.0f);  // pointing is not looking

    // Two moves in one frame add up: 10 + 5 = 15 across and -10 + 0 down, which is 10 up. With a
    // pixel scale of 1 and the factor 0.1 the axes read 1.5 and 1.0.
    Feed({Motion(110, 30, 10, -10, SDL_BUTTON_RMASK), Motion(115, 30, 5, 0, SDL_BUTTON_RMASK)});
    EXPECT_FLOAT_EQ(input().GetAxis("Mouse X"), 0.1f * 15 * scale.x);
    EXPECT_FLOAT_EQ(input().GetAxis("Mouse Y"), 0.1f * 10 * scale.y);  // up the screen is positive
    Feed({});
    EXPECT_EQ(input().GetAxis("Mouse X"), 0.0f);  // resting: no look

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Only the precise field is set, so the scroll must be read from it. Two steps give a delta of
    // 2 and, at 0.1 a step, an axis value of 0.2.
    wheel.wheel.preciseY = 2;
    Feed({wheel});
    EXPECT_EQ(input().mouseScrollDelta().y, 2.0f);
    EXPECT_NEAR(input().GetAxis("Mouse ScrollWheel"), 0.2f, 1e-6f);

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_RIGHT;
    press.button.x = 10;
    press.button.y = 10;
    Feed({press});
    // The engine numbers the right button 1, unlike SDL_BUTTON_RIGHT, which is 3.
    EXPECT_TRUE(input().GetMouseButtonDown(1));
    EXPECT_FALSE(input().GetButton("FireBullets"));  // only the left button fires
}

// SDL's finger ids can be any number; the engine hands out small ones from 0 in order of arrival,
// so 7001 becomes 0 and 9002 becomes 1.
TEST_F(Devices, FingersAreTouchesWithSmallIdsAndTheirOwnMovement) {
    Feed({Finger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f), Finger(SDL_FINGERDOWN, 9002, 0.75f, 0.25f)});
    // Stops the test here if a touch is missing, since both are fetched by index next.
    ASSERT_EQ(input().touchCount(), 2);
    const engine::Touch a = input().GetTouch(0), b = input().GetTouch(1);
    EXPECT_EQ(a.fingerId, 0);
    EXPECT_EQ(b.fingerId, 1);
    EXPECT_EQ(a.position, glm::vec2(0.25f * kWidth, 0.5f * kHeight));
    EXPECT_EQ(b.position, glm::vec2(0.75f * kWidth, 0.75f * kHeight));  // y measured from the bottom

    // Only the second finger moves, from 0.75 to 0.80 of the width, so its delta is 0.05 * kWidth
    // and the resting finger's must be zero.
    Feed({Finger(SDL_FINGERMOTION, 9002, 0.80f, 0.25f)});
    for (const engine::Touch& t : input().touches())
        if (t.fingerId == 1)
            EXPECT_NEAR(t.deltaPosition.x, 0.05f * kWidth, 1e-3f);
        else
            EXPECT_EQ(t.deltaPosition, glm::vec2(0.0f));

    // The first finger lifts; a new one takes the free id, as on a phone.
    Feed({Finger(SDL_FINGERUP, 7001, 0.25f, 0.5f)});
    // Fed in a later frame than the lift, by which time id 0 is free again.
    Feed({Finger(SDL_FINGERDOWN, 5555, 0.5f, 0.5f)});
    // Both conditions are needed: id 0 alone could be the lifted finger, while Began marks a touch
    // that is new in this frame.
    bool sawNew = false;
    for (const engine::Touch& t : input().touches())
        sawNew = sawNew || (t.fingerId == 0 && t.phase == engine::TouchPhase::Began);
    EXPECT_TRUE(sawNew);
}

}  // namespace
}  // namespace gfxtest
