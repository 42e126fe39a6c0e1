/*
 * Keeps a Detour crowd in step with the agents' transforms. With agents present, OnAnimate makes
 * sure of a mesh and a crowd, then makes two passes round the crowd update: the first places
 * agents, passes on changed settings and brakes arrivals, the second copies positions and headings
 * back to the transforms. An agent is tied to its crowd slot by crowdIndex_, which is -1 outside
 * the crowd, so replacing the crowd must reset those indices before agents are placed again.
 */
#include "engine/nav/Navigation.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {
// Detour also derives its placement search box from this: twice the radius sideways and one and a
// half times up and down, here 8 m and 6 m each way. It therefore decides how far from the mesh an
// agent or destination may be and still snap to it.
constexpr float kMaxAgentRadius = 4.0f;
constexpr int kPathCorners = 256;

glm::vec3 G(const float* v) { return glm::vec3(v[0], v[1], v[2]); }

// Clamps the editor values to what the crowd can work with and scales its ranges by the radius: at
// 0.5 m it looks 6 m around for neighbours and 15 m ahead to shorten its path.
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 0.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE;
    // An index into the crowd's table of avoidance settings, not an amount.
    p.obstacleAvoidanceType = 3;
    p.queryFilterType = 0;
    return p;
}
}  // namespace

// The deleter is a plain function pointer, so it has to be given even while there is no crowd.
Navigation::Navigation(Engine& engine) : Service(engine), crowd_(nullptr, dtFreeCrowd) {}

Navigation::~Navigation() = default;

void Navigation::SetNavMesh(std::shared_ptr<NavMesh> mesh) {
    // The agents leave while their indices still belong to the old crowd. Their destinations stay,
    // so PlaceInCrowd can request the moves again on the new mesh.
    for (NavMeshAgent* a : agents_) TakeOutOfCrowd(a);
    mesh_ = std::move(mesh);
    crowd_.reset();
    capacity_ = 0;
    // The crowd is set up with the first agent (at its reserved size), not for scenes without any.
    if (mesh_ && !agents_.empty()) ResetCrowd(WantedCapacity());
}

int Navigation::WantedCapacity() const {
    // Twice the present count leaves room to grow without a new crowd for each agent: 10 agents
    // get 64 places, 40 get 80, unless more are reserved.
    return std::max({64, reserved_, static_cast<int>(agents_.size()) * 2});
}

void Navigation::ReserveAgents(int count) {
    reserved_ = std::max(0, count);
    // Without a crowd the number is only noted, and WantedCapacity uses it when one is set up. A
    // smaller reservation does not shrink a crowd.
    if (mesh_ && crowd_ && reserved_ > capacity_) {
        for (NavMeshAgent* a : agents_) TakeOutOfCrowd(a);
        ResetCrowd(WantedCapacity());
    }
}

std::string Navigation::BuiltMessage(size_t triangles, const NavMesh& mesh, double ms) {
    return "Navigation mesh built from " + std::to_string(triangles) + " triangles: " +
           std::to_string(mesh.polygonCount()) + " polygons in " + std::to_string(static_cast<int>(ms)) + " ms";
}

bool Navigation::BuildFromScene() { return BuildFromScene(defaultSettings); }

