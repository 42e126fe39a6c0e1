#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "game/actors/ActorInfo.h"
#include "game/actors/CarMovementController.h"
#include "game/actors/CollisionController.h"
#include "game/actors/FlyingCarMovementController.h"
#include "game/actors/PlayerCarPrefabs.h"
#include "game/actors/PlayerController.h"
#include "game/actors/RobotMovementController.h"
#include "game/actors/ThirdPersonUserControlZupo.h"
#include "game/session/GameManager.h"
#include "game/session/GameTutorial.h"
#include "game/session/Kiv_GameController.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "plugins/character/Health.h"
#include "plugins/vehicle/CarController.h"

namespace game {

namespace {

constexpr double kTapPause = 0.6;        // between two taps, as a hand moves
constexpr double kReadPause = 1.5;       // a tutorial message is read before it is confirmed
constexpr double kReplanEvery = 2.0;
constexpr float kCornerReached = 1.2f;   // metres, on the ground plane
constexpr float kEngageTarget = 18.0f;   // a target it walks for is shot from this far
constexpr double kNoShotFor = 2.5;       // aimed this long without the crosshair on it: blocked
constexpr double kFlankFor = 4.0;        // then it walks aside at most this long
constexpr float kFlankStep = 6.0f;
constexpr float kEnemyReach = 45.0f;     // an enemy further off is not worth turning for
constexpr double kBackOffFor = 1.2;      // seconds walked back from where it is stuck
constexpr double kBackOutFor = 1.6;      // seconds the car reverses out of where it is stuck
constexpr float kBlockedOnFoot = 1.4;    // radius of a spot the robot could not pass, metres
constexpr float kBlockedCar = 2.6;       // and the car
constexpr double kBlockedFor = 90.0;     // a blocked spot is tried again after this
constexpr double kDetourFor = 40.0;      // a detour point not reached by then is given up
constexpr int kResetAt = 5;              // times stuck in a row on foot before RESET
constexpr float kRefillBelow = 35.0f;
constexpr int kRefillPrice = 1000;
constexpr double kOutcomeWait = 2.5;
constexpr float kFoldFor = 70.0f;        // a way at least this long is driven
constexpr float kUnfoldFor = 25.0f;      // an enemy this close is fought on foot
constexpr double kFoldRest = 10.0;       // on foot at least this long after leaving the car
constexpr double kFoldRetry = 20.0;
constexpr int kCarGivesUp = 3;           // times stuck in a row before the car is left for the legs
constexpr double kFoldRestStuck = 30.0;  // on foot this long after a car that could not get through
constexpr float kCarRoom = 0.4f;         // room the car wants beyond its width to pass between two things
constexpr float kCarLookAhead = 60.0f;   // metres of the way looked along while driving
constexpr float kLookStep = 1.0f;
constexpr int kGapsBeforeWalking = 3;    // gaps found on one journey before the car is left

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

float SignedPitch(float eulerX) { return eulerX > 180.0f ? eulerX - 360.0f : eulerX; }

// The middle of what can be hit of an object: its collider's bounds, else a metre over its feet.
glm::vec3 AimPoint(engine::GameObject& g) {
    if (auto* c = g.GetComponentInChildren<engine::Collider>())
        if (c->enabled()) {
            glm::vec3 lo, hi;
            c->GetBounds(lo, hi);
            return (lo + hi) * 0.5f;
        }
    return g.transform()->position() + glm::vec3(0.0f, 1.0f, 0.0f);
}

bool Alive(const CollisionController* c) { return c && c->isActiveAndEnabled() && c->HP > 0; }

// The target a collider belongs to (it may sit on a child of the target's object).
CollisionController* TargetOf(engine::Collider* hit) {
    for (engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<CollisionController>()) return c;
    return nullptr;
}

// How far the enemy behaviours on an object attack from; 0 for a plain target.
float AttackRangeOf(engine::GameObject& g) {
    if (auto* r = g.GetComponent<RobotMovementController>()) return r->AttackRange;
    if (auto* c = g.GetComponent<CarMovementController>()) return c->AttackRange;
    if (auto* f = g.GetComponent<FlyingCarMovementController>()) return f->AttackRange;
    return 0.0f;
}

// What the level calls an actor (an enemy robot's object is always named "Robot").
std::string NameOf(engine::GameObject& g) {
    if (auto* info = g.GetComponent<ActorInfo>(); info && !info->label.empty()) return info->label;
    return g.name;
}

std::string Metres(float m) { return std::to_string(static_cast<int>(std::lround(m))) + " m"; }

std::string Where(const glm::vec3& p) {
    return "(" + std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.z)) + ")";
}

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(Flat(a - b)); }

// The turn of a flat direction by `degrees` (positive to the right).
glm::vec3 Turned(const glm::vec3& d, float degrees) {
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    return {d.x * c + d.z * s, 0.0f, d.z * c - d.x * s};
}

// What a collider is part of, as a person reading the log would look for it: "Wall2" or
// "Ramp1/Slope".
std::string PartName(engine::Collider* c) {
    if (!c) return "something";
    engine::GameObject* g = c->gameObject();
    if (engine::Transform* parent = g->transform()->parent(); parent && parent->gameObject()->name != g->name)
        return NameOf(*parent->gameObject()) + "/" + g->name;
    return NameOf(*g);
}

// Everything but the player's own robot and car, and no triggers (finish points).
constexpr unsigned kWorldMask = engine::layers::DefaultRaycastLayers & ~(1u << engine::layers::Player);
// What stays where it is: not the player, not the enemies (they move on).
constexpr unsigned kSceneryMask = kWorldMask & ~(1u << engine::layers::Enemy);

