#pragma once
// Hit points of a destructible target (an enemy robot, an enemy car, any other target). Takes
// "ApplyDamage" (a whole number); the bar shows HP / TotalHealth. When the hit points run out,
// once: a robot plays "Death" and loses its capsule collider, the bar hides, this behaviour and
// the navigation agent switch off, the minimap icon goes at once, the effect appears after
// TimeToEffect seconds, the object goes after TimeToDestroy seconds, and one objective is
// reported complete. Messages to a destroyed target are ignored.
//
// An enemy car or flying car is no robot (it keeps its collider and plays no "Death"), but its
// controller is switched off all the same: a wreck that kept driving and firing until it is
// removed would still be a fight.
//
// The robot's stomp sends its blast as a floating-point amount; the message layer rounds it half
// away from zero to the whole number this handler takes (12.5 deals 13), as for every handler.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class CollisionController : public engine::Behaviour {
    ENGINE_TYPE(CollisionController)
    ENGINE_OPERATIONS(CollisionController, ApplyDamage, Effectsss)
public:
    engine::Ref<engine::Image> HealthBar;
    // Makes the effect shown when the target is destroyed (a prefab); may be empty.
    std::function<engine::GameObject*(engine::Engine&)> Effect;
    int HP = 100;
    float TimeToDestroy = 3.0f;
    float TimeToEffect = 0.5f;
    float TotalHealth = 0.0f;
    bool IsRobot = true;
    // Called once, right after the destruction (the prefab's wreck: char, fall, topple).
    std::function<void(CollisionController&)> OnDestroyed;

    void ApplyDamage(int damage);
    // HP / TotalHealth as last shown; below 0 after an overkill (the bar itself stops at empty).
    float fill() const { return fill_; }
    void Effectsss();

protected:
    void Awake() override;

private:
    void Dead();
    float fill_ = 1.0f;
};

}  // namespace game
