// Feeds arbitrary bytes to the model loader as a .glb or .gltf file. Whatever they hold, loading
// must not crash, and a model it accepts must build its object tree.
#include <cstddef>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/render/GltfLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Engine* e = [] {
        auto* engine = new engine::Engine();
        engine->log().set_echo(false);
        engine->log().set_capture(false);
        return engine;
    }();
    if (engine::ModelPtr model = engine::LoadGltf(data, size, "fuzz", e->log())) {
        if (engine::GameObject* root = model->Instantiate(*e)) e->Destroy(root);
        e->Step(1.0 / 60);
    }
    return 0;
}