// The car's width, from its collider box.
float CarWidth(engine::GameObject& car) {
    auto* box = car.GetComponent<engine::BoxCollider>();
    return box ? box->size().x * car.transform()->lossyScale().x : 2.0f;
}

}  // namespace

void Autopilot::Say(const std::string& text) { engine().log().Info("autopilot: " + text); }

bool Autopilot::Busy() const { return now_ < nextAction_ || tapDown_; }

void Autopilot::SetAxis(const char* axis, float value) {
    static const char* const names[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
    for (int i = 0; i < 4; ++i)
        if (std::string(names[i]) == axis) {
            if (axes_[i] == value) return;
            axes_[i] = value;
            engine().service<engine::Input>().QueueAxis(axis, value);
            return;
        }
}

void Autopilot::PressButton(const std::string& button) {
    if (std::find(release_.begin(), release_.end(), button) != release_.end()) return;
    engine().service<engine::Input>().QueueButton(button, true);
    release_.push_back(button);
}

void Autopilot::ReleaseControls() {
    auto& input = engine().service<engine::Input>();
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) SetAxis(axis, 0.0f);
    for (const std::string& b : release_) input.QueueButton(b, false);
    release_.clear();
    if (tapDown_) input.QueueTouch(kFinger, tapAt_, engine::TouchPhase::Ended);
    tapDown_ = false;
}

// The first active, interactable clickable widget of that name.
static engine::Selectable* FindClickable(engine::Engine& e, const std::string& name) {
    engine::Selectable* found = nullptr;
    e.ForEachObject(false, [&](engine::GameObject& g) {
        if (g.name != name) return true;
        for (engine::Selectable* s : g.GetComponents<engine::Selectable>())
            if (s->IsClickable() && s->IsInteractable() && s->isActiveAndEnabled()) {
                found = s;
                break;
            }
        return found == nullptr;
    });
    return found;
}

bool Autopilot::Shown(const std::string& name) const { return FindClickable(engine(), name) != nullptr; }

// A tap where the button is drawn: down now, up next frame. A button that something else covers
// is pressed directly, with a warning, so that a layout fault shows in the log but play goes on.
bool Autopilot::Tap(const std::string& name, bool log) {
    if (Busy()) return false;
    engine::Selectable* s = FindClickable(engine(), name);
    if (!s) return false;
    engine::RectTransform* rect = s->rectTransform();
    const glm::vec2 at = rect ? rect->screenRect().center() : glm::vec2(0.0f);
    engine::GameObject* hit = engine().service<engine::UISystem>().Raycast(at);
    bool reachable = false;
    for (engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == s->gameObject()) reachable = true;
    if (log) Say("pressing " + name);
    nextAction_ = now_ + hand.Pause(kTapPause);
    if (!reachable) {
        engine().log().Warning("autopilot: " + name + " is covered where it is drawn; pressing it directly");
        engine().service<engine::UISystem>().Click(name);
        return true;
    }
    engine().service<engine::Input>().QueueTouch(kFinger, at, engine::TouchPhase::Began);
    tapDown_ = true;
    tapAt_ = at;
    return true;
}

void Autopilot::Update() {
    now_ = engine().time().realtimeSinceStartup();
    auto& input = engine().service<engine::Input>();
    for (const std::string& b : release_) input.QueueButton(b, false);
    release_.clear();
    if (tapDown_) {
        input.QueueTouch(kFinger, tapAt_, engine::TouchPhase::Ended);
        tapDown_ = false;
    }
    const std::string& scene = engine().scenes().activeSceneName();
    if (scene != scene_) {
        scene_ = scene;
        ReleaseControls();
        nextAction_ = now_ + 1.0;  // a look at the new screen first
        decidedSaid_ = false;
        tutorialSeen_ = -1;
        goalLabel_.clear();
        path_ = {};
        fighting_ = nullptr;
        watch_ = StuckWatch{};
        blocked_.clear();
        via_.reset();
        moveUntil_ = 0;
        playFrom_ = -1;
        carGivesUp_ = false;
        Say("in " + scene);
    }
    if (scene == "GamePlay")
        Level();
    else
        Menus(scene);
}

void Autopilot::Menus(const std::string& scene) {
    if (Busy()) return;
    if (scene == "MainMenu") {
        Tap("AcceptBtn") || Tap("PlayBtn");
    } else if (scene == "LevelSelection") {
        const int unlocked = SaveData::Instance ? SaveData::Instance->Level : 1;
        for (int level = std::clamp(unlocked, 1, 15); level >= 1; --level)
            if (Tap(std::to_string(level))) return;
    } else if (scene == "PlayerSelection") {
        Tap("PlayBtn");
    }
}

void Autopilot::Level() {
    auto* c = engine().FindObjectOfType<Kiv_GameController>();
    if (!c) return;
    if (c->decided()) {
        ReleaseControls();
        Outcome(*c);
        return;
    }
    // The briefing first.
    if (engine::GameObject* panel = c->StartingPanel.get(); panel && panel->activeInHierarchy()) {
        ReleaseControls();
        if (Tap("OkayBtn", false) || Tap("SkipBtn", false)) Say("skipping the briefing");
        return;
    }
    // A tutorial message waits for its button: read it, then confirm.
    if (auto* tutorial = engine().FindObjectOfType<GameTutorial>(); tutorial && tutorial->waiting()) {
        ReleaseControls();
        if (tutorialSeen_ < 0) tutorialSeen_ = now_;
        if (now_ - tutorialSeen_ < kReadPause) return;
        for (size_t i = 1; i <= tutorial->Instruction.size(); ++i)
            if (Tap("TutorialOkBtn" + std::to_string(i), false)) {
                Say("read tutorial message " + std::to_string(i));
                tutorialSeen_ = -1;
                return;
            }
        return;
    }
    tutorialSeen_ = -1;
    engine::GameObject* player = engine().FindWithTag("Player");
    if (!player) {
        ReleaseControls();
        return;
    }
    Play(*c, *player);
}

