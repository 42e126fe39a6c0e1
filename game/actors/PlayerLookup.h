#pragma once
// The player as every enemy finds it each frame: the first active object tagged "Player", in
// load order. Forty enemies asking for it frame after frame would each walk the whole scene, so
// the answer is kept for the frame and asked for again only when the object has since been
// switched off, destroyed or untagged (the robot folding into its car mid-frame).
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Service.h"

namespace game {

class PlayerLookup : public engine::Service {
public:
    static constexpr int kRank = engine::service_rank::Game + 20;  // no phases of its own
    explicit PlayerLookup(engine::Engine& engine) : Service(engine) {}

    engine::GameObject* Find();

private:
    engine::Ref<engine::GameObject> found_;
    long frame_ = -1;
    bool none_ = false;  // nothing was found this frame
};

// Shorthand for engine.service<PlayerLookup>().Find().
engine::GameObject* FindPlayer(engine::Engine& engine);

}  // namespace game
