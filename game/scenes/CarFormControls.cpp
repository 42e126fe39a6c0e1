/*
 * Connects the HUD widgets of a GamePlayControls record to the scene's TransformationSpider,
 * binding presses to its operations and handing it the widgets. Without a spider nothing is bound.
 * Missing buttons and groups are skipped one by one, while the map, health bar, coin text and
 * dialogues are assigned without a check.
 */
#include "game/scenes/CarFormControls.h"

#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "game/actors/TransformationSpider.h"
#include "plugins/character/Health.h"
#include "plugins/controls/HoldButton.h"

namespace game {

void BindCarFormControls(engine::Engine& e, const GamePlayControls& controls) {
    auto* spider = e.FindObjectOfType<TransformationSpider>();
    if (!spider) return;
    if (engine::Button* fold = controls.transform.get()) {
        // Operations are bound by their name as text, so this spelling has to match the spider's,
        // here and in the bindings below.
        fold->onClick.AddBinding(spider, "RebotToCar");
        spider->CarButton = fold->gameObject();
    }
    if (engine::Button* unfold = controls.robotButton.get()) {
        unfold->onClick.AddBinding(spider, "CarToRobot");
        spider->RebotButton = unfold->gameObject();
    }
    if (plugins::HoldButton* fire = controls.carFire.get()) {
        fire->onPressed.AddBinding(spider, "Fire");
        spider->carFireButton = fire;
    }
    if (engine::Button* refill = controls.refill.get()) refill->onClick.AddBinding(spider, "Recover");
    if (engine::GameObject* robot = controls.robotControls.get())
        spider->RoboControls = robot->GetComponent<engine::CanvasGroup>();
    if (engine::GameObject* car = controls.carControls.get())
        spider->CarControls = car->GetComponent<engine::CanvasGroup>();
    spider->Map = controls.map;
    spider->PlayerSlider = controls.healthBar;
    spider->TotalCashAmount = controls.coins;
    spider->NotEnoughCash = controls.notEnoughCash;
    spider->HealthFull = controls.healthFull;
    // CarsPlayer must already be set on the spider when this runs; otherwise the car's Health is
    // not given the bar here.
    if (engine::GameObject* body = spider->CarsPlayer.get())
        if (auto* health = body->GetComponent<plugins::Health>()) health->healthBar = controls.healthBar;
}

}  // namespace game