bool Navigation::BuildFromScene(const NavMeshBuildSettings& settings, unsigned layerMask) {
    auto start = std::chrono::steady_clock::now();
    NavMeshSources src = NavMeshSources::FromColliders(engine(), layerMask);
    std::string error;
    auto mesh = NavMesh::Build(src, settings, &error);
    if (!mesh) {
        engine().log().Error("Navigation mesh of scene '" + engine().scenes().activeSceneName() +
                             "' could not be built: " + error);
        return false;
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    engine().log().Info(BuiltMessage(src.triangleCount(), *mesh, ms));
    SetNavMesh(std::move(mesh));
    return true;
}

bool Navigation::SamplePosition(const glm::vec3& p, NavMeshHit& hit, float maxDistance) const {
    if (!mesh_) {
        // Cleared so that the caller does not read an earlier query's hit.
        hit = NavMeshHit{};
        return false;
    }
    return mesh_->SamplePosition(p, hit, maxDistance);
}

bool Navigation::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const {
    if (!mesh_) {
        path = NavMeshPath{};
        return false;
    }
    return mesh_->CalculatePath(from, to, path);
}

void Navigation::OnSceneUnloaded() {
    reserved_ = 0;
    SetNavMesh(nullptr);
    // Lets the next scene have its own attempt at an automatic bake.
    triedAutoBuild_ = false;
}

// On failure crowd_ stays null and capacity_ 0, so the next OnAnimate with agents and a mesh tries
// again.
void Navigation::ResetCrowd(int capacity) {
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    crowd_.reset();
    capacity_ = 0;
    if (!mesh_) return;
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> c(dtAllocCrowd(), dtFreeCrowd);
    if (!c || !c->init(capacity, kMaxAgentRadius, mesh_->detourMesh())) {
        engine().log().Error("Navigation: could not set up agents for " + std::to_string(capacity) + " agents");
        return;
    }
    crowd_ = std::move(c);
    capacity_ = capacity;
}

void Navigation::AddAgent(NavMeshAgent* a) {
    // The number is given once and kept, so an agent switched off and on returns to its old place
    // in the order. The sorted list also lets the search below find an agent that is already in
    // it.
    if (a->sequence_ < 0) a->sequence_ = nextSequence_++;
    auto it = std::lower_bound(agents_.begin(), agents_.end(), a,
                               [](const NavMeshAgent* x, const NavMeshAgent* y) { return x->sequence_ < y->sequence_; });
    if (it != agents_.end() && *it == a) return;
    agents_.insert(it, a);
}

void Navigation::RemoveAgent(NavMeshAgent* a) {
    TakeOutOfCrowd(a);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
}

void Navigation::TakeOutOfCrowd(NavMeshAgent* a) {
    if (a->crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(a->crowdIndex_);
    a->crowdIndex_ = -1;
    // The move belonged to the crowd slot; hasDestination_ is left alone so that it can be
    // requested anew.
    a->moveRequested_ = false;
}

bool Navigation::PlaceInCrowd(NavMeshAgent* a) {
    if (!crowd_) return false;
    // The mesh lies baseOffset below the transform, so the search starts from there.
    glm::vec3 pos = a->transform()->position() - glm::vec3(0, a->baseOffset, 0);
    dtPolyRef ref = 0;
    float nearest[3];
    crowd_->getNavMeshQuery()->findNearestPoly(&pos.x, crowd_->getQueryExtents(), crowd_->getFilter(0), &ref,
                                               nearest);
    if (!ref) {
        // An agent off the mesh is tried again every frame; the flag keeps that to one warning
        // until it has been placed.
        if (!a->warnedOffMesh_) {
            a->warnedOffMesh_ = true;
            engine().log().Warning("NavMeshAgent on " + a->gameObject()->name +
                                   " is not close enough to the navigation mesh");
        }
        return false;
    }
    dtCrowdAgentParams params = ParamsOf(*a);
    int idx = crowd_->addAgent(nearest, &params);
    if (idx < 0) return false;
    a->crowdIndex_ = idx;
    a->warnedOffMesh_ = false;
    // The crowd has just been given these values, so OnAnimate must not take them for a change.
    a->lastSpeed_ = a->speed, a->lastAccel_ = a->acceleration, a->lastRadius_ = a->radius, a->lastHeight_ = a->height;
    a->written_ = a->transform()->position();
    // A velocity set before the agent had a slot is handed over once, then cleared so that a later
    // placement does not repeat it.
    if (a->pendingVelocity_ != glm::vec3(0.0f)) {
        dtCrowdAgent* ag = crowd_->getEditableAgent(idx);
        ag->vel[0] = a->pendingVelocity_.x, ag->vel[1] = a->pendingVelocity_.y, ag->vel[2] = a->pendingVelocity_.z;
        a->pendingVelocity_ = glm::vec3(0.0f);
    }
    // An agent that has arrived stays put when it is placed again.
    if (a->hasDestination_ && !a->arrived_) RequestMove(a);
    return true;
}

void Navigation::RequestMove(NavMeshAgent* a) {
    if (!crowd_ || a->crowdIndex_ < 0 || !a->hasDestination_ || a->stopped_) return;
    dtPolyRef ref = 0;
    float nearest[3];
    crowd_->getNavMeshQuery()->findNearestPoly(&a->destination_.x, crowd_->getQueryExtents(), crowd_->getFilter(0),
                                               &ref, nearest);
    if (!ref) {
        engine().log().Warning("NavMeshAgent on " + a->gameObject()->name +
                               ": its destination is too far from the navigation mesh");
        a->moveRequested_ = false;
        return;
    }
    // Distances and braking are measured to this snapped point, since the destination itself may
    // lie off the mesh and never be reached.
    a->target_ = G(nearest);
    a->moveRequested_ = crowd_->requestMoveTarget(a->crowdIndex_, ref, nearest);
    a->arrived_ = false;
}

// Sums the legs from the agent through its corners: from (0, 0) by (3, 0) to (3, 4) gives 3 + 4 =
// 7. Where no walked path is at hand, it falls back to the straight line to target_.
float Navigation::RemainingDistance(const NavMeshAgent* a) const {
    if (!a->hasDestination_ || a->arrived_) return 0.0f;
    if (!crowd_ || a->crowdIndex_ < 0 || !a->moveRequested_)
        return glm::length(a->target_ - (a->transform()->position() - glm::vec3(0, a->baseOffset, 0)));
    dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
    glm::vec3 pos = G(ag->npos);
    // Until the crowd has a valid path the corridor does not lead to the target yet.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return glm::length(a->target_ - pos);
    // Detour hands the crowd's query out as const, though walking a corridor needs it mutable.
    float corners[kPathCorners * 3];
    unsigned char flags[kPathCorners];
    dtPolyRef polys[kPathCorners];
    int n = ag->corridor.findCorners(corners, flags, polys, kPathCorners, const_cast<dtNavMeshQuery*>(crowd_->getNavMeshQuery()),
                                     crowd_->getFilter(0));
    float d = 0.0f;
    glm::vec3 prev = pos;
    for (int i = 0; i < n; ++i) {
        glm::vec3 c = G(&corners[i * 3]);
        d += glm::length(c - prev);
        prev = c;
    }
    // The corners run out before a long path ends: add the rest as the crow flies.
    if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) d += glm::length(a->target_ - prev);
    return d;
}

float Navigation::GroundUnder(const glm::vec3& meshPoint) const {
    // The baked surface lies up to a voxel above the real one: stand on the collider below.
    Physics* physics = engine().findService<Physics>();
    if (!physics || !mesh_) return meshPoint.y;
    // The ray starts two cells above the point and runs four down, so it covers two cells either
    // way: with a cell height of 0.2 m, from 0.4 m above to 0.4 m below. With no hit the mesh
    // height stands.
    const float ch = mesh_->settings().cellHeight;
    RaycastHit hit;
    if (physics->RaycastScenery(meshPoint + glm::vec3(0, 2.0f * ch, 0), glm::vec3(0, -1, 0), hit, 4.0f * ch))
        return hit.point.y;
    return meshPoint.y;
}

void Navigation::OnAnimate(double dtd) {
    const float dt = static_cast<float>(dtd);
    if (agents_.empty()) return;
    if (!mesh_ && autoBuild && !triedAutoBuild_) {
        // Set before the build, so that a scene whose bake fails does not bake again every frame.
        triedAutoBuild_ = true;
        BuildFromScene();
    }
    if (!mesh_) return;
    if (!crowd_ || static_cast<int>(agents_.size()) > capacity_) ResetCrowd(WantedCapacity());
    if (!crowd_) return;

    // Hooks do not run here, so the list cannot change under us.
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) {
            PlaceInCrowd(a);
            continue;
        }
        // Compares with the position recorded at the end of the last pass; a tenth of a millimetre
        // of difference is ignored as rounding.
        if (glm::length(a->transform()->position() - a->written_) > 1e-4f) {
            // Moved by code (or physics): the agent follows.
            bool moving = a->moveRequested_;
            TakeOutOfCrowd(a);
            if (!PlaceInCrowd(a)) continue;
            if (!moving) a->moveRequested_ = false;
        }
        if (a->speed != a->lastSpeed_ || a->acceleration != a->lastAccel_ || a->radius != a->lastRadius_ ||
            a->height != a->lastHeight_) {
            dtCrowdAgentParams p = ParamsOf(*a);
            crowd_->updateAgentParameters(a->crowdIndex_, &p);
            a->lastSpeed_ = a->speed, a->lastAccel_ = a->acceleration, a->lastRadius_ = a->radius,
            a->lastHeight_ = a->height;
        }
        if (!a->moveRequested_) continue;
        // Brake at our acceleration on the last straight, and stop on the spot.
        dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
        // The velocity state means that braking began in an earlier frame, when the corner test no
        // longer applies. Otherwise the last leg is the one whose only corner left is the path's
        // end.
        bool lastLeg = ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY ||
                       (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners == 1 &&
                        (ag->cornerFlags[0] & DT_STRAIGHTPATH_END));
        if (!lastLeg) continue;
        glm::vec3 pos = G(ag->npos);
        glm::vec3 to = a->target_ - pos;
        float rem = glm::length(to) - std::max(0.0f, a->stoppingDistance);
        if (rem <= 1e-3f) {
            crowd_->resetMoveTarget(a->crowdIndex_);
            ag->vel[0] = ag->vel[1] = ag->vel[2] = 0.0f;
            a->moveRequested_ = false;
            a->arrived_ = true;
            continue;
        }
        // The speed from which this acceleration stops in the distance left, the root of 2ad. At 8
        // m/s² it is 4 m/s with 1 m to go, above the default speed of 3.5, and 2 m/s with 0.25 m
        // to go.
        float brake = std::sqrt(2.0f * std::max(0.01f, a->acceleration) * rem);
        // The third limit keeps one frame from overshooting: with 0.004 m left and a 0.02 s frame
        // it allows 0.2 m/s, where braking alone would allow 0.25. A zero dt must not reach the
        // division.
        float v = std::min({a->speed, brake, dt > 0.0f ? rem / dt : a->speed});
        // Once velocity has been requested the crowd no longer steers to the target itself, so the
        // request is renewed each frame with the lower speed.
        if (ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY || v < a->speed) {
            glm::vec3 vel = glm::normalize(to) * v;
            crowd_->requestMoveVelocity(a->crowdIndex_, &vel.x);
            ag->vel[0] = vel.x, ag->vel[1] = vel.y, ag->vel[2] = vel.z;  // braking is not limited by avoidance
        }
    }
    // At zero scaled time the crowd stands still, yet the pass below still runs and records the
    // transforms.
    if (dt > 0.0f) crowd_->update(dt, nullptr);

    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        Transform* t = a->transform();
        if (a->updatePosition) {
            glm::vec3 p = G(ag->npos);
            // The ray is cast only when the mesh point changed. meshPosition_ starts as NAN, which
            // equals nothing, so the first pass always finds the ground.
            if (p != a->meshPosition_) {
                a->meshPosition_ = p;
                a->standY_ = GroundUnder(p);
            }
            t->set_position(glm::vec3(p.x, a->standY_ + a->baseOffset, p.z));
        }
        // Read back from the transform and recorded even with updatePosition off, so that the next
        // frame sees only what others moved.
        a->written_ = t->position();
        glm::vec3 v = G(ag->vel);
        // Flattened so that walking up a slope does not tilt the object.
        v.y = 0.0f;
        // Below 0.1 m/s the direction is too unsteady to turn by, so the object keeps its heading.
        if (a->updateRotation && glm::length(v) > 0.1f && dt > 0.0f) {
            glm::quat want = math::LookRotation(v);
            // At 120 degrees per second, a 0.02 s frame turns it by at most 2.4 degrees.
            t->set_rotation(math::RotateTowards(t->rotation(), want, a->angularSpeed * dt));
        }
    }
}

}  // namespace engine