void Autopilot::Outcome(Kiv_GameController& c) {
    const GameManager& gm = GameManager::Instance();
    const bool lost = gm.GameStatus && *gm.GameStatus == "Loose";
    if (!decidedSaid_) {
        decidedSaid_ = true;
        decidedAt_ = now_;
        char buf[128];
        std::snprintf(buf, sizeof buf, "level %d %s after %.1f s of play", c.currentLevel, lost ? "lost" : "won",
                      engine().time().time());
        Say(buf);
    }
    if (now_ - decidedAt_ < kOutcomeWait) return;
    if (quitWhenDecided) {
        if (!engine().application().quitRequested()) Say("done");
        engine().application().Quit();
        return;
    }
    if (lost)
        Tap("FailedRetryBtn");
    else
        Tap("NextBtn") || Tap("FinalMenuBtn");
}

std::optional<Autopilot::Goal> Autopilot::FindGoal(Kiv_GameController& c, const glm::vec3& from) {
    const int level = c.currentLevel;
    if (level >= 1 && level <= static_cast<int>(c.Levels.size())) {
        const auto& objectives = c.Levels[static_cast<size_t>(level - 1)].Objectives;
        const int active = c.FinishCount - 1;
        if (active >= 0 && active < static_cast<int>(objectives.size()))
            if (engine::GameObject* fp = objectives[static_cast<size_t>(active)].FinishPoint.get())
                if (auto* box = fp->GetComponent<engine::BoxCollider>(); box && box->enabled() && fp->activeInHierarchy())
                    return Goal{"finish point " + std::to_string(active + 1), fp->transform()->position(), fp, false};
    }
    // No place to reach: the nearest target still standing.
    CollisionController* best = nullptr;
    float bestDistance = INFINITY;
    engine().ForEachObject(false, [&](engine::GameObject& g) {
        if (auto* t = g.GetComponent<CollisionController>(); Alive(t)) {
            const float d = glm::length(g.transform()->position() - from);
            if (d < bestDistance) {
                bestDistance = d;
                best = t;
            }
        }
        return true;
    });
    if (!best) return std::nullopt;
    // The target it went for stays the goal unless another is clearly nearer: two moving foes
    // about as far would otherwise swap places as the goal at every step.
    if (engine::GameObject* kept = goalTarget_.get(); kept && kept != best->gameObject())
        if (auto* t = kept->GetComponent<CollisionController>(); Alive(t))
            if (glm::length(kept->transform()->position() - from) < bestDistance * 1.25f + 5.0f) best = t;
    engine::GameObject* g = best->gameObject();
    goalTarget_ = g;
    return Goal{"target " + NameOf(*g), g->transform()->position(), g, true};
}

CollisionController* Autopilot::FindThreat(const glm::vec3& from) const {
    CollisionController* best = nullptr;
    float bestDistance = INFINITY;
    engine().ForEachObject(false, [&](engine::GameObject& g) {
        auto* t = g.GetComponent<CollisionController>();
        if (!Alive(t)) return true;
        const float range = AttackRangeOf(g);
        const float d = glm::length(g.transform()->position() - from);
        if (range > 0.0f && d <= range && d <= kEnemyReach && d < bestDistance) {
            bestDistance = d;
            best = t;
        }
        return true;
    });
    return best;
}

