#pragma once
// A scene's one object of a kind (its effects, its projectile pool) found without searching the
// scene on every use. Get returns the one in use while it is alive and active, else the first
// active one in the scene, else a new one: a root object named `name`, which rays pass through,
// carrying a T. It goes with the scene like any object; the next Get after that makes another.
//
//     using PoolDirectory = engine::SceneSingleton<ProjectilePool, engine::service_rank::Plugin + 50>;
//     ProjectilePool& pool = engine.service<PoolDirectory>().Get("ProjectilePool");
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Service.h"

namespace engine {

template <class T, int Rank>
class SceneSingleton : public Service {
public:
    static constexpr int kRank = Rank;  // no phases of its own
    explicit SceneSingleton(Engine& engine) : Service(engine) {}

    T& Get(const char* name) {
        if (T* t = current_.get(); t && !t->destroyed() && t->gameObject()->activeInHierarchy()) return *t;
        T* t = engine().template FindObjectOfType<T>();
        if (!t) {
            GameObject* g = engine().CreateGameObject(name);
            g->layer = layers::IgnoreRaycast;
            t = g->template AddComponent<T>();
        }
        current_ = Ref<T>(t);
        return *t;
    }
    // The one in use, or nullptr before the first Get (or once it has gone).
    T* current() const { return current_.get(); }

private:
    Ref<T> current_;
};

}  // namespace engine
