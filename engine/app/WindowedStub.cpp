// Linked when the build has no windowed runtime.
#include <cstdio>

#include "engine/app/Runner.h"
#include "engine/app/Windowed.h"

namespace engine::app {

int RunWindowed(Engine&, const Options&, ScriptPlayer&) {
    std::fprintf(stderr, "ironfold: this build has no windowed runtime; run with --headless\n");
    return 1;
}

}  // namespace engine::app
