#pragma once
// The on-screen controls and the minimap of the gameplay HUD, laid out for a phone held in
// landscape on the 1920x1080 canvas: the stick under the left thumb, the action buttons in an arc
// under the right thumb, the look drag area on the free right side behind them, the map in the
// top-left corner under the level number. Keyboard and mouse keep working beside them.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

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
    engine::Ref<engine::GameObject> robotControls;  // group of the robot's controls
    engine::Ref<plugins::Joystick> stick;
    engine::Ref<plugins::DragArea> touchPanel;
    engine::Ref<plugins::HoldButton> jump;
    engine::Ref<plugins::HoldButton> fire;
    engine::Ref<plugins::SwitchButton> aim;
    engine::Ref<plugins::Minimap> map;
    engine::Ref<engine::Image> healthBar;  // "PlayerSlider"
};

// Builds them into `hud` (stretched over the canvas). Every finish point of the controller's
// levels gets an icon on the map.
GamePlayControls BuildGamePlayControls(engine::GameObject* hud, Kiv_GameController& controller);

}  // namespace game