void Autopilot::Play(Kiv_GameController& c, engine::GameObject& player) {
    const glm::vec3 pos = player.transform()->position();
    auto* pc = player.GetComponent<PlayerController>();

    if (auto* health = player.GetComponent<plugins::Health>())
        if (!demo && health->currentHealth() < kRefillBelow && now_ >= refillAt_ && SaveData::Instance &&
            SaveData::Instance->Coins >= kRefillPrice && Shown("RefillBtn")) {
            refillAt_ = now_ + 5.0;
            Say("refilling health (" + std::to_string(static_cast<int>(health->currentHealth())) + " left)");
            Tap("RefillBtn", false);
            return;
        }

    // A wavering hand starts a little late.
    if (playFrom_ < 0) playFrom_ = now_ + hand.startDelay();
    if (now_ < playFrom_) return;

    std::optional<Goal> goal = FindGoal(c, pos);
    CollisionController* threat = FindThreat(pos);
    const bool inCar = player.GetComponent<vehicle::CarController>() != nullptr;
    if (inCar != inCar_) {
        // A new journey in the new form, from here.
        inCar_ = inCar;
        watch_ = StuckWatch{};
        moveUntil_ = 0;
        carGivesUp_ = false;
        gapsMarked_ = 0;
        replanAt_ = now_;
    }
    if (inCar) {
        const bool close = threat && glm::length(threat->gameObject()->transform()->position() - pos) <= kUnfoldFor;
        const bool targetNear = goal && goal->target && glm::length(goal->position - pos) <= kEngageTarget;
        // A car that keeps getting stuck (a ramp's side, a gap narrower than it) walks on instead.
        const bool givesUp = carGivesUp_;
        if (close || targetNear || !goal || givesUp) {
            SetAxis("Horizontal", 0.0f);
            SetAxis("Vertical", 0.0f);
            if (!Busy() && Shown("RobotBtn")) {
                Say(close || targetNear ? "unfolding to fight" : givesUp ? "the car cannot get through; unfolding" : "unfolding");
                Tap("RobotBtn", false);
                foldAt_ = now_ + (givesUp ? kFoldRestStuck : kFoldRest);
            }
            return;
        }
        Drive(player, *goal);
        return;
    }
    // No clear shot from here: walk towards it for a while before aiming again.
    if (engine::GameObject* f = flanking_.get();
        f && now_ < flankUntil_ && Alive(f->GetComponent<CollisionController>()) &&
        glm::length(Flat(flankTo_ - pos)) > kCornerReached)
        goal = Goal{"a clear shot at " + NameOf(*f), flankTo_, f, false};
    else
        flanking_ = nullptr;
    CollisionController* target = flanking_.get() ? nullptr : threat;
    if (!target && !flanking_.get() && goal && goal->target) {
        auto* t = goal->object.get() ? goal->object->GetComponent<CollisionController>() : nullptr;
        if (Alive(t) && glm::length(goal->position - pos) <= kEngageTarget) target = t;
    }
    if (target && pc) {
        Engage(player, pc, *target);
        return;
    }
    if (fighting_.get() || (pc && pc->shootingMode)) {
        fighting_ = nullptr;
        SetAxis("Mouse X", 0.0f);
        SetAxis("Mouse Y", 0.0f);
        // Back to walking: the gun limits the stick to forward and back.
        if (pc && pc->shootingMode) {
            if (!Busy()) Tap("FireModeBtn", false);
            return;
        }
    }
    if (!goal) {
        SetAxis("Horizontal", 0.0f);
        SetAxis("Vertical", 0.0f);
        if (goalLabel_ != "waiting") {
            goalLabel_ = "waiting";
            Say("nothing left to reach or shoot; waiting for the level to end");
        }
        return;
    }
    Travel(player, *goal);
}

void Autopilot::Plan(const glm::vec3& pos, const Goal& goal) {
    auto& nav = engine().service<engine::Navigation>();
    const bool newGoal = goal.label != goalLabel_;
    if (newGoal) via_.reset();
    if (via_ && (FlatDistance(*via_, pos) < (inCar_ ? 4.0f : kCornerReached) || now_ >= viaUntil_)) {
        if (now_ >= viaUntil_) Say("the detour by " + Where(*via_) + " took too long; planning from here");
        via_.reset();
        replanAt_ = now_;
    }
    if (!newGoal && now_ < replanAt_ && glm::length(goal.position - plannedTo_) <= 1.0f && corner_ < path_.corners.size())
        return;
    glm::vec3 to = goal.position;
    engine::NavMeshHit onMesh;
    if (nav.SamplePosition(to, onMesh, 12.0f)) to = onMesh.position;
    engine::NavMeshPath path;
    bool found = nav.CalculatePath(pos, via_ ? *via_ : to, path) && path.status != engine::NavMeshPathStatus::Invalid;
    bool detour = false;
    // The mesh's shortest way leads through a spot it could not pass: round by another way.
    if (found && !via_ && PassesBlocked(path, pos, inCar_)) {
        if (std::optional<glm::vec3> w = FindDetour(pos, to, inCar_)) {
            engine::NavMeshPath round;
            if (nav.CalculatePath(pos, *w, round) && round.status != engine::NavMeshPathStatus::Invalid) {
                via_ = w;
                viaUntil_ = now_ + kDetourFor;
                path = std::move(round);
                detour = true;
            }
        } else {
            Say("no other way round to " + goal.label + " than by the spot it could not pass; trying it again");
            blocked_.clear();
        }
    }
    if (found) {
        path_ = std::move(path);
    } else {
        path_ = {};
        path_.corners = {pos, goal.position};  // no mesh: straight at it
    }
    if (inCar_) WidenCorners(path_);
    corner_ = 0;
    wayChecked_ = false;
    plannedTo_ = goal.position;
    replanAt_ = now_ + kReplanEvery;
    if (newGoal) {
        goalLabel_ = goal.label;
        Say("heading for " + goal.label + " (" + Metres(path_.Length()) + ")");
        // Progress is measured to the new goal from here; being stuck goes on counting (a new
        // goal from the same spot does not free it).
        watch_.Rebase(now_, pos, path_.Length());
    }
    if (detour) {
        Say("going round by " + Where(*via_) + " (" + Metres(path_.Length() + FlatDistance(*via_, to)) + " to " +
            goal.label + ")");
        watch_.Rebase(now_, pos, path_.Length() + FlatDistance(*via_, goal.position));
    }
}

// The way still to go along the planned path (and on from a detour point to the goal).
float Autopilot::Remaining(const glm::vec3& from) const {
    float total = 0.0f;
    glm::vec3 at = from;
    for (size_t i = corner_; i < path_.corners.size(); ++i) {
        total += glm::length(Flat(path_.corners[i] - at));
        at = path_.corners[i];
    }
    if (via_) total += FlatDistance(*via_, plannedTo_);
    return total;
}

void Autopilot::NextCorner(const glm::vec3& pos, float reach) {
    while (corner_ + 1 < path_.corners.size() && FlatDistance(path_.corners[corner_], pos) < reach) ++corner_;
}

