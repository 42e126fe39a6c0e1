#pragma once
// The player's fold between robot and car, the health refill and the car's guns.
//
// The form is the robot when the level starts. RebotToCar hides the chosen robot (k =
// GameManager.CurrentPlayer, 1 to 3; any other k does nothing) and plays its transformation model
// where it stood for two seconds of game time; then the shared car body stands on the robot's
// "CarSpot" (its feet, when its model has none) with the robot's heading and robot k's car model,
// takes the health the bar shows (fill x 100), the car's camera, the minimap, the car controls
// and the car's weapon. CarToRobot is the way back: the
// robot stands up where the car stood, facing where the car faced. GameManager.Jet is true from
// the start of a fold to the car until the start of the fold back.
//
// Only one fold runs at a time, each from the form the player is in: while it runs neither fold
// button shows and neither control group takes input, and a second request (a script, a key) is
// ignored. A dead body does not fold, so a lost level stays lost once.
//
// Recover sells 100 health for 1000 coins: with the coins and health below the maximum it takes
// them, saves, and fills the body in use up; otherwise it shows HealthFull (health exactly 100) or
// NotEnoughCash for 2 seconds of game time. A dead body is not refilled (its level is lost).
//
// Fire launches the car's weapon when the car is in use; holding `carFireButton` or `fireButton`
// (the robot's fire button, the mouse) in car form keeps firing it at its launchers' own rate.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace plugins {
class Health;
class HoldButton;
class Minimap;
}  // namespace plugins

namespace vehicle {
class ChaseCamera;
}

namespace weapons {
class Weapon;
}

namespace game {

class TransformationSpider : public engine::Behaviour {
    ENGINE_TYPE(TransformationSpider)
    ENGINE_OPERATIONS(TransformationSpider, RebotToCar, CarToRobot, Recover, Fire, TransTest, TransTest2,
                      UpdateCoins)
public:
    static constexpr double kFoldSeconds = 2.0;
    static constexpr double kDialogueSeconds = 2.0;
    static constexpr int kRefillPrice = 1000;
    static constexpr int kRefillHealth = 100;

    engine::Ref<engine::GameObject> CarButton;
    engine::Ref<engine::GameObject> RebotButton;
    engine::Ref<engine::CanvasGroup> RoboControls;
    engine::Ref<engine::CanvasGroup> CarControls;
    engine::Ref<engine::GameObject> RoboCamera;
    engine::Ref<engine::GameObject> CarCamera;
    engine::Ref<plugins::Minimap> Map;
    engine::Ref<vehicle::ChaseCamera> Targets;
    engine::Ref<engine::GameObject> CarsPlayer;
    std::vector<engine::Ref<engine::GameObject>> RoboPlayer;
    std::vector<engine::Ref<engine::GameObject>> Animation;
    std::vector<engine::Ref<engine::Animator>> _Animator;
    static int playerindex;
    engine::Ref<weapons::Weapon> MyWeapon;
    engine::Ref<engine::GameObject> MyCurrentPlayer;
    engine::Ref<engine::Image> PlayerSlider;
    float healthAmount = 0.0f;
    engine::Ref<engine::Text> TotalCashAmount;
    engine::Ref<engine::GameObject> NotEnoughCash;
    engine::Ref<engine::GameObject> HealthFull;

    std::shared_ptr<engine::AudioClip> transformClip;  // played on the fold's sound source
    engine::Ref<engine::AudioSource> sound;
    std::string fireButton = "FireBullets";
    engine::Ref<plugins::HoldButton> carFireButton;  // held down, it keeps the car firing

    // A fold is under way (the two seconds between the buttons).
    bool transforming() const { return folding_; }
    bool inCar() const { return inCar_; }

    void Start() override;
    void Update() override;

    void RebotToCar();
    void CarToRobot();
    void Recover();
    void Fire();
    void TransTest();
    void TransTest2();
    void UpdateCoins();

private:
    int Chosen() const;  // k - 1 when k transforms, else -1
    bool MayFold(int i) const;
    engine::Routine FinishCar(int i);
    engine::Routine FinishRobot(int i);
    engine::Routine HideDialogues();
    plugins::Health* HealthOf(engine::GameObject* body) const;

    bool folding_ = false;
    bool inCar_ = false;
    engine::RoutineHandle dialogues_;
};

}  // namespace game
