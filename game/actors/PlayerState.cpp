/*
 * Collects the report from the scene as it stands at the call and changes nothing. The body is
 * chosen first, then each component found on it adds its own keys, so a reader must expect keys to
 * be absent.
 */
#include "game/actors/PlayerState.h"

#include "game/actors/ThirdPersonCharacterZupo.h"
#include "game/actors/ThirdPersonUserControlZupo.h"
#include "game/actors/TransformationSpider.h"
#include "game/session/GameManager.h"
#include "game/session/Kiv_GameController.h"
#include "game/session/SaveData.h"
#include "plugins/character/Health.h"
#include "plugins/vehicle/CarController.h"

namespace game {

nlohmann::json PlayerState(engine::Engine& e) {
    nlohmann::json out = nlohmann::json::object();
    if (e.scenes().activeSceneName() != "GamePlay") return out;
    if (SaveData::Instance) out["coins"] = SaveData::Instance->Coins;
    auto* controller = e.FindObjectOfType<Kiv_GameController>();
    // The controller's robot is the default; a fold component overrides it only when it holds a
    // current body.
    engine::GameObject* body = controller ? controller->MyPlayerIs.get() : nullptr;
    // In car form (and while folding) the body in use is the fold's: the car, or the hidden robot.
    if (auto* fold = e.FindObjectOfType<TransformationSpider>())
        if (engine::GameObject* current = fold->MyCurrentPlayer.get()) body = current;
    if (!body) return out;

    const glm::vec3 p = body->transform()->position();
    // The form comes from the game manager's flag, not from the body chosen above.
    nlohmann::json player = {
        {"form", GameManager::Instance().Jet ? "car" : "robot"},
        {"name", body->name},
        {"position", {p.x, p.y, p.z}},
        {"yaw", body->transform()->eulerAngles().y},
    };
    if (auto* health = body->GetComponent<plugins::Health>()) {
        player["health"] = health->currentHealth();
        player["dead"] = health->dead();
    }
    // The mode is read from the input component: it takes horizontal input in ground mode and not
    // in aim mode.
    if (auto* input = body->GetComponent<ThirdPersonUserControlZupo>())
        player["mode"] = input->takeHorizontalInput ? "ground" : "aim";
    if (auto* motor = body->GetComponent<ThirdPersonCharacterZupo>()) {
        player["grounded"] = motor->isGrounded();
        player["crouching"] = motor->isCrouching();
    }
    // Depends on the component and not on the form flag.
    if (auto* car = body->GetComponent<vehicle::CarController>()) player["speed"] = car->speed();
    out["player"] = std::move(player);
    return out;
}

}  // namespace game
