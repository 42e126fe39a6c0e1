#include "game/Game.h"

#include "engine/core/Engine.h"
#include "engine/render/Models.h"
#include "game/actors/ActorInfo.h"
#include "game/actors/PlayerState.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/AutopilotDemo.h"
#include "game/menus/CharacterCatalogue.h"
#include "game/scenes/GameScenes.h"
#include "game/session/LevelCatalogue.h"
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
        // In a window, every model the showroom and the levels build is read in the background
        // from the first frame on, so that no scene's first frame stops to read them; a headless
        // run reads each when first used (the same models, no frames to spare).
        if (!options.headless)
            engine.service<engine::Models>().Preload({"robot_1", "robot_2", "robot_3", "transform_1", "transform_2",
                                                      "transform_3", "car_1", "car_2", "car_3", "car_body",
                                                      "enemy_robot", "enemy_car", "flying_car"});
        // The built-in player rides along from scene to scene: at once with --autopilot, else as
        // the main menu's demo after idle time.
        engine::GameObject* pilot = engine.CreateGameObject("Autopilot");
        engine.DontDestroyOnLoad(pilot);
        if (options.autopilot) {
            auto* autopilot = pilot->AddComponent<Autopilot>();
            autopilot->quitWhenDecided = options.headless;
            autopilot->hand.Seed(options.autopilotSeed);
        }
        else
            pilot->AddComponent<AutopilotDemo>();
    };
    g.checkOptions = [](engine::Engine& engine, const engine::app::Options& options) -> std::optional<std::string> {
        // A number past the catalogue would only fall back to level or robot 1 at run time.
        if (options.level > 0) {
            size_t levels = LevelCatalogue::Load(engine).levels.size();
            if (levels > 0 && static_cast<size_t>(options.level) > levels)
                return "--level " + std::to_string(options.level) + ": there are levels 1 to " + std::to_string(levels);
        }
        if (options.robot > 0) {
            size_t robots = CharacterCatalogue::Load(engine).size();
            if (robots > 0 && static_cast<size_t>(options.robot) > robots)
                return "--robot " + std::to_string(options.robot) + ": there are robots 1 to " + std::to_string(robots);
        }
        return std::nullopt;
    };
    g.sessionState = [] { return SessionState(); };
    g.sceneState = [](engine::Engine& engine) {
        nlohmann::json state = PlayerState(engine);
        if (engine.scenes().activeSceneName() == "GamePlay") state["actors"] = ActorsState(engine);
        return state;
    };
    return g;
}

}  // namespace game
