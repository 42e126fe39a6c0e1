#pragma once
// An agent that walks its object along the navigation mesh to a destination: it plans a path,
// accelerates to `speed`, steers round corners and other agents, turns towards its motion at
// `angularSpeed` and brakes to a stop at the destination (within stoppingDistance).
// Switched off, it stays where it is and keeps its destination; switched on again, it picks
// the destination up from where it stands. A transform moved by code moves the agent too.
// The transform stands on the collider under the mesh (the baked surface floats up to one
// cell height above it), plus baseOffset.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class Navigation;

class NavMeshAgent : public Behaviour {
    ENGINE_TYPE(NavMeshAgent)
public:
    // --- editor values (changes apply from the next frame) ---
    float speed = 3.5f;           // metres per second
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;    // metres per second squared
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;  // the transform stands this far above the mesh
    bool updatePosition = true;
    bool updateRotation = true;

    // Plans towards `target` (snapped to the mesh). Returns false when no mesh point is near it.
    bool SetDestination(const glm::vec3& target);
    glm::vec3 destination() const { return destination_; }
    bool hasPath() const { return hasDestination_; }
    bool pathPending() const;
    void ResetPath();
    bool isStopped() const { return stopped_; }
    void set_isStopped(bool s);
    // Moves the agent to a point of the mesh at once, dropping nothing but its place.
    bool Warp(const glm::vec3& position);

    // Along the path still to walk; 0 without a destination.
    float remainingDistance() const;
    glm::vec3 velocity() const;
    void set_velocity(const glm::vec3& v);
    glm::vec3 desiredVelocity() const;
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    // The corners of the current path from the agent's position (for debugging and gizmos).
    std::vector<glm::vec3> pathCorners() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDetached() override;

private:
    friend class Navigation;
    long sequence_ = -1;
    int crowdIndex_ = -1;
    glm::vec3 destination_{0.0f};
    glm::vec3 target_{0.0f};  // the destination snapped to the mesh
    bool hasDestination_ = false;
    bool moveRequested_ = false;  // the crowd is walking towards target_
    bool arrived_ = false;
    bool stopped_ = false;
    bool warnedOffMesh_ = false;
    glm::vec3 written_{0.0f};  // where this agent last put the transform
    glm::vec3 meshPosition_{NAN};
    float standY_ = 0.0f;
    glm::vec3 pendingVelocity_{0.0f};
    float lastSpeed_ = -1, lastAccel_ = -1, lastRadius_ = -1, lastHeight_ = -1;
};

}  // namespace engine