// Where it is trying to go from here, flat and of unit length.
glm::vec3 Autopilot::Heading(const glm::vec3& pos) const {
    glm::vec3 to = corner_ < path_.corners.size() ? Flat(path_.corners[corner_] - pos) : glm::vec3(0.0f);
    if (glm::length(to) < 0.2f) to = Flat(plannedTo_ - pos);
    return glm::length(to) < 1e-3f ? glm::vec3(0, 0, 1) : glm::normalize(to);
}

void Autopilot::Travel(engine::GameObject& player, const Goal& goal) {
    const glm::vec3 pos = player.transform()->position();
    // Backing off from where it was stuck, before it plans again.
    if (now_ < moveUntil_) {
        Steer(player, moveDir_, 1.0f);
        return;
    }
    Plan(pos, goal);
    NextCorner(pos, kCornerReached);
    if (now_ >= foldAt_ && !Busy() && Remaining(pos) >= kFoldFor && Shown("TransformBtn")) {
        if (!CarFitsOrGoesRound(pos, goal, kPlayerCarBody.x)) {
            foldAt_ = now_ + kFoldRetry;
            Say("no way for the car to " + goal.label + "; walking");
            return;
        }
        SetAxis("Horizontal", 0.0f);
        SetAxis("Vertical", 0.0f);
        Say("folding into the car for the " + Metres(Remaining(pos)) + " to " + goal.label);
        Tap("TransformBtn", false);
        // A fold that does not come (no car for this robot) is not asked for again at once.
        foldAt_ = now_ + kFoldRetry;
        return;
    }
    glm::vec3 next = corner_ < path_.corners.size() ? path_.corners[corner_] : goal.position;
    // The last corner is the goal's foot: walk on into the finish point's volume.
    if (!via_ && corner_ + 1 >= path_.corners.size()) next = goal.position;
    Steer(player, Turned(Flat(next - pos), hand.Lean(now_)), 1.0f);
    Watch(player, goal, false);
}

// Driving: the stick sideways steers towards the next corner, forward is the throttle.
void Autopilot::Drive(engine::GameObject& car, const Goal& goal) {
    const glm::vec3 pos = car.transform()->position();
    Plan(pos, goal);
    NextCorner(pos, 4.0f);
    if (now_ >= moveUntil_ && !CarFitsOrGoesRound(pos, goal, CarWidth(car))) {
        Say("no way round for the car to " + goal.label + "; unfolding to walk");
        carGivesUp_ = true;
        return;
    }
    glm::vec3 next = !via_ && corner_ + 1 >= path_.corners.size() ? goal.position : path_.corners[corner_];
    glm::vec3 to = Flat(next - pos);
    glm::vec3 forward = Flat(car.transform()->forward());
    if (glm::length(to) < 1e-3f || glm::length(forward) < 1e-3f) return;
    to = glm::normalize(to);
    forward = glm::normalize(forward);
    const glm::vec3 right{forward.z, 0.0f, -forward.x};
    const float angle =
        glm::degrees(std::atan2(glm::dot(to, right), glm::dot(to, forward))) + 0.5f * hand.Lean(now_);
    auto q = [](float v) { return std::round(v * 100.0f) / 100.0f; };
    if (now_ < moveUntil_) {
        // Backing out: straight back the first time (a car wedged in a gap comes out the way it
        // went in), then with the wheels the other way, so the nose swings round to the way on.
        SetAxis("Horizontal", watch_.level() <= 1 ? 0.0f : angle > 0 ? -1.0f : 1.0f);
        SetAxis("Vertical", -1.0f);
        return;
    }
    SetAxis("Horizontal", q(std::clamp(angle / 25.0f, -1.0f, 1.0f)));
    const float turn = std::abs(angle);
    const float speed = car.GetComponent<vehicle::CarController>()->speed();
    float throttle = turn > 70.0f ? 0.35f : 1.0f;
    if (speed > 12.0f && turn > 30.0f) throttle = -0.5f;  // brake into a sharp corner
    SetAxis("Vertical", q(throttle));
    Watch(car, goal, true);
}

void Autopilot::Steer(engine::GameObject& player, glm::vec3 direction, float speed) {
    auto* reader = player.GetComponent<ThirdPersonUserControlZupo>();
    engine::Transform* cam = reader ? reader->m_Cam.get() : nullptr;
    if (glm::length(direction) < 1e-3f) {
        SetAxis("Horizontal", 0.0f);
        SetAxis("Vertical", 0.0f);
        return;
    }
    direction = glm::normalize(direction);
    glm::vec3 forward = cam ? Flat(cam->forward()) : glm::vec3(0, 0, 1);
    if (glm::length(forward) < 1e-3f) forward = glm::vec3(0, 0, 1);
    forward = glm::normalize(forward);
    const glm::vec3 right{forward.z, 0.0f, -forward.x};
    // Rounded so the recording stays short and the stick does not tremble.
    auto q = [](float v) { return std::round(v * 100.0f) / 100.0f; };
    SetAxis("Horizontal", q(glm::dot(direction, right) * speed));
    SetAxis("Vertical", q(glm::dot(direction, forward) * speed));
}

void Autopilot::Watch(engine::GameObject& player, const Goal& goal, bool car) {
    const glm::vec3 pos = player.transform()->position();
    const StuckWatch::Verdict verdict = watch_.Check(now_, pos, Remaining(pos));
    if (verdict != StuckWatch::Verdict::Fine) Recover(player, goal, verdict, car);
}

