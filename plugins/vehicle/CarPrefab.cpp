/*
 * Assembles a drivable car from primitive shapes, or gives an existing model the physics and
 * controller it needs. BuildCar lays out the body and four wheel objects, then hands them to
 * MakeDrivable, which derives each suspension mount from where its wheel object stands. Wheel
 * order is shared by both: the front pair comes first. BuildChaseCamera is a separate step that
 * needs a finished car to aim at.
 */
#include "plugins/vehicle/CarPrefab.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "plugins/vehicle/CarController.h"
#include "plugins/vehicle/ChaseCamera.h"

namespace vehicle {

namespace {

std::shared_ptr<engine::Material> Paint(const std::string& name, glm::vec4 color, float gloss) {
    auto m = std::make_shared<engine::Material>(name);
    m->color = color;
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// The size goes to the mesh filter and the transform's scale is not touched, so a child such as
// the cabin is placed in plain units relative to its parent's centre.
engine::GameObject* Shape(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                          engine::MeshShape shape, glm::vec3 size, glm::vec3 at,
                          const std::shared_ptr<engine::Material>& paint) {
    engine::GameObject* g = e.CreateGameObject(name, parent);
    g->transform()->set_localPosition(at);
    auto* f = g->AddComponent<engine::MeshFilter>();
    f->shape = shape;
    f->size = size;
    g->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(paint);
    return g;
}

}  // namespace

// The wheel positions are read as local ones, so the wheel objects should be direct children of
// the car or share its frame. They must already be in place when this is called.
CarController* MakeDrivable(engine::GameObject* car, const DrivableSpec& def,
                            const std::vector<engine::Transform*>& wheels) {
    auto* box = car->AddComponent<engine::BoxCollider>();
    box->set_size(def.bodySize);
    box->set_center(def.bodyCentre);
    auto* rb = car->AddComponent<engine::Rigidbody>();
    rb->set_mass(def.mass);
    rb->set_angularDrag(0.3f);
    auto* vehicle = car->AddComponent<engine::RaycastVehicle>();
    auto* controller = car->AddComponent<CarController>();
    // Standing, each spring carries its share of the weight and is shorter than at rest by
    // g / (stiffness x wheels) (stiffness is per unit of mass). Mounting it that much lower keeps
    // the body at the height the model was drawn at, instead of sunk onto its tyres.
    const float g = glm::length(car->engine().service<engine::Physics>().gravity());
    // With gravity 9.81, stiffness 20 and four wheels the sag is 9.81 / 80, about 0.12. The cap
    // keeps the mount from dropping below the wheel object, and no wheels or no stiffness skips
    // the division.
    const float sag = wheels.empty() || def.wheel.suspensionStiffness <= 0.0f
                          ? 0.0f
                          : std::min(g / (def.wheel.suspensionStiffness * static_cast<float>(wheels.size())),
                                     def.wheel.suspensionRestLength);
    for (size_t i = 0; i < wheels.size(); ++i) {
        engine::WheelSettings w = def.wheel;
        // For a wheel at height 0.30, a rest length of 0.30 and a sag of 0.12, the mount is at
        // 0.48; the loaded spring, 0.18 long, brings the wheel back to 0.30.
        w.connection = wheels[i]->localPosition() + glm::vec3(0.0f, w.suspensionRestLength - sag, 0.0f);
        w.front = i < 2;
        vehicle->AddWheel(w);
        // Added in step with AddWheel because the controller pairs visual i with simulated wheel
        // i.
        controller->wheelVisuals.emplace_back(wheels[i]);
    }
    return controller;
}

engine::GameObject* BuildCar(engine::Engine& e, const CarSpec& def, engine::GameObject* parent) {
    engine::Engine::BuildScope build(e);
    engine::GameObject* car = e.CreateGameObject(def.name, parent);
    car->transform()->set_position(def.position);
    car->transform()->set_rotation(engine::math::Euler(0.0f, def.heading, 0.0f));

    // The body's origin sits at the axles' height, below the box, so the weight rides low and
    // the car keeps its wheels down in corners.
    const float mount = def.wheelRadius * 0.8f;
    DrivableSpec drive;
    drive.mass = def.mass;
    drive.bodySize = def.bodySize;
    // The underside of the box ends up 0.1 below mount. With the default sizes mount is 0.304, the
    // centre 0.554 and the underside 0.204 above the origin.
    drive.bodyCentre = {0.0f, mount + def.bodySize.y * 0.5f - 0.1f, 0.0f};
    drive.wheel.radius = def.wheelRadius;

    auto paint = Paint("CarPaint", {0.85f, 0.2f, 0.12f, 1.0f}, 0.7f);
    auto glass = Paint("CarGlass", {0.15f, 0.2f, 0.28f, 1.0f}, 0.9f);
    auto rubber = Paint("Tyre", {0.08f, 0.08f, 0.09f, 1.0f}, 0.1f);
    engine::GameObject* body =
        Shape(e, "Body", car, engine::MeshShape::Box, def.bodySize, drive.bodyCentre, paint);
    // With the default body the cabin is 0.49 high and centred 0.56 above the body's centre, so
    // its base at 0.315 sinks slightly into the roof at 0.35 and leaves no gap.
    Shape(e, "Cabin", body, engine::MeshShape::Box,
          {def.bodySize.x * 0.8f, def.bodySize.y * 0.7f, def.bodySize.z * 0.45f},
          {0.0f, def.bodySize.y * 0.8f, -def.bodySize.z * 0.08f}, glass);

    const float x = def.track * 0.5f, z = def.wheelBase * 0.5f;
    // Front is +z. MakeDrivable steers the first two entries, so reordering these would make the
    // wrong wheels steer.
    const glm::vec3 mounts[4] = {{-x, mount, z}, {x, mount, z}, {-x, mount, -z}, {x, mount, -z}};
    std::vector<engine::Transform*> wheels;
    for (int i = 0; i < 4; ++i) {
        // The wheel object takes the simulated pose; the tyre inside lies along the axle.
        engine::GameObject* wheel = e.CreateGameObject("Wheel" + std::to_string(i), car);
        // MakeDrivable adds this rest length back, less the sag, so both must use the same
        // drive.wheel settings.
        wheel->transform()->set_localPosition(mounts[i] - glm::vec3(0.0f, drive.wheel.suspensionRestLength, 0.0f));
        engine::GameObject* tyre =
            Shape(e, "Tyre", wheel, engine::MeshShape::Cylinder,
                  {def.wheelRadius * 2.0f, 0.3f, def.wheelRadius * 2.0f}, glm::vec3(0.0f), rubber);
        // Turns the cylinder's long axis from y to x. The turn belongs on the child because the
        // controller overwrites the wheel object's own rotation every frame.
        tyre->transform()->set_localRotation(engine::math::Euler(0.0f, 0.0f, 90.0f));
        wheels.push_back(wheel->transform());
    }
    MakeDrivable(car, drive, wheels);
    return car;
}

ChaseCamera* BuildChaseCamera(engine::Engine& e, engine::GameObject* car, const std::string& name) {
    engine::Engine::BuildScope build(e);
    engine::GameObject* g = e.CreateGameObject(name);
    g->AddComponent<engine::Camera>();
    auto* chase = g->AddComponent<ChaseCamera>();
    chase->target = car->transform();
    // The offset is in the car's frame, so the camera starts behind the car whatever its heading.
    // The position is set before LookAt, since the viewing direction depends on it.
    g->transform()->set_position(car->transform()->TransformPoint({0.0f, chase->height, -chase->distance}));
    g->transform()->LookAt(car->transform()->position() + glm::vec3(0.0f, chase->lookHeight, 0.0f));
    return chase;
}

}  // namespace vehicle
