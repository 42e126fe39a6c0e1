/*
 * Gives a physics test its own engine and puts colliders into it: a box or sphere starts out
 * static and becomes a moving body when its collider is passed on to get a rigid body.
 */
#pragma once
// A quiet engine and small builders for physics scenes.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace phystest {

struct World {
    // Owns the engine and the objects in it. The pointers the helpers return are borrowed and must
    // not be used after the World is gone.
    std::unique_ptr<engine::Engine> e;
    engine::Physics* physics;
    World() : e(std::make_unique<engine::Engine>()) {
        e->log().set_echo(false);
        physics = &e->service<engine::Physics>();
    }
    engine::BoxCollider* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, int layer = 0) {
        engine::GameObject* g = e->CreateGameObject(name);
        g->layer = layer;
        g->transform()->set_position(pos);
        auto* b = g->AddComponent<engine::BoxCollider>();
        b->set_size(size);
        return b;
    }
    engine::SphereCollider* Sphere(const std::string& name, glm::vec3 pos, float r, int layer = 0) {
        engine::GameObject* g = e->CreateGameObject(name);
        g->layer = layer;
        g->transform()->set_position(pos);
        auto* s = g->AddComponent<engine::SphereCollider>();
        s->set_radius(r);
        return s;
    }
    engine::Rigidbody* Body(engine::Collider* c, float mass = 1.0f) {
        auto* rb = c->gameObject()->AddComponent<engine::Rigidbody>();
        rb->set_mass(mass);
        return rb;
    }
    // A height of 1 centred at -0.5 puts the top face at y = 0, so a 1 m crate rests with its
    // centre at 0.5.
    engine::BoxCollider* Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}); }
};

}  // namespace phystest
