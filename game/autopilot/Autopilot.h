#pragma once
// The built-in player (--autopilot, and the main menu's demo). It plays through the controls a
// person has: taps on the on-screen buttons with a finger of its own, at the place the button is
// drawn; the stick's virtual axes "Horizontal" and "Vertical"; the look axes "Mouse X" and
// "Mouse Y"; the virtual buttons "FireBullets" and "Jump". It never moves a body nor completes an
// objective itself. All of its input is queued for the next frame, as a device's is, so a
// recording of an autopilot run plays back exactly.
//
// In the menus it taps its way into the highest unlocked level. In a level it skips the briefing,
// confirms each tutorial message after a moment to read it, plans a path over the navigation mesh
// to the active finish point (or, while the objective has none, to the nearest target still
// standing) and steers the stick along it relative to the camera. It fights what is in reach:
// the target it walks for and every enemy whose attack range it is in; it switches to the gun,
// turns the camera onto the target and taps fire while the crosshair is on it; with no clear shot
// it walks to a spot from which the line to the target is open. For a long way with nobody to
// fight it folds into the car (the CAR button) and drives: stick sideways to steer towards the
// next corner of the path (taken wide, the car being wider than a robot), stick forward as the
// throttle; it unfolds (ROBOT) to fight. Before it folds and while it drives it looks along the
// way for gaps narrower than the car: it drives round one by another way, or walks where there
// is none.
//
// A StuckWatch tells it when it is not moving or not getting nearer. Each time in a row it tries
// something stronger, whatever the level: on foot it jumps and plans again, then backs off, then
// marks the spot as blocked and goes round by another way (a detour point from which the mesh's
// path no longer leads through the spot), then RESET as the last resort; in the car it backs out
// steering the other way, then backs out and drives round, then unfolds and walks. Each time it
// logs where it was stuck, for what (what is ahead of it, off the mesh, no way there, going round)
// and what it does about it.
//
// With little health and enough coins it refills (not in the demo, which spends none). Each
// decision is logged as "autopilot: ...". Its `hand` may waver (--autopilot-seed), so that a
// level can be played along other courses.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMesh.h"
#include "game/autopilot/Hand.h"
#include "game/autopilot/StuckWatch.h"

namespace engine {
class GameObject;
}

namespace game {

class CollisionController;
class Kiv_GameController;
class PlayerController;

class Autopilot : public engine::Behaviour {
    ENGINE_TYPE(Autopilot)
public:
    // The finger its taps use; a person's fingers get the lowest free ids, so they never meet it.
    static constexpr int kFinger = 29;

    bool quitWhenDecided = false;  // end the run a moment after the level's outcome is shown
    bool demo = false;             // spends no coins
    Hand hand;                     // steady unless seeded

    // Lets go of every control it holds (stick, look, buttons, finger).
    void ReleaseControls();

    void Update() override;

protected:
    void OnDisable() override { ReleaseControls(); }

private:
    struct Goal {
        std::string label;        // for the log
        glm::vec3 position{0.0f};
        engine::Ref<engine::GameObject> object;
        bool target = false;      // a destructible to shoot, not a place to reach
    };

    void Say(const std::string& text);
    bool Busy() const;
    bool Tap(const std::string& name, bool log = true);
    bool Shown(const std::string& name) const;
    void SetAxis(const char* axis, float value);
    void PressButton(const std::string& button);

    void Menus(const std::string& scene);
    void Level();
    void Outcome(Kiv_GameController& c);
    void Play(Kiv_GameController& c, engine::GameObject& player);
    std::optional<Goal> FindGoal(Kiv_GameController& c, const glm::vec3& from);
    CollisionController* FindThreat(const glm::vec3& from) const;
    void Plan(const glm::vec3& from, const Goal& goal);
    float Remaining(const glm::vec3& from) const;
    void Travel(engine::GameObject& player, const Goal& goal);
    void Drive(engine::GameObject& car, const Goal& goal);
    void Engage(engine::GameObject& player, PlayerController* pc, CollisionController& target);
    void Steer(engine::GameObject& player, glm::vec3 direction, float speed);
    void NextCorner(const glm::vec3& pos, float reach);
    void Watch(engine::GameObject& player, const Goal& goal, bool car);
    void Recover(engine::GameObject& player, const Goal& goal, StuckWatch::Verdict verdict, bool car);
    std::string WhyStuck(const glm::vec3& pos, const glm::vec3& heading, bool car, StuckWatch::Verdict verdict) const;
    bool PassesBlocked(const engine::NavMeshPath& path, const glm::vec3& start, bool car) const;
    std::optional<glm::vec3> FindDetour(const glm::vec3& pos, const glm::vec3& to, bool car) const;
    std::optional<glm::vec3> FindShotSpot(const glm::vec3& pos, engine::GameObject& target) const;
    void WidenCorners(engine::NavMeshPath& path) const;
    // The first place along the planned way, from `pos` up to `reach` metres on, where solid
    // scenery either side leaves less room than the car's width; none if it fits all the way.
    std::optional<glm::vec3> CarMisfit(const glm::vec3& pos, float carWidth, float reach) const;
    // Looks along the way for a gap the car does not fit and, finding one, marks it for the car
    // and plans round it. False when there is no way round for the car.
    bool CarFitsOrGoesRound(const glm::vec3& pos, const Goal& goal, float carWidth);
    glm::vec3 Heading(const glm::vec3& pos) const;

    double now_ = 0;
    double nextAction_ = 0;  // taps wait for this (a person's pace)
    std::string scene_;
    bool tapDown_ = false;
    glm::vec2 tapAt_{0.0f};
    std::vector<std::string> release_;  // buttons to let go of next frame
    float axes_[4] = {0, 0, 0, 0};      // Horizontal, Vertical, Mouse X, Mouse Y as last sent

    // the level
    bool decidedSaid_ = false;
    double decidedAt_ = 0;
    double tutorialSeen_ = -1;
    std::string goalLabel_;
    engine::Ref<engine::GameObject> goalTarget_;  // the target last gone for
    engine::NavMeshPath path_;
    size_t corner_ = 0;
    double replanAt_ = 0;
    glm::vec3 plannedTo_{0.0f};
    engine::Ref<engine::GameObject> fighting_;
    double fightSince_ = 0;
    double nextShot_ = 0;
    StuckWatch watch_;
    struct Blocked {
        glm::vec3 at;
        float radius;
        bool carOnly;  // a gap the robot fits through
        double until;  // a held-up spot may clear (a foe walked off): forgotten after a while
    };
    std::vector<Blocked> blocked_;
    std::optional<glm::vec3> via_;  // a detour point on the way to the goal
    double viaUntil_ = 0;
    double moveUntil_ = 0;          // backing off or out: the stick held this way till then
    glm::vec3 moveDir_{0.0f};
    float moveSteer_ = 0;           // the car's steering while it backs out
    double playFrom_ = -1;          // the hand's late start
    double refillAt_ = 0;
    double foldAt_ = 0;       // no folding before this (just out of the car)
    bool carGivesUp_ = false;  // the car could not get through: unfold and walk
    bool wayChecked_ = false;  // the planned way has been looked along for the car
    int gapsMarked_ = 0;       // gaps the car does not fit found on this journey
    bool inCar_ = false;
    engine::Ref<engine::GameObject> flanking_;  // a target it has no clear shot at
    double flankUntil_ = 0;
    glm::vec3 flankTo_{0.0f};
    engine::Ref<engine::GameObject> flankTarget_;
    int flankTries_ = 0;
};

}  // namespace game