// Why it is stuck, in words: what it measured, then what it finds ahead of it or under it.
std::string Autopilot::WhyStuck(const glm::vec3& pos, const glm::vec3& heading, bool car,
                                StuckWatch::Verdict verdict) const {
    char measured[96];
    if (verdict == StuckWatch::Verdict::NoProgress)
        std::snprintf(measured, sizeof measured, "no nearer in %.0f s (%.0f m from where it was then)", watch_.over(),
                      watch_.moved());
    else
        std::snprintf(measured, sizeof measured, "moved %.1f m in %.1f s", watch_.moved(), watch_.over());
    auto& physics = engine().service<engine::Physics>();
    auto seen = [&](const glm::vec3& direction, float reach) -> std::string {
        engine::RaycastHit hit;
        for (float height : {0.3f, 1.0f})
            if (physics.Raycast(pos + glm::vec3(0.0f, height, 0.0f), direction, hit, reach, kWorldMask,
                                engine::QueryTriggerInteraction::Ignore))
                return PartName(hit.collider.get());
        return {};
    };
    if (std::string ahead = seen(heading, car ? 4.0f : 1.6f); !ahead.empty())
        return std::string(measured) + ", against " + ahead + " ahead";
    const glm::vec3 side{heading.z, 0.0f, -heading.x};
    const std::string right = seen(side, car ? 1.8f : 1.0f), left = seen(-side, car ? 1.8f : 1.0f);
    if (!right.empty() && !left.empty())
        return std::string(measured) + ", wedged between " + left + " and " + right;
    if (!right.empty() || !left.empty())
        return std::string(measured) + ", caught on " + (right.empty() ? left : right) + " beside it";
    engine::NavMeshHit onMesh;
    if (!engine().service<engine::Navigation>().SamplePosition(pos, onMesh, 1.5f))
        return std::string(measured) + ", off the navigation mesh";
    if (path_.status == engine::NavMeshPathStatus::Partial)
        return std::string(measured) + ", the mesh having no complete way there";
    return std::string(measured) + ", with nothing in sight ahead (a low edge, or something beside it)";
}

// A stuck verdict: something stronger each time in a row (see the class comment).
void Autopilot::Recover(engine::GameObject& player, const Goal& goal, StuckWatch::Verdict verdict, bool car) {
    const glm::vec3 pos = player.transform()->position();
    const glm::vec3 heading = car ? glm::normalize(Flat(player.transform()->forward()) + glm::vec3(1e-6f, 0, 0))
                                  : Heading(pos);
    const int level = watch_.level();
    const std::string what = "stuck at " + Where(pos) + " on the way to " + goal.label + ": " +
                             WhyStuck(pos, heading, car, verdict) + "; ";
    replanAt_ = now_;
    if (car) {
        if (level >= kCarGivesUp) {
            Say(what + "the car cannot get through, unfolding to walk");
            carGivesUp_ = true;
            return;
        }
        if (level == 2) {
            blocked_.push_back({pos + heading * 2.5f, kBlockedCar, true, now_ + kBlockedFor});
            via_.reset();
            moveUntil_ = now_ + kBackOutFor * 1.5;
            Say(what + "backing out to drive round another way");
            return;
        }
        moveUntil_ = now_ + kBackOutFor;
        Say(what + "backing out and planning again");
        return;
    }
    if (level >= kResetAt && Shown("RepositionBtn")) {
        Say(what + "stuck for good, pressing RESET");
        Tap("RepositionBtn", false);
        watch_ = StuckWatch{};
        via_.reset();
        return;
    }
    if (level <= 1) {
        Say(what + "jumping and planning again");
        PressButton("Jump");
        return;
    }
    // Back off at an angle, away from what holds it, then plan again from there.
    moveDir_ = Turned(-heading, level % 2 ? 35.0f : -35.0f);
    moveUntil_ = now_ + kBackOffFor;
    if (level == 2) {
        Say(what + "backing off and planning again");
        return;
    }
    blocked_.push_back({pos + heading * 1.0f, kBlockedOnFoot, false, now_ + kBlockedFor});
    via_.reset();
    PressButton("Jump");
    Say(what + "backing off to go round another way");
}

// Whether a path (from `start`) runs through a spot it could not pass.
bool Autopilot::PassesBlocked(const engine::NavMeshPath& path, const glm::vec3& start, bool car) const {
    auto relevant = [&](const Blocked& b) { return now_ < b.until && (car || !b.carOnly); };
    if (path.corners.empty() || std::none_of(blocked_.begin(), blocked_.end(), relevant)) return false;
    const float near = car ? 3.0f : 1.0f;  // the start is where it stands, next to the spot
    glm::vec3 a = path.corners.front();
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const glm::vec3 b = path.corners[i];
        const int steps = std::max(1, static_cast<int>(FlatDistance(a, b) / 0.5f));
        for (int k = 0; k <= steps; ++k) {
            const glm::vec3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
            if (FlatDistance(p, start) < near) continue;
            for (const Blocked& spot : blocked_)
                if (relevant(spot) && FlatDistance(p, spot.at) < spot.radius) return true;
        }
        a = b;
    }
    return false;
}

