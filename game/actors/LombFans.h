#pragma once
// A spinning fan: turns its object about its own z axis by `Speed` degrees a second.
#include "engine/core/Behaviour.h"

namespace game {

class LombFans : public engine::Behaviour {
    ENGINE_TYPE(LombFans)
public:
    float Speed = 5.0f;

protected:
    void Update() override;
};

}  // namespace game
