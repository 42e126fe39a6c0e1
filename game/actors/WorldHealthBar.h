#pragma once
// An enemy's health bar that hangs over it in the world: a small bar on the scene's "EnemyBars"
// canvas (drawn under the HUD) that follows the point `offset` above its owner as the main
// camera sees it, shrinking with distance. It hides while the owner is behind the camera or
// farther than `farthest`, while a hill or a building stands between the camera and it, while
// the owner is inactive, and for good once its fill has been hidden (the target was destroyed);
// it goes with its owner. The canvas places every bar of the scene in one pass after everything
// has moved, looking up the camera once a frame. Whether scenery hides a bar is asked again
// every `kSightSeconds`, a few bars a frame (a bar is asked at once when it comes on screen).
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Engine;
class Image;
}  // namespace engine

namespace game {

class WorldHealthBar : public engine::Behaviour {
    ENGINE_TYPE(WorldHealthBar)
public:
    engine::Ref<engine::GameObject> frame;  // the bar's background on the canvas
    engine::Ref<engine::Image> fill;        // its fill, the target's HealthBar
    glm::vec3 offset{0.0f, 2.5f, 0.0f};
    float farthest = 80.0f;
    float width = 120.0f;  // canvas units, at 10 m
    static constexpr double kSightSeconds = 0.2;
    static constexpr int kSightChecksPerFrame = 8;

    // Makes the bar for `owner` and returns its fill.
    static engine::Image* Attach(engine::Engine& e, engine::GameObject* owner, glm::vec3 offset, glm::vec4 colour);
    bool shown() const;
    bool hiddenByScenery() const { return hiddenByScenery_; }
    // Puts the bar where `cam` sees its owner (canvas units are `scale` pixels). When its sight
    // line is due to be asked again it is, while `sightChecks` (this frame's allowance) lasts.
    void Place(engine::Camera* cam, float scale, int& sightChecks);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Show(bool on);
    // Whether solid scenery (ground, hills, buildings; not bodies, players or enemies) stands
    // between the camera at `eye` and the bar's point `at`.
    bool SceneryBetween(const glm::vec3& eye, const glm::vec3& at);

    bool hiddenByScenery_ = false;
    double sightDue_ = -1.0;  // below zero: never asked
};

}  // namespace game
