#pragma once
// A flashing light of a thing: every physics step the first material of its renderer takes a
// new random colour (hue, saturation and value each uniform in 0..1, fully opaque).
#include <random>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Renderer;
}

namespace game {

class ChangeColor : public engine::Behaviour {
    ENGINE_TYPE(ChangeColor)
public:
    engine::Ref<engine::Renderer> rend;
    unsigned seed = 1;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    std::minstd_rand rng_;
};

}  // namespace game
