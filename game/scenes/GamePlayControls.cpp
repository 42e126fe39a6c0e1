#include "game/scenes/GamePlayControls.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/MapView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/actors/AimCameraState.h"
#include "game/actors/PlayerController.h"
#include "game/session/Kiv_GameController.h"
#include "plugins/controls/ControlWidgets.h"
#include "plugins/controls/DragArea.h"
#include "plugins/controls/HoldButton.h"
#include "plugins/controls/Joystick.h"
#include "plugins/controls/SwitchButton.h"
#include "plugins/minimap/Minimap.h"
#include "plugins/character/Health.h"
#include "engine/ui/Image.h"

namespace game {

namespace {

using engine::Anchor;

engine::GameObject* Group(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* g = engine::widgets::Widget(parent->engine(), name, parent);
    g->GetComponent<engine::RectTransform>()->Stretch();
    g->AddComponent<engine::CanvasGroup>();
    return g;
}

// Place() puts a widget's corner on the anchor: these turn a wanted centre into that offset.
glm::vec2 FromLowerLeft(glm::vec2 centre, float diameter) { return centre - glm::vec2(diameter * 0.5f); }
glm::vec2 FromLowerRight(glm::vec2 centre, float diameter) {
    return {-(centre.x - diameter * 0.5f), centre.y - diameter * 0.5f};
}

}  // namespace

GamePlayControls BuildGamePlayControls(engine::GameObject* hud, Kiv_GameController& controller) {
    GamePlayControls out;
    engine::Engine& e = hud->engine();

    // The look area lies under every other widget of the scene, on a canvas of its own drawn
    // first: the right side of the screen below the top bar, where the right thumb rests between
    // presses. A message or button anywhere above it takes its presses first.
    engine::GameObject* touchCanvas = engine::widgets::MakeCanvas(e, "TouchCanvas", -1);
    out.touchPanel = plugins::MakeDragArea(touchCanvas, "TouchPannal", 900.0f, 0.0f, 0.0f, 240.0f);

    // Centres measured from the screen's lower corners, in canvas units.
    engine::GameObject* robot = Group(hud, "RoboControls");
    out.robotControls = robot;
    out.stick = plugins::MakeJoystick(robot, "MoveStick", Anchor::BottomLeft, FromLowerLeft({260, 260}, 340), 340);
    out.jump = plugins::MakeHoldButton(robot, "JumpBtn", "Jump", "JUMP", Anchor::BottomRight,
                                       FromLowerRight({200, 200}, 200), 200);
    out.fire = plugins::MakeHoldButton(robot, "FireBtn", "FireBullets", "FIRE", Anchor::BottomRight,
                                       FromLowerRight({440, 130}, 170), 170);
    out.aim = plugins::MakeSwitchButton(robot, "AimBtn", "AIM", Anchor::BottomRight, FromLowerRight({190, 440}, 150), 150);

    // The shooting mode switch: aim mode on, aim mode off.
    plugins::SwitchButton* mode =
        plugins::MakeSwitchButton(robot, "FireModeBtn", "GUN", Anchor::BottomRight, FromLowerRight({440, 360}, 150), 150);
    for (const engine::Ref<engine::GameObject>& body : controller.PlayerBody)
        if (auto* combat = body.get() ? body->GetComponent<PlayerController>() : nullptr) {
            mode->onTurnedOn.AddBinding(combat, "GroundShootingMode");
            mode->onTurnedOff.AddBinding(combat, "GroundShootingMode");
            combat->fireButton = out.fire->gameObject();
            combat->jumpBtn = out.jump->gameObject();
        }

    // The aim switch chooses between the follow camera and the free camera of the robot's rig.
    if (auto* cameras = e.FindObjectOfType<AimCameraState>()) {
        cameras->AimButton = out.aim.get();
        out.aim->onTurnedOn.AddBinding(cameras, "MyCameraState");
        out.aim->onTurnedOff.AddBinding(cameras, "Kuta");
    }

    engine::GameObject* mapObj = engine::widgets::Widget(e, "Minimap", hud);
    mapObj->GetComponent<engine::RectTransform>()->Place(Anchor::TopLeft, {40.0f, -170.0f}, {260.0f, 260.0f});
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

    // The health bar beside the map; each robot's health shows on it, and it carries the health
    // from one body to the other when the robot folds into the car.
    engine::Image* bar = engine::widgets::MakeBar(e, "PlayerSlider", hud, Anchor::TopLeft, {330.0f, -190.0f},
                                                  {400.0f, 36.0f}, {0.3f, 0.9f, 0.35f, 1.0f});
    out.healthBar = bar;
    for (const engine::Ref<engine::GameObject>& body : controller.PlayerBody)
        if (engine::GameObject* b = body.get())
            if (auto* health = b->GetComponent<plugins::Health>()) health->healthBar = bar;
    return out;
}

}  // namespace game
