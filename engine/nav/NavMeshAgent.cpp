/*
 * Steers one game object through the crowd held by the Navigation service. The agent keeps its own
 * wishes (destination, stopped, pending velocity) and passes them on when it has a crowd slot,
 * which a crowdIndex_ of zero or more stands for. Every call therefore works without a slot too,
 * by storing the wish or returning a neutral answer. moveRequested_ tells whether the crowd
 * currently has a target for this agent, and stopping clears it while the destination stays.
 */
#include "engine/nav/NavMeshAgent.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/Engine.h"
#include "engine/nav/Navigation.h"

namespace engine {

void NavMeshAgent::OnEnable() { engine().service<Navigation>().AddAgent(this); }

void NavMeshAgent::OnDisable() {
    // Uses findService, which may return null, so switching off does not depend on the service
    // being there.
    if (auto* n = engine().findService<Navigation>()) n->RemoveAgent(this);
}

void NavMeshAgent::OnDetached() {
    if (auto* n = engine().findService<Navigation>()) n->RemoveAgent(this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    // One NaN or infinite component makes the sum non-finite, so a single test covers all three.
    if (!std::isfinite(target.x + target.y + target.z)) {
        engine().log().Error("NavMeshAgent on " + gameObject()->name + ": destination is not a finite point");
        return false;
    }
    // Asking for the same place again (callers may ask every frame) changes nothing.
    if (hasDestination_ && glm::length(target - destination_) < 1e-3f &&
        (moveRequested_ || arrived_ || crowdIndex_ < 0 || stopped_))
        return true;
    destination_ = target;
    hasDestination_ = true;
    arrived_ = false;
    Navigation& nav = engine().service<Navigation>();
    if (crowdIndex_ >= 0) {
        nav.RequestMove(this);
        // A stopped agent counts as success, because its destination is kept and requested when it
        // is released.
        return moveRequested_ || stopped_;
    }
    target_ = target;
    if (nav.navMesh()) {
        NavMeshHit hit;
        // The destination is already stored; the result only tells whether the mesh comes within 8
        // m of it.
        return nav.navMesh()->SamplePosition(target, hit, 8.0f);
    }
    return true;  // taken up once the agent is on a mesh
}

bool NavMeshAgent::pathPending() const {
    Navigation* nav = engine().findService<Navigation>();
    if (!moveRequested_ || !nav || !nav->crowd() || crowdIndex_ < 0) return false;
    const dtCrowdAgent* ag = nav->crowd()->getAgent(crowdIndex_);
    // These three states cover the time from the request until the crowd has a path or gives up.
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    arrived_ = false;
    Navigation* nav = engine().findService<Navigation>();
    // Must run before moveRequested_ is cleared, since that flag tells whether the crowd has a
    // target to drop.
    if (moveRequested_ && nav && nav->crowd() && crowdIndex_ >= 0) nav->crowd()->resetMoveTarget(crowdIndex_);
    moveRequested_ = false;
}

void NavMeshAgent::set_isStopped(bool s) {
    if (s == stopped_) return;
    stopped_ = s;
    Navigation* nav = engine().findService<Navigation>();
    if (!nav || !nav->crowd() || crowdIndex_ < 0) return;
    if (s) {
        // Only the crowd's target is dropped. hasDestination_ stays set, so the branch below can
        // ask for the same place again.
        if (moveRequested_) nav->crowd()->resetMoveTarget(crowdIndex_);
        moveRequested_ = false;
    } else if (hasDestination_ && !arrived_) {
        nav->RequestMove(this);
    }
}

// With a mesh loaded, the point must be within 8 m of it, or the agent stays put and false comes
// back. The object is placed at p itself, not at the nearest mesh point.
bool NavMeshAgent::Warp(const glm::vec3& p) {
    Navigation& nav = engine().service<Navigation>();
    if (nav.navMesh()) {
        NavMeshHit hit;
        if (!nav.navMesh()->SamplePosition(p, hit, 8.0f)) {
            engine().log().Warning("NavMeshAgent on " + gameObject()->name + ": cannot warp off the navigation mesh");
            return false;
        }
    }
    transform()->set_position(p);
    if (crowdIndex_ >= 0) {
        bool moving = moveRequested_;
        // Leaving and rejoining the crowd makes it take up the new position instead of steering on
        // from the old one.
        nav.TakeOutOfCrowd(this);
        nav.PlaceInCrowd(this);
        if (!moving) moveRequested_ = false;
    }
    return true;
}

float NavMeshAgent::remainingDistance() const {
    Navigation* nav = engine().findService<Navigation>();
    return nav ? nav->RemainingDistance(this) : 0.0f;
}

glm::vec3 NavMeshAgent::velocity() const {
    Navigation* nav = engine().findService<Navigation>();
    if (!nav || !nav->crowd() || crowdIndex_ < 0) return glm::vec3(0.0f);
    const float* v = nav->crowd()->getAgent(crowdIndex_)->vel;
    return glm::vec3(v[0], v[1], v[2]);
}

void NavMeshAgent::set_velocity(const glm::vec3& v) {
    Navigation* nav = engine().findService<Navigation>();
    if (!nav || !nav->crowd() || crowdIndex_ < 0) {
        // Without a slot there is no crowd agent to write to, so the value is kept aside.
        pendingVelocity_ = v;
        return;
    }
    dtCrowdAgent* ag = nav->crowd()->getEditableAgent(crowdIndex_);
    ag->vel[0] = v.x, ag->vel[1] = v.y, ag->vel[2] = v.z;
}

glm::vec3 NavMeshAgent::desiredVelocity() const {
    Navigation* nav = engine().findService<Navigation>();
    if (!nav || !nav->crowd() || crowdIndex_ < 0) return glm::vec3(0.0f);
    // dvel is the velocity steering asks for, before avoidance of other agents; velocity() reads
    // the actual one.
    const float* v = nav->crowd()->getAgent(crowdIndex_)->dvel;
    return glm::vec3(v[0], v[1], v[2]);
}

std::vector<glm::vec3> NavMeshAgent::pathCorners() const {
    std::vector<glm::vec3> out;
    Navigation* nav = engine().findService<Navigation>();
    if (!nav || !nav->crowd() || crowdIndex_ < 0) return out;
    dtCrowdAgent* ag = nav->crowd()->getEditableAgent(crowdIndex_);
    // The agent's own position comes first, so an empty list means it is not in the crowd, and a
    // single point that it has no usable path.
    out.emplace_back(ag->npos[0], ag->npos[1], ag->npos[2]);
    if (!moveRequested_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return out;
    // At most this many corners are reported after the agent's position; they sit on the stack.
    constexpr int kMax = 256;
    float corners[kMax * 3];
    unsigned char flags[kMax];
    dtPolyRef polys[kMax];
    // Detour asks for a non-const query here, while the crowd hands out only a const one.
    int n = ag->corridor.findCorners(corners, flags, polys, kMax, const_cast<dtNavMeshQuery*>(nav->crowd()->getNavMeshQuery()),
                                     nav->crowd()->getFilter(0));
    for (int i = 0; i < n; ++i) out.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    return out;
}

}  // namespace engine
