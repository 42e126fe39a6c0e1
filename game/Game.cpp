#include "game/Game.h"

#include "engine/core/Engine.h"
#include "game/scenes/GameScenes.h"
#include "game/session/GameManager.h"
#include "game/session/Session.h"

namespace game {

nlohmann::json SessionState() {
    const GameManager& gm = GameManager::Instance();
    return {
        {"Initialized", gm.Initialized},
        {"CurrentLevel", gm.CurrentLevel},
        {"CurrentPlayer", gm.CurrentPlayer},
        {"GameStatus", gm.GameStatus ? nlohmann::json(*gm.GameStatus) : nlohmann::json(nullptr)},
        {"Objectives", gm.Objectives},
        {"SessionAd", gm.SessionAd},
        {"SessionStatus", gm.SessionStatus},
        {"MyStars", gm.MyStars},
        {"Jet", gm.Jet},
        {"FollowCameraStart", gm.FollowCameraStart},
    };
}

engine::app::Game MakeGame() {
    engine::app::Game g;
    g.install = [](engine::Engine& engine, const engine::app::Options& options) {
        session::BindEngine(engine);
        RegisterScenes(engine.scenes());
        if (options.level > 0) GameManager::Instance().CurrentLevel = options.level;
        if (options.robot > 0) GameManager::Instance().CurrentPlayer = options.robot;
    };
    g.sessionState = [] { return SessionState(); };
    return g;
}

}  // namespace game
