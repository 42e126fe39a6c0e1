#include "game/scenes/GamePlayControls.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/MapView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/actors/AimCameraState.h"
#include "game/actors/PlayerController.h"
#include "game/scenes/HudKeys.h"
#include "game/session/Kiv_GameController.h"
#include "plugins/character/Health.h"
#include "plugins/controls/ControlWidgets.h"
#include "plugins/controls/DragArea.h"
#include "plugins/controls/HoldButton.h"
#include "plugins/controls/Joystick.h"
#include "plugins/controls/SwitchButton.h"
#include "plugins/minimap/Minimap.h"

namespace game {

namespace {

using engine::Anchor;
using glm::vec2;
using glm::vec4;

engine::GameObject* Group(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* g = engine::widgets::Widget(parent->engine(), name, parent);
    g->GetComponent<engine::RectTransform>()->Stretch();
    g->AddComponent<engine::CanvasGroup>();
    return g;
}

// Place() puts a widget's corner on the anchor: these turn a wanted centre into that offset.
vec2 FromLowerLeft(vec2 centre, float diameter) { return centre - vec2(diameter * 0.5f); }
vec2 FromLowerRight(vec2 centre, float diameter) { return {-(centre.x - diameter * 0.5f), centre.y - diameter * 0.5f}; }

// The thumbs' places, as centres from the lower corners and diameters in canvas units. Each
// place holds one button per form or mode; no two places meet, so no two visible buttons do.
struct Place {
    vec2 centre;
    float diameter;
};
constexpr Place kStick{{260, 260}, 340};
constexpr Place kPrimary{{210, 210}, 210};  // jump / fire / accelerate
constexpr Place kSecond{{480, 130}, 160};   // stomp 1 / missile / brake
constexpr Place kThird{{470, 370}, 150};    // stomp 2 / car fire
constexpr Place kMode{{210, 480}, 150};     // aim mode switch
constexpr Place kFold{{210, 700}, 140};     // fold / unfold

// Tints, so a thumb finds a button by colour as well as by its caption.
plugins::ControlStyle Style(vec4 colour, int fontSize = 40) {
    plugins::ControlStyle s;
    s.colour = colour;
    s.fontSize = fontSize;
    return s;
}
const vec4 kGrey{1.0f, 1.0f, 1.0f, 0.55f};
const vec4 kRed{1.0f, 0.45f, 0.4f, 0.7f};
const vec4 kOrange{1.0f, 0.7f, 0.3f, 0.7f};
const vec4 kBlue{0.45f, 0.7f, 1.0f, 0.7f};
const vec4 kGreen{0.45f, 0.95f, 0.5f, 0.7f};

plugins::HoldButton* Round(engine::GameObject* parent, const std::string& name, const std::string& button,
                           const std::string& caption, const Place& at, const plugins::ControlStyle& style) {
    return plugins::MakeHoldButton(parent, name, button, caption, Anchor::BottomRight,
                                   FromLowerRight(at.centre, at.diameter), at.diameter, style);
}

// A round push button: the fold and the way back act on a tap, as the transformation expects.
engine::Button* RoundPush(engine::GameObject* parent, const std::string& name, const std::string& caption,
                          const Place& at, const plugins::ControlStyle& style) {
    engine::Engine& e = parent->engine();
    engine::GameObject* g = engine::widgets::Widget(e, name, parent);
    g->GetComponent<engine::RectTransform>()->Place(Anchor::BottomRight, FromLowerRight(at.centre, at.diameter),
                                                     vec2(at.diameter));
    auto* image = g->AddComponent<engine::Image>();
    image->sprite = e.resources().LoadSprite("Controls/Disc");
    image->color = style.colour;
    auto* button = g->AddComponent<engine::Button>();
    button->targetGraphic = image;
    engine::widgets::Label(e, name + "Label", g, caption, style.fontSize, Anchor::Stretch, {}, {},
                           engine::TextAnchor::MiddleCenter, style.captionColour);
    return button;
}

plugins::SwitchButton* Switch(engine::GameObject* parent, const std::string& name, const std::string& caption,
                              const Place& at, const plugins::ControlStyle& style) {
    return plugins::MakeSwitchButton(parent, name, caption, Anchor::BottomRight,
                                     FromLowerRight(at.centre, at.diameter), at.diameter, style);
}

const vec4 kDialogue{0.05f, 0.06f, 0.08f, 0.94f};
const vec4 kButtonColour{0.95f, 0.72f, 0.18f, 1.0f};
const vec4 kButtonText{0.08f, 0.08f, 0.1f, 1.0f};
const vec4 kRefillColour{0.35f, 0.85f, 0.45f, 1.0f};

// A short message in the message area under the top bar.
engine::GameObject* Dialogue(engine::GameObject* hud, const std::string& name, const std::string& text) {
    engine::Engine& e = hud->engine();
    engine::GameObject* d =
        engine::widgets::Panel(e, name, hud, Anchor::Top, {0.0f, -290.0f}, {760.0f, 170.0f}, kDialogue)->gameObject();
    // It tells; the thumbs' presses go through it.
    d->GetComponent<engine::Image>()->raycastTarget = false;
    engine::widgets::Label(e, name + "Text", d, text, 44, Anchor::Stretch, {}, {});
    d->SetActive(false);
    return d;
}

void BuildRobotControls(engine::GameObject* hud, GamePlayControls& out) {
    engine::GameObject* robot = Group(hud, "RoboControls");
    out.robotControls = robot;
    out.stick = plugins::MakeJoystick(robot, "MoveStick", Anchor::BottomLeft,
                                      FromLowerLeft(kStick.centre, kStick.diameter), kStick.diameter);
    out.jump = Round(robot, "JumpBtn", "Jump", "JUMP", kPrimary, Style(kGrey));
    out.fire = Round(robot, "FireBtn", "FireBullets", "FIRE", kPrimary, Style(kRed));
    out.stomp1 = Round(robot, "Stomp1Btn", "", "STOMP 1", kSecond, Style(kOrange, 32));
    out.missile = Round(robot, "MissileBtn", "", "MISSILE", kSecond, Style(kRed, 30));
    out.stomp2 = Round(robot, "Stomp2Btn", "", "STOMP 2", kThird, Style(kOrange, 30));
    out.aimMode = Switch(robot, "FireModeBtn", "GUN", kMode, Style(kGrey));
    out.transform = RoundPush(robot, "TransformBtn", "FOLD", kFold, Style(kBlue, 36));
    // The camera switch is no thumb action: on the left, under the map, clear of the stick.
    out.aim = plugins::MakeSwitchButton(robot, "AimCamBtn", "CAM", Anchor::TopLeft, {95.0f, -430.0f}, 150.0f,
                                        Style(kGrey, 40));
    // Ground mode first: the gun's buttons come with aim mode.
    out.fire->gameObject()->SetActive(false);
    out.missile->gameObject()->SetActive(false);
}

void BuildCarControls(engine::GameObject* hud, GamePlayControls& out) {
    engine::GameObject* car = Group(hud, "CarControls");
    out.carControls = car;
    // Hidden until the robot folds into the car.
    auto* group = car->GetComponent<engine::CanvasGroup>();
    group->set_alpha(0.0f);
    group->interactable = false;
    group->blocksRaycasts = false;
    out.steer = plugins::MakeJoystick(car, "SteerStick", Anchor::BottomLeft,
                                      FromLowerLeft(kStick.centre, kStick.diameter), kStick.diameter);
    out.steer->verticalAxis.clear();  // the pedals are the buttons (and W/S)
    out.accelerate = Round(car, "AccelBtn", "Accelerate", "GO", kPrimary, Style(kGreen, 48));
    out.brake = Round(car, "BrakeBtn", "Brake", "BRAKE", kSecond, Style(kRed, 34));
    out.carFire = Round(car, "CarFireBtn", "", "FIRE", kThird, Style(kOrange, 36));
    out.robotButton = RoundPush(car, "RobotBtn", "ROBOT", kFold, Style(kBlue, 30));
}

// The refill beside the coin balance, and the two answers it may get. The price is on the button:
// one tap spends it.
void BuildRefill(engine::GameObject* hud, GamePlayControls& out) {
    engine::Engine& e = hud->engine();
    out.refill = engine::widgets::MakeButton(e, "RefillBtn", hud, "REPAIR 1000", Anchor::TopRight, {-470.0f, -180.0f},
                                             {250.0f, 90.0f}, kRefillColour, kButtonText);
    out.refill->gameObject()->GetComponentInChildren<engine::Text>()->fontSize = 34;
    out.notEnoughCash = Dialogue(hud, "NotEnoughCash", "Not enough coins: a repair costs 1000.");
    out.healthFull = Dialogue(hud, "HealthFull", "Your robot's health is already full.");
}

void BuildMap(engine::GameObject* hud, Kiv_GameController& controller, GamePlayControls& out) {
    engine::Engine& e = hud->engine();
    engine::GameObject* mapObj = engine::widgets::Widget(e, "Minimap", hud);
    // Below the level number, with room above for the north tick and beside for rim icons.
    mapObj->GetComponent<engine::RectTransform>()->Place(Anchor::TopLeft, {40.0f, -130.0f}, {260.0f, 260.0f});
    auto* view = mapObj->AddComponent<engine::MapView>();
    view->color = {0.05f, 0.08f, 0.1f, 0.7f};
    view->raycastTarget = false;
    auto* map = mapObj->AddComponent<plugins::Minimap>();
    map->view = view;
    map->targetTag = "Player";
    for (const Level_Data& level : controller.Levels)
        for (const Objectives_Info& objective : level.Objectives)
            if (engine::GameObject* fp = objective.FinishPoint.get())
                map->AddItem(fp, plugins::MinimapItemKind::FinishPoint);
    out.map = map;

    // The health bar beside the level number; each robot's health shows on it, and it carries the
    // health from one body to the other when the robot folds into the car.
    engine::Image* bar = engine::widgets::MakeBar(e, "PlayerSlider", hud, Anchor::TopLeft, {330.0f, -45.0f},
                                                  {440.0f, 44.0f}, {0.3f, 0.9f, 0.35f, 1.0f});
    out.healthBar = bar;
    engine::Text* caption = engine::widgets::Label(e, "PlayerSliderLabel", bar->transform()->parent()->gameObject(),
                                                   "HEALTH", 30, Anchor::Stretch, {}, {}, engine::TextAnchor::MiddleLeft);
    caption->rectTransform()->Stretch(14.0f, 0.0f, 0.0f, 0.0f);
    caption->fontStyle = engine::FontStyle::Bold;
    for (const engine::Ref<engine::GameObject>& body : controller.PlayerBody)
        if (engine::GameObject* b = body.get())
            if (auto* health = b->GetComponent<plugins::Health>()) health->healthBar = bar;
}

// Four ticks round a dot, centred on its object so the robot can put it on a screen point. It
// marks a place in the scene, not a control: it lives on a canvas of its own under the HUD, so
// the buttons stay on top wherever it goes.
engine::GameObject* BuildCrossHair(engine::Engine& e) {
    const glm::vec4 ink{1.0f, 1.0f, 1.0f, 0.9f};
    engine::GameObject* canvas = engine::widgets::MakeCanvas(e, "CrossHairCanvas", -1);
    engine::GameObject* mark = engine::widgets::Widget(e, "CrossHair", canvas);
    mark->GetComponent<engine::RectTransform>()->Place(Anchor::Center, {0.0f, 0.0f}, {72.0f, 72.0f});
    engine::widgets::Panel(e, "Dot", mark, Anchor::Center, {0.0f, 0.0f}, {8.0f, 8.0f}, ink)->raycastTarget = false;
    const glm::vec2 ticks[] = {{0.0f, 24.0f}, {0.0f, -24.0f}, {24.0f, 0.0f}, {-24.0f, 0.0f}};
    for (const glm::vec2& at : ticks) {
        const glm::vec2 size = at.x == 0.0f ? glm::vec2(6.0f, 20.0f) : glm::vec2(20.0f, 6.0f);
        engine::widgets::Panel(e, "Tick", mark, Anchor::Center, at, size, ink)->raycastTarget = false;
    }
    mark->SetActive(false);
    return mark;
}

// The robot's show-and-hide targets and the switches' operations.
void WireRobots(engine::Engine& e, Kiv_GameController& controller, GamePlayControls& out) {
    for (const engine::Ref<engine::GameObject>& body : controller.PlayerBody)
        if (auto* combat = body.get() ? body->GetComponent<PlayerController>() : nullptr) {
            out.aimMode->onTurnedOn.AddBinding(combat, "GroundShootingMode");
            out.aimMode->onTurnedOff.AddBinding(combat, "GroundShootingMode");
            combat->fireButton = out.fire->gameObject();
            combat->jumpBtn = out.jump->gameObject();
            combat->stompButton = out.stomp1->gameObject();
            combat->stompButton2 = out.stomp2->gameObject();
            combat->missileButton = out.missile->gameObject();
            combat->TransformBtn = out.transform->gameObject();
            combat->touchPannal = out.touchPanel->gameObject();
            combat->crossHair = out.crossHair;
            combat->fireModeBtn = out.aimMode->GetComponent<engine::Image>();
            out.stomp1->onPressed.AddBinding(combat, "StompHit");
            out.stomp2->onPressed.AddBinding(combat, "StompHit2");
            out.missile->onPressed.AddBinding(combat, "FireMissile");
        }

    // The camera switch chooses between the follow camera and the free camera of the robot's rig.
    if (auto* cameras = e.FindObjectOfType<AimCameraState>()) {
        cameras->AimButton = out.aim.get();
        out.aim->onTurnedOn.AddBinding(cameras, "MyCameraState");
        out.aim->onTurnedOff.AddBinding(cameras, "Kuta");
    }
}

}  // namespace

GamePlayControls BuildGamePlayControls(engine::GameObject* hud, Kiv_GameController& controller) {
    GamePlayControls out;
    engine::Engine& e = hud->engine();

    // The look area lies under every other widget of the scene, on a canvas of its own drawn
    // first: the right side of the screen below the top bar, where the right thumb rests between
    // presses. A message or button anywhere above it takes its presses first.
    engine::GameObject* touchCanvas = engine::widgets::MakeCanvas(e, "TouchCanvas", -1);
    out.touchPanel = plugins::MakeDragArea(touchCanvas, "TouchPannal", 900.0f, 0.0f, 0.0f, 300.0f);

    // The crosshair the robot moves to what its aim ray meets; shown in aim mode only.
    out.crossHair = BuildCrossHair(e);
    BuildRobotControls(hud, out);
    BuildCarControls(hud, out);
    BuildRefill(hud, out);
    BuildMap(hud, controller, out);
    WireRobots(e, controller, out);

    auto* keys = hud->AddComponent<HudKeys>();
    keys->Bind("Stomp1", out.stomp1.get());
    keys->Bind("Stomp2", out.stomp2.get());
    keys->Bind("Missile", out.missile.get());
    keys->Bind("AimMode", out.aimMode.get());
    keys->Bind("AimCam", out.aim.get());
    keys->Bind("Transform", out.transform.get());
    keys->Bind("Transform", out.robotButton.get());
    keys->Bind("CarFire", out.carFire.get());
    keys->Bind("Refill", out.refill.get());
    keys->mouseFire = out.fire;
    keys->lookArea = out.touchPanel->gameObject();
    return out;
}

}  // namespace game
