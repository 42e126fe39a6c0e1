#pragma once
// A small level: a 40 x 40 m floor with a 16 m wall across the middle (x = 0, z from -8 to 8).
#include <memory>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace navtest {

inline void BuildLevel(engine::Engine& e) {
    auto box = [&](const char* name, glm::vec3 pos, glm::vec3 size) {
        engine::GameObject* g = e.CreateGameObject(name);
        g->transform()->set_position(pos);
        g->AddComponent<engine::BoxCollider>()->set_size(size);
    };
    box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    box("Wall", {0, 1.5f, 0}, {1, 3, 16});
}

struct Level {
    std::unique_ptr<engine::Engine> e;
    engine::Navigation* nav;
    Level() : e(std::make_unique<engine::Engine>()) {
        e->log().set_echo(false);
        BuildLevel(*e);
        nav = &e->service<engine::Navigation>();
    }
    engine::NavMeshAgent* Agent(const char* name, glm::vec3 pos) {
        engine::GameObject* g = e->CreateGameObject(name);
        g->transform()->set_position(pos);
        return g->AddComponent<engine::NavMeshAgent>();
    }
};

// True when a segment stays clear of the wall (grown by the agent radius).
inline bool ClearOfWall(glm::vec3 a, glm::vec3 b, float radius) {
    for (int i = 0; i <= 50; ++i) {
        glm::vec3 p = a + (b - a) * (static_cast<float>(i) / 50.0f);
        // Voxels of 0.25 m may bring a corner a little closer than the radius.
        if (std::abs(p.x) < 0.5f + radius - 0.2f && std::abs(p.z) < 8.0f + radius - 0.2f) return false;
    }
    return true;
}

}  // namespace navtest
