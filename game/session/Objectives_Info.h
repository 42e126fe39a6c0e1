#pragma once
// One objective of a level. With a finish point it is reached there (its box trigger is switched on
// while it is the current objective); without one it is completed by other means, such as
// destroying targets.
#include <string>

#include "engine/core/GameObject.h"

namespace game {

struct Objectives_Info {
    engine::Ref<engine::GameObject> FinishPoint;  // may be absent
    std::string Instruction;
};

}  // namespace game
