#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "game/actors/ActorInfo.h"
#include "game/actors/CarMovementController.h"
#include "game/actors/CollisionController.h"
#include "game/actors/FlyingCarMovementController.h"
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
constexpr double kStuckEvery = 2.5;
constexpr float kStuckMoved = 0.8f;
constexpr int kStuckJumps = 5;           // checks running; then RESET
constexpr float kRefillBelow = 35.0f;
constexpr int kRefillPrice = 1000;
constexpr double kOutcomeWait = 2.5;
constexpr float kFoldFor = 70.0f;        // a way at least this long is driven
constexpr float kUnfoldFor = 25.0f;      // an enemy this close is fought on foot
constexpr double kFoldRest = 10.0;       // on foot at least this long after leaving the car
constexpr double kFoldRetry = 20.0;
constexpr int kCarGivesUp = 3;           // times stuck in one drive before the car is left for the legs
constexpr double kFoldRestStuck = 30.0;  // on foot this long after a car that could not get through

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
    nextAction_ = now_ + kTapPause;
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
        stuck_ = 0;
        stuckCheckAt_ = now_ + kStuckEvery;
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
    engine::GameObject* g = best->gameObject();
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

    std::optional<Goal> goal = FindGoal(c, pos);
    CollisionController* threat = FindThreat(pos);
    const bool inCar = player.GetComponent<vehicle::CarController>() != nullptr;
    if (inCar != inCar_) {
        inCar_ = inCar;
        stuck_ = 0;
        carStuck_ = 0;
        stuckFrom_ = pos;
        stuckCheckAt_ = now_ + kStuckEvery;
    }
    if (inCar) {
        const bool close = threat && glm::length(threat->gameObject()->transform()->position() - pos) <= kUnfoldFor;
        const bool targetNear = goal && goal->target && glm::length(goal->position - pos) <= kEngageTarget;
        // A car that keeps getting stuck (a ramp's side, a gap narrower than it) walks on instead.
        const bool givesUp = carStuck_ >= kCarGivesUp;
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
    if (!newGoal && now_ < replanAt_ && glm::length(goal.position - plannedTo_) <= 1.0f && corner_ < path_.corners.size())
        return;
    engine::NavMeshPath path;
    glm::vec3 to = goal.position;
    engine::NavMeshHit onMesh;
    if (nav.SamplePosition(to, onMesh, 12.0f)) to = onMesh.position;
    if (nav.CalculatePath(pos, to, path) && path.status != engine::NavMeshPathStatus::Invalid) {
        path_ = std::move(path);
    } else {
        path_ = {};
        path_.corners = {pos, goal.position};  // no mesh: straight at it
    }
    corner_ = 0;
    plannedTo_ = goal.position;
    replanAt_ = now_ + kReplanEvery;
    if (newGoal) {
        goalLabel_ = goal.label;
        Say("heading for " + goal.label + " (" + Metres(path_.Length()) + ")");
        stuck_ = 0;
        stuckFrom_ = pos;
        stuckCheckAt_ = now_ + kStuckEvery;
    }
}

// The way still to go along the planned path.
float Autopilot::Remaining(const glm::vec3& from) const {
    float total = 0.0f;
    glm::vec3 at = from;
    for (size_t i = corner_; i < path_.corners.size(); ++i) {
        total += glm::length(Flat(path_.corners[i] - at));
        at = path_.corners[i];
    }
    return total;
}

