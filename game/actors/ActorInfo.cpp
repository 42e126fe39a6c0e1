/*
 * Reports a scene's actors as JSON, including those already destroyed. An ActorInfo enters itself
 * in a shared roster on Awake and leaves its last report there on destruction; ActorsState then
 * refreshes the living and repeats the stored report of the rest. State sums up an actor in one
 * word, read from its health and its controller.
 */
#include "game/actors/ActorInfo.h"

#include <vector>

#include "engine/core/Engine.h"
#include "game/actors/CarMovementController.h"
#include "game/actors/CollisionController.h"
#include "game/actors/FlyingCarMovementController.h"
#include "game/actors/RobotMovementController.h"
#include "game/actors/UpDownMovement.h"

namespace game {

namespace {

// Keeps the scene's actors in build order, and the last report of those already removed.
class ActorRoster : public engine::Behaviour {
    ENGINE_TYPE(ActorRoster)
public:
    struct Entry {
        engine::Ref<ActorInfo> actor;
        nlohmann::json last;
    };
    std::vector<Entry> entries;

    // Creates the roster on first use. OnDestroy searches for it directly instead, so that tearing
    // down a scene does not create a new one.
    static ActorRoster& For(engine::Engine& e) {
        if (auto* r = e.FindObjectOfType<ActorRoster>()) return *r;
        return *e.CreateGameObject("ActorRoster")->AddComponent<ActorRoster>();
    }
};

}  // namespace

const char* ActorKindName(ActorKind kind) {
    switch (kind) {
        case ActorKind::Robot: return "robot";
        case ActorKind::Car: return "car";
        case ActorKind::FlyingCar: return "flyingCar";
        case ActorKind::Target: return "target";
    }
    // Reached only by a value outside the enumerators.
    return "target";
}

// The order decides: spent health beats all else, attack beats rest, and the first controller
// found settles the answer. An object with no CollisionController does not count as dead here,
// though Report gives its hp as 0.
std::string ActorInfo::State() {
    if (auto* hp = GetComponent<CollisionController>(); hp && hp->HP <= 0) return "dead";
    if (auto* robot = GetComponent<RobotMovementController>()) {
        if (robot->Dead) return "dead";
        if (robot->attacking()) return "attack";
        return robot->RoboStop || robot->wayPoints.empty() ? "rest" : "patrol";
    }
    if (auto* car = GetComponent<CarMovementController>()) {
        if (car->attacking()) return "attack";
        return car->CarStop || car->wayPoints.empty() ? "rest" : "patrol";
    }
    if (auto* flyer = GetComponent<FlyingCarMovementController>()) {
        if (flyer->attacking()) return "attack";
        auto* mover = GetComponent<UpDownMovement>();
        return mover && mover->enabled() ? "patrol" : "rest";
    }
    return "rest";
}

nlohmann::json ActorInfo::Report() {
    const glm::vec3 p = transform()->position();
    auto* hp = GetComponent<CollisionController>();
    return {
        {"name", label.empty() ? gameObject()->name : label},
        {"kind", ActorKindName(kind)},
        {"position", {p.x, p.y, p.z}},
        {"hp", hp ? hp->HP : 0},
        {"state", State()},
    };
}

void ActorInfo::Awake() {
    ActorRoster& roster = ActorRoster::For(engine());
    for (const auto& entry : roster.entries)
        if (entry.actor.get() == this) return;
    roster.entries.push_back({this, Report()});
}

void ActorInfo::OnDestroy() {
    auto* roster = engine().FindObjectOfType<ActorRoster>();
    if (!roster) return;
    for (auto& entry : roster->entries)
        if (entry.actor.get() == this) entry.last = Report();
}

// Entries are not removed, so order and count hold: with the second of three actors destroyed,
// three reports come back, the second as it stood at its end.
nlohmann::json ActorsState(engine::Engine& e) {
    nlohmann::json out = nlohmann::json::array();
    auto* roster = e.FindObjectOfType<ActorRoster>();
    if (!roster) return out;
    for (auto& entry : roster->entries) {
        if (ActorInfo* actor = entry.actor.get()) entry.last = actor->Report();
        out.push_back(entry.last);
    }
    return out;
}

}  // namespace game
