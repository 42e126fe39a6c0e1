/*
 * Builds a small driving scene that each test sets up and steps for itself. A test adds ground or
 * boxes, places the car, sets the axes and then advances the engine, since nothing here moves time
 * on. Car fills the raw pointers that the readers below dereference unchecked, so it has to come
 * before them. The engine pointer held here keeps the scene alive.
 */
#pragma once
// A quiet engine with flat ground and the ready-made car, driven through the virtual axes.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "plugins/vehicle/CarController.h"
#include "plugins/vehicle/CarPrefab.h"
#include "plugins/vehicle/ChaseCamera.h"

namespace cartest {

struct World {
    std::unique_ptr<engine::Engine> e;
    engine::GameObject* car = nullptr;
    vehicle::CarController* controller = nullptr;
    World() : e(std::make_unique<engine::Engine>()) {
        e->log().set_echo(false);
        e->service<engine::Physics>();
    }
    engine::GameObject* Box(const std::string& name, glm::vec3 at, glm::vec3 size, glm::vec3 euler = {}) {
        engine::GameObject* g = e->CreateGameObject(name);
        g->transform()->set_position(at);
        // Angles are in degrees: the ramp test's -12 about x makes the box rise along +Z.
        g->transform()->set_rotation(engine::math::Euler(euler));
        g->AddComponent<engine::BoxCollider>()->set_size(size);
        return g;
    }
    // Centred half its height below zero, so the top surface lies at y = 0.
    void Ground() { Box("Ground", {0, -0.5f, 0}, {400, 1, 400}); }
    void Car(glm::vec3 at = {0, 0.6f, 0}, float heading = 0.0f) {
        vehicle::CarSpec def;
        def.position = at;
        def.heading = heading;
        car = vehicle::BuildCar(*e, def);
        controller = car->GetComponent<vehicle::CarController>();
    }
    void Axes(float h, float v) {
        auto& input = e->service<engine::Input>();
        input.SetAxis("Horizontal", h);
        input.SetAxis("Vertical", v);
    }
    engine::Transform* t() const { return car->transform(); }
    float Speed() const { return controller->speed(); }
    float Heading() const {  // degrees, +X of +Z positive
        const glm::vec3 f = car->transform()->forward();
        // Facing +Z gives 0, +X gives 90 and -X gives -90.
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

}  // namespace cartest
