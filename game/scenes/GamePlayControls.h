#pragma once
// The on-screen controls and the minimap of the gameplay HUD, laid out for a phone held in
// landscape on the 1920x1080 canvas (and anything wider): the stick under the left thumb, the
// action buttons in an arc under the right thumb, the look drag area on the free right side
// behind them, the map in the top-left corner under the level number and beside the health bar,
// the coin balance with the refill and store buttons top right. Keyboard and mouse work beside
// them (HudKeys).
//
// Two groups share the thumbs' places, one visible at a time: "RoboControls" (robot form) and
// "CarControls" (car form; alpha 0 and not interactable until the robot folds). Within the robot
// group aim mode swaps the ground buttons for the gun's: the primary place under the right thumb
// holds JumpBtn, FireBtn (aim) or AccelBtn (car); the one left of it Stomp1Btn, MissileBtn or
// BrakeBtn; above that Stomp2Btn or CarFireBtn; the fold place TransformBtn or RobotBtn.
//
// Object names (scripts `click` them, behaviours look them up) and what drives what:
//   MoveStick    Joystick -> axes "Horizontal" / "Vertical"
//   TouchPannal  DragArea -> axes "Mouse X" / "Mouse Y" (aim mode's look)
//   JumpBtn      HoldButton -> button "Jump"             (key Space)
//   FireBtn      HoldButton -> button "FireBullets"      (keys F, LeftControl; the left mouse)
//   FireModeBtn  SwitchButton, aim mode on/off            (key R, button "AimMode") events only
//   Stomp1Btn    HoldButton, stomp 1                      (key Q, button "Stomp1")  events only
//   Stomp2Btn    HoldButton, stomp 2                      (key E, button "Stomp2")  events only
//   MissileBtn   HoldButton, missile                      (key G, button "Missile") events only
//   TransformBtn Button, robot -> car                     (key T, button "Transform") events only
//   AimCamBtn    SwitchButton, free camera on/off         (key X, button "AimCam")  events only
//   CarControls: SteerStick Joystick -> axis "Horizontal"; AccelBtn -> button "Accelerate"
//                (also W/Up through "Vertical"); BrakeBtn -> button "Brake" (S/Down);
//                CarFireBtn HoldButton, car weapons (keys F, LeftControl, button "CarFire") events only
//   RobotBtn     Button, car -> robot                     (key T, button "Transform") events only
//   RefillBtn    Button, the health refill for 1000 coins (key H, button "Refill")    events only
//   NotEnoughCash, HealthFull   messages the refill shows for a moment (they take no presses)
//   CrossHair    the aim mode's crosshair (the robot moves it); Stomp1Btn/Stomp2Btn press the
//                robot's StompHit/StompHit2, MissileBtn its FireMissile
//   PlayerSlider health bar (its "Fill" image), TotalCoins the coin balance, Minimap the map
// "events only" widgets hold no virtual button themselves: their key's virtual button presses
// the widget (only while it is on screen and usable), so a key, a script's `button NAME down`, a
// script's `click NAME` and a finger all reach the same bindings. Keep these names stable: the
// autopilot and recorded scripts use them.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace plugins {
class DragArea;
class HoldButton;
class Joystick;
class Minimap;
class SwitchButton;
}  // namespace plugins

namespace game {

class Kiv_GameController;

struct GamePlayControls {
    engine::Ref<engine::GameObject> robotControls;  // "RoboControls", a CanvasGroup
    engine::Ref<plugins::Joystick> stick;
    engine::Ref<plugins::DragArea> touchPanel;
    engine::Ref<plugins::HoldButton> jump;
    engine::Ref<plugins::HoldButton> fire;
    engine::Ref<plugins::SwitchButton> aim;      // "AimCamBtn": follow or free camera
    engine::Ref<plugins::SwitchButton> aimMode;  // "FireModeBtn": ground or aim mode
    engine::Ref<plugins::HoldButton> stomp1, stomp2;
    engine::Ref<plugins::HoldButton> missile;      // shown by the robot in aim mode when granted
    engine::Ref<engine::Button> transform;         // "TransformBtn", robot -> car
    engine::Ref<engine::GameObject> crossHair;  // "CrossHair", placed by the robot in aim mode
    engine::Ref<plugins::Minimap> map;
    engine::Ref<engine::Image> healthBar;  // "PlayerSlider"'s fill

    engine::Ref<engine::GameObject> carControls;  // "CarControls", a CanvasGroup
    engine::Ref<plugins::Joystick> steer;         // "SteerStick"
    engine::Ref<plugins::HoldButton> accelerate, brake, carFire;
    engine::Ref<engine::Button> robotButton;  // "RobotBtn", car -> robot

    engine::Ref<engine::Button> refill;  // "RefillBtn"
    engine::Ref<engine::GameObject> notEnoughCash, healthFull;
    engine::Ref<engine::Text> coins;  // "TotalCoins": the balance beside the refill button
};

// Builds them into `hud` (stretched over the canvas). Every finish point of the controller's levels
// gets an icon on the map. `coins` is left for the caller: the balance belongs to the coin display.
GamePlayControls BuildGamePlayControls(engine::GameObject* hud, Kiv_GameController& controller);

}  // namespace game