void Autopilot::Travel(engine::GameObject& player, const Goal& goal) {
    const glm::vec3 pos = player.transform()->position();
    Plan(pos, goal);
    while (corner_ < path_.corners.size() && glm::length(Flat(path_.corners[corner_] - pos)) < kCornerReached &&
           corner_ + 1 < path_.corners.size())
        ++corner_;
    if (now_ >= foldAt_ && !Busy() && Remaining(pos) >= kFoldFor && Shown("TransformBtn")) {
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
    if (corner_ + 1 >= path_.corners.size()) next = goal.position;
    Steer(player, Flat(next - pos), 1.0f);
    CheckStuck(player, true);
}

// Driving: the stick sideways steers towards the next corner, forward is the throttle.
void Autopilot::Drive(engine::GameObject& car, const Goal& goal) {
    const glm::vec3 pos = car.transform()->position();
    Plan(pos, goal);
    constexpr float kCarCorner = 4.0f;
    while (corner_ + 1 < path_.corners.size() && glm::length(Flat(path_.corners[corner_] - pos)) < kCarCorner) ++corner_;
    glm::vec3 next = corner_ + 1 >= path_.corners.size() ? goal.position : path_.corners[corner_];
    glm::vec3 to = Flat(next - pos);
    glm::vec3 forward = Flat(car.transform()->forward());
    if (glm::length(to) < 1e-3f || glm::length(forward) < 1e-3f) return;
    to = glm::normalize(to);
    forward = glm::normalize(forward);
    const glm::vec3 right{forward.z, 0.0f, -forward.x};
    const float angle = glm::degrees(std::atan2(glm::dot(to, right), glm::dot(to, forward)));
    auto q = [](float v) { return std::round(v * 100.0f) / 100.0f; };
    if (now_ < reverseUntil_) {
        SetAxis("Horizontal", angle > 0 ? -1.0f : 1.0f);
        SetAxis("Vertical", -1.0f);
        return;
    }
    SetAxis("Horizontal", q(std::clamp(angle / 25.0f, -1.0f, 1.0f)));
    const float turn = std::abs(angle);
    const float speed = car.GetComponent<vehicle::CarController>()->speed();
    float throttle = turn > 70.0f ? 0.35f : 1.0f;
    if (speed > 12.0f && turn > 30.0f) throttle = -0.5f;  // brake into a sharp corner
    SetAxis("Vertical", q(throttle));
    if (now_ >= stuckCheckAt_) {
        const bool moved = glm::length(Flat(pos - stuckFrom_)) >= kStuckMoved;
        stuckFrom_ = pos;
        stuckCheckAt_ = now_ + kStuckEvery;
        if (!moved) {
            ++carStuck_;
            Say("the car is stuck; backing out");
            reverseUntil_ = now_ + 1.5;
            replanAt_ = now_;
        }
    }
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

void Autopilot::CheckStuck(engine::GameObject& player, bool wantsToMove) {
    const glm::vec3 pos = player.transform()->position();
    if (!wantsToMove || now_ < stuckCheckAt_) return;
    const bool moved = glm::length(Flat(pos - stuckFrom_)) >= kStuckMoved;
    stuckFrom_ = pos;
    stuckCheckAt_ = now_ + kStuckEvery;
    if (moved) {
        stuck_ = 0;
        return;
    }
    // Once may be a turn on the spot; twice running is stuck.
    if (++stuck_ < 2) return;
    replanAt_ = now_;
    if (stuck_ >= kStuckJumps && Shown("RepositionBtn")) {
        Say("stuck for good; pressing RESET");
        Tap("RepositionBtn", false);
        stuck_ = 0;
        return;
    }
    char at[64];
    std::snprintf(at, sizeof at, " at (%.0f, %.0f)", pos.x, pos.z);
    Say(std::string("stuck") + at + "; jumping and planning again");
    PressButton("Jump");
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
        // Further to one side of the line to it at each try, then to the other side.
        const glm::vec3 me = player.transform()->position();
        glm::vec3 line = Flat(t.transform()->position() - me);
        const float d = glm::length(line);
        line = d > 1e-3f ? line / d : glm::vec3(0, 0, 1);
        const glm::vec3 side{line.z, 0.0f, -line.x};
        if (flankTarget_.get() != &t) flankTries_ = 0;
        flankTarget_ = &t;
        const int tries = flankTries_++ % 6;
        const float way = tries < 3 ? 1.0f : -1.0f;
        const float step = kFlankStep * static_cast<float>(tries < 3 ? tries + 1 : 2 * (tries - 2));
        flankTo_ = me + side * (way * step);
        engine::NavMeshHit onMesh;
        if (engine().service<engine::Navigation>().SamplePosition(flankTo_, onMesh, 4.0f)) flankTo_ = onMesh.position;
        Say("no clear shot at " + NameOf(t) + "; moving");
        flanking_ = &t;
        flankUntil_ = now_ + kFlankFor;
        fighting_ = nullptr;
    }
}

}  // namespace game
