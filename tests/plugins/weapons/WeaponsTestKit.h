#pragma once
// A quiet engine with ground, targets that record the damage messages they get, and launchers.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "plugins/weapons/ProjectilePool.h"
#include "plugins/weapons/Weapon.h"
#include "plugins/weapons/WeaponLauncher.h"

namespace weaponstest {

// Writes down every "DamageGot" (as the player's health takes it, a float) and "ApplyDamage"
// (as a target takes it, an int).
class DamageLog : public engine::Behaviour {
    ENGINE_TYPE(DamageLog)
    ENGINE_OPERATIONS(DamageLog, DamageGot, ApplyDamage)
public:
    std::vector<float> got;
    std::vector<int> applied;

private:
    void DamageGot(float amount) { got.push_back(amount); }
    void ApplyDamage(int amount) { applied.push_back(amount); }
};

struct World {
    std::unique_ptr<engine::Engine> e;
    engine::Physics* physics;
    World() : e(std::make_unique<engine::Engine>()) {
        e->log().set_echo(false);
        physics = &e->service<engine::Physics>();
    }
    // A box target with a damage log; `mass` > 0 gives it a rigid body.
    DamageLog* Target(const std::string& name, glm::vec3 at, const std::string& tag = "Untagged", float mass = 0.0f,
                      glm::vec3 size = {1, 1, 1}) {
        engine::GameObject* g = e->CreateGameObject(name);
        g->tag = tag;
        g->transform()->set_position(at);
        g->AddComponent<engine::BoxCollider>()->set_size(size);
        if (mass > 0) g->AddComponent<engine::Rigidbody>()->set_mass(mass);
        return g->AddComponent<DamageLog>();
    }
    // A launcher at `at` facing +Z (or `yaw`), unlimited unless given ammo.
    weapons::WeaponLauncher* Launcher(const std::string& name, glm::vec3 at, float yaw = 0.0f,
                                      engine::GameObject* parent = nullptr) {
        engine::GameObject* g = e->CreateGameObject(name, parent);
        g->transform()->set_position(at);
        g->transform()->set_rotation(engine::math::Euler(0.0f, yaw, 0.0f));
        auto* l = g->AddComponent<weapons::WeaponLauncher>();
        l->infiniteAmmo = true;
        l->fireInterval = 0.0f;
        return l;
    }
    weapons::ProjectilePool& pool() { return weapons::ProjectilePool::For(*e); }
    void Frames(int n) { e->StepFrames(n); }
};

}  // namespace weaponstest
