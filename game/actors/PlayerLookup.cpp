/*
 * Answers from a one-frame cache, and searches the scene by tag again on a new frame or once the
 * cached object stops qualifying.
 */
#include "game/actors/PlayerLookup.h"

#include "engine/core/Engine.h"

namespace game {

engine::GameObject* PlayerLookup::Find() {
    const long frame = engine().time().frameCount();
    if (frame == frame_) {
        // A miss is cached too, so a player switched on later this frame is found next frame.
        if (none_) return nullptr;
        engine::GameObject* g = found_.get();
        if (g && g->activeInHierarchy() && g->tag == "Player") return g;
    }
    engine::GameObject* g = engine().FindWithTag("Player");
    found_ = g;
    none_ = g == nullptr;
    frame_ = frame;
    return g;
}

engine::GameObject* FindPlayer(engine::Engine& engine) { return engine.service<PlayerLookup>().Find(); }

}  // namespace game
