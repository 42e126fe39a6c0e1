#pragma once
// An engine that keeps its log off standard output but captured, for tests to read.
#include <memory>

#include "engine/core/Engine.h"

namespace enginetest {

inline std::unique_ptr<engine::Engine> QuietEngine() {
    auto e = std::make_unique<engine::Engine>();
    e->log().set_echo(false);
    return e;
}

}  // namespace enginetest