// A point on the mesh round the nearest blocked spot from which the way on no longer leads
// through any: the shortest such way in all, from rings of points ever further out.
std::optional<glm::vec3> Autopilot::FindDetour(const glm::vec3& pos, const glm::vec3& to, bool car) const {
    auto& nav = engine().service<engine::Navigation>();
    const Blocked* spot = nullptr;
    for (const Blocked& b : blocked_)
        if (now_ < b.until && (car || !b.carOnly) && (!spot || FlatDistance(b.at, pos) < FlatDistance(spot->at, pos)))
            spot = &b;
    if (!spot) return std::nullopt;
    std::optional<glm::vec3> best;
    float bestLength = INFINITY;
    for (float radius : {6.0f, 10.0f, 16.0f, 24.0f})
        for (int k = 0; k < 16; ++k) {
            const float a = static_cast<float>(k) * glm::two_pi<float>() / 16.0f;
            engine::NavMeshHit onMesh;
            if (!nav.SamplePosition(spot->at + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * radius, onMesh, 3.0f))
                continue;
            const glm::vec3 w = onMesh.position;
            if (FlatDistance(w, spot->at) < spot->radius + 1.0f) continue;
            engine::NavMeshPath there, on;
            if (!nav.CalculatePath(pos, w, there) || there.status != engine::NavMeshPathStatus::Complete) continue;
            if (there.Length() + FlatDistance(w, to) >= bestLength || PassesBlocked(there, pos, car)) continue;
            if (!nav.CalculatePath(w, to, on) || on.status != engine::NavMeshPathStatus::Complete) continue;
            if (PassesBlocked(on, w, car)) continue;
            if (there.Length() + on.Length() < bestLength) {
                bestLength = there.Length() + on.Length();
                best = w;
            }
        }
    return best;
}

// The mesh's corners hug what they go round at a robot's breadth; the car is wider, so it takes
// each turn wide, away from its inside, where the mesh goes on there.
void Autopilot::WidenCorners(engine::NavMeshPath& path) const {
    auto& nav = engine().service<engine::Navigation>();
    auto& c = path.corners;
    for (size_t i = 1; i + 1 < c.size(); ++i) {
        const glm::vec3 in = Flat(c[i] - c[i - 1]), out = Flat(c[i + 1] - c[i]);
        if (glm::length(in) < 0.1f || glm::length(out) < 0.1f) continue;
        const glm::vec3 turn = glm::normalize(out) - glm::normalize(in);
        if (glm::length(turn) < 0.1f) continue;  // about straight on
        const glm::vec3 wide = -glm::normalize(turn);
        for (float by : {1.6f, 0.8f}) {
            engine::NavMeshHit onMesh;
            const glm::vec3 p = c[i] + wide * by;
            if (nav.SamplePosition(p, onMesh, 0.5f) && FlatDistance(onMesh.position, p) < 0.25f) {
                c[i] = onMesh.position;
                break;
            }
        }
    }
}

std::optional<glm::vec3> Autopilot::CarMisfit(const glm::vec3& pos, float carWidth, float reach) const {
    auto& physics = engine().service<engine::Physics>();
    const float wanted = carWidth + kCarRoom;
    // The room one way across the way at `at`: up to what stands there (a wall, a block's side;
    // not the ground rising on a hill's flank), looked for at the body's height and lower.
    auto room = [&](const glm::vec3& at, const glm::vec3& side) {
        float nearest = wanted;
        for (float height : {0.5f, 1.1f}) {
            engine::RaycastHit hit;
            if (physics.RaycastScenery(at + glm::vec3(0.0f, height, 0.0f), side, hit, wanted, kSceneryMask) &&
                std::abs(hit.normal.y) < 0.5f)
                nearest = std::min(nearest, hit.distance);
        }
        return nearest;
    };
    // From the car on along the way; the first metres are where it stands (it is there already).
    constexpr float kFrom = 2.5f;
    float travelled = 0.0f;
    glm::vec3 a = pos;
    for (size_t i = corner_; i < path_.corners.size() && travelled < reach; ++i) {
        const glm::vec3 b = path_.corners[i];
        const float leg = FlatDistance(a, b);
        if (leg > 1e-3f) {
            const glm::vec3 along = Flat(b - a) / leg;
            const glm::vec3 side{along.z, 0.0f, -along.x};
            for (float d = std::max(0.0f, kFrom - travelled); d <= leg && travelled + d < reach; d += kLookStep) {
                const glm::vec3 at = a + (b - a) * (d / leg);
                if (room(at, side) + room(at, -side) < wanted) return at;
            }
        }
        travelled += leg;
        a = b;
    }
    return std::nullopt;
}

bool Autopilot::CarFitsOrGoesRound(const glm::vec3& pos, const Goal& goal, float carWidth) {
    if (wayChecked_) return true;
    wayChecked_ = true;
    const std::optional<glm::vec3> gap = CarMisfit(pos, carWidth, inCar_ ? kCarLookAhead : INFINITY);
    if (!gap) return true;
    const bool known = std::any_of(blocked_.begin(), blocked_.end(), [&](const Blocked& b) {
        return now_ < b.until && b.carOnly && FlatDistance(b.at, *gap) < b.radius;
    });
    if (known || ++gapsMarked_ > kGapsBeforeWalking) return false;
    blocked_.push_back({*gap, kBlockedCar, true, now_ + kBlockedFor});
    Say("the car does not fit through the gap at " + Where(*gap) + " on the way to " + goal.label +
        "; looking for a way round");
    if (!inCar_) {
        // On foot: the robot's own way stands; folding is for a car that has a way round.
        return FindDetour(pos, goal.position, true).has_value();
    }
    via_.reset();
    replanAt_ = now_;
    Plan(pos, goal);
    // Planned round (or, with no way round, through the gap again, the spot forgotten).
    const bool round = via_.has_value();
    wayChecked_ = !round;  // the way round is looked along in turn
    return round;
}

