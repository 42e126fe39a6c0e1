#pragma once
// A plain timed splash: two seconds after its scene starts it loads the scene at position 1 of
// the build list.
#include "engine/core/Behaviour.h"

namespace game {

class Splash : public engine::Behaviour {
    ENGINE_TYPE(Splash)
    ENGINE_OPERATIONS(Splash, PlayScene)
public:

    void Start() override;
    void PlayScene();
};

}  // namespace game
