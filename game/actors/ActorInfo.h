#pragma once
// What the fight report says about one enemy or target: its kind and the name the level gave it
// (the object itself may carry another name: an enemy robot's object is always "Robot", which is
// what the player's stomp looks for). ActorsState lists every actor of the scene in the order they
// were built, with its position, hit points and state; an actor that has been removed after its
// destruction stays in the list as it was last seen, "dead".
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
}

namespace game {

enum class ActorKind { Robot, Car, FlyingCar, Target };
// "robot", "car", "flyingCar", "target"
const char* ActorKindName(ActorKind kind);

class ActorInfo : public engine::Behaviour {
    ENGINE_TYPE(ActorInfo)
public:
    ActorKind kind = ActorKind::Target;
    std::string label;  // the level's name for it; the object's name when empty

    // "patrol", "attack", "rest" or "dead", from the behaviours on the object.
    std::string State();
    nlohmann::json Report();

protected:
    void Awake() override;
    void OnDestroy() override;
};

// The scene's actors, oldest first: {name, kind, position, hp, state} each.
nlohmann::json ActorsState(engine::Engine& e);

}  // namespace game