// A spot on the mesh near the target from which the line to it is open, the shortest walk away.
std::optional<glm::vec3> Autopilot::FindShotSpot(const glm::vec3& pos, engine::GameObject& target) const {
    auto& nav = engine().service<engine::Navigation>();
    auto& physics = engine().service<engine::Physics>();
    const auto* wanted = target.GetComponent<CollisionController>();
    const glm::vec3 aim = AimPoint(target);
    const glm::vec3 centre = target.transform()->position();
    std::optional<glm::vec3> best;
    float bestLength = INFINITY;
    for (float radius : {7.0f, 11.0f, 15.0f})
        for (int k = 0; k < 16; ++k) {
            const float a = static_cast<float>(k) * glm::two_pi<float>() / 16.0f;
            engine::NavMeshHit onMesh;
            if (!nav.SamplePosition(centre + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * radius, onMesh, 2.0f)) continue;
            const glm::vec3 w = onMesh.position;
            if (FlatDistance(w, pos) < 2.0f) continue;  // here is where it has no shot
            engine::RaycastHit hit;
            if (!physics.Linecast(w + glm::vec3(0.0f, 1.6f, 0.0f), aim, hit, kWorldMask,
                                  engine::QueryTriggerInteraction::Ignore) ||
                TargetOf(hit.collider.get()) != wanted)
                continue;
            engine::NavMeshPath way;
            if (!nav.CalculatePath(pos, w, way) || way.status != engine::NavMeshPathStatus::Complete) continue;
            if (way.Length() < bestLength) {
                bestLength = way.Length();
                best = w;
            }
        }
    return best;
}

void Autopilot::Engage(engine::GameObject& player, PlayerController* pc, CollisionController& target) {
    engine::GameObject& t = *target.gameObject();
    if (fighting_.get() != &t) {
        fighting_ = &t;
        fightSince_ = now_;
        Say("shooting at " + NameOf(t) + " (" + Metres(glm::length(t.transform()->position() - player.transform()->position())) +
            ")");
    }
    SetAxis("Horizontal", 0.0f);
    if (!pc->shootingMode) {
        SetAxis("Vertical", 0.0f);
        Tap("FireModeBtn", false);
        return;
    }
    engine::Transform* rig = pc->mainCam.get();
    if (!rig) return;
    const glm::vec3 aim = AimPoint(t);
    const glm::vec3 to = aim - rig->position();
    const float flat = glm::length(Flat(to));
    const float wantYaw = glm::degrees(std::atan2(to.x, to.z));
    const float wantPitch = -glm::degrees(std::atan2(to.y, std::max(flat, 1e-3f)));
    const glm::vec3 e = rig->eulerAngles();
    const float yawError = engine::math::DeltaAngle(e.y, wantYaw);
    const float pitchError = wantPitch - SignedPitch(e.x);
    // A look axis unit turns the view 4 degrees a frame; a quarter of the error each frame.
    SetAxis("Mouse X", std::clamp(std::round(yawError / 16.0f * 100.0f) / 100.0f, -3.0f, 3.0f));
    SetAxis("Mouse Y", std::clamp(std::round(-pitchError / 16.0f * 100.0f) / 100.0f, -3.0f, 3.0f));

    const bool onTarget = TargetOf(pc->hit().collider.get()) == &target;
    if (onTarget) {
        SetAxis("Vertical", 0.0f);
        fightSince_ = now_;
        if (now_ >= nextShot_) {
            PressButton("FireBullets");
            nextShot_ = now_ + 0.15;
        }
        return;
    }
    // Aimed but something stands between: walk round to where the shot is clear.
    const bool aimed = std::abs(yawError) < 4.0f && std::abs(pitchError) < 6.0f;
    SetAxis("Vertical", 0.0f);
    if (aimed && now_ - fightSince_ > kNoShotFor) {
        const glm::vec3 me = player.transform()->position();
        if (flankTarget_.get() != &t) flankTries_ = 0;
        flankTarget_ = &t;
        const int tries = flankTries_++;
        // First a spot the line to it is open from; failing that (or once there, still no shot:
        // the camera sees past the robot's shoulder) further to one side at each try, then the other.
        std::optional<glm::vec3> spot = tries % 2 == 0 ? FindShotSpot(me, t) : std::nullopt;
        if (spot) {
            flankTo_ = *spot;
            Say("no clear shot at " + NameOf(t) + " from " + Where(me) + "; walking to " + Where(*spot) +
                ", where the line to it is open");
        } else {
            glm::vec3 line = Flat(t.transform()->position() - me);
            const float d = glm::length(line);
            line = d > 1e-3f ? line / d : glm::vec3(0, 0, 1);
            const glm::vec3 side{line.z, 0.0f, -line.x};
            const int step = (tries / 2) % 6;
            const float way = step < 3 ? 1.0f : -1.0f;
            flankTo_ = me + side * (way * kFlankStep * static_cast<float>(step < 3 ? step + 1 : 2 * (step - 2)));
            engine::NavMeshHit onMesh;
            if (engine().service<engine::Navigation>().SamplePosition(flankTo_, onMesh, 4.0f)) flankTo_ = onMesh.position;
            Say("no clear shot at " + NameOf(t) + " from " + Where(me) + "; stepping aside to " + Where(flankTo_));
        }
        flanking_ = &t;
        flankUntil_ = now_ + kFlankFor + FlatDistance(flankTo_, me) / 3.0;
        fighting_ = nullptr;
    }
}

}  // namespace game
