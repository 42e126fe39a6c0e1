/*
 * Swaps control between the player's body and a parked car: Start leaves the car without input and
 * its camera off, and Toggle flips both while hiding the body or bringing it back.
 */
#include "game/actors/TestDrive.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "plugins/vehicle/CarController.h"

namespace game {

namespace {
constexpr float kStepOut = 3.0f;  // metres to the car's left
}

void TestDrive::Start() {
    if (car) car->inputEnabled = false;
    if (camera) camera->set_enabled(false);
}

void TestDrive::Update() {
    if (engine().service<engine::Input>().GetKeyDown(key)) Toggle();
}

void TestDrive::Toggle() {
    if (!car) return;
    driving_ = !driving_;
    car->inputEnabled = driving_;
    if (camera) camera->set_enabled(driving_);
    if (driving_) {
        // Held by reference until getting out, so the body hidden here is the one that returns.
        body_ = engine().FindWithTag("Player");
        if (engine::GameObject* b = body_.get()) b->SetActive(false);
    } else if (engine::GameObject* b = body_.get()) {
        engine::Transform* t = car->transform();
        glm::vec3 at = t->position() - t->right() * kStepOut;
        // A tilted car's right axis can point upwards, which would put the spot below height 0.
        at.y = std::max(at.y, 0.0f);
        b->transform()->set_position(at);
        b->SetActive(true);
        body_.reset();
    }
}

}  // namespace game
