#pragma once
// The GamePlay scene: every level of the catalogue (assets/levels.json) with its objects, finish
// points and items, the spawn points, the three robot bodies and their cars, the controller on the
// object tagged "GameController", the sounds, and the canvas with the HUD, the starting panel and
// the pause, help, exit, outcome and loading panels. Reading the catalogue and baking the chosen
// level's navigation mesh are the scene's prepare steps, so a background load gives each a frame
// of its own and the scene's first frame bakes nothing.
//
// The robot bodies are placeholders (a capsule with a rigid body and a camera behind it) until the
// robots themselves arrive; every level is won through its finish points, whose trigger calls
// KivDemo.TaskComplete when the object tagged "Player" enters it.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/nav/NavMesh.h"
#include "game/session/LevelCatalogue.h"

namespace game {

class GamePlayScene : public engine::SceneBuilder {
public:
    int PrepareSteps() const override { return 2; }
    void Prepare(engine::Engine& engine, int step) override;
    void Build(engine::Engine& engine) override;

private:
    void BakeNavigation(engine::Engine& engine);

    std::optional<LevelCatalogue> catalogue_;
    std::shared_ptr<engine::NavMesh> navMesh_;
    std::string navMessage_;
};

std::unique_ptr<engine::SceneBuilder> MakeGamePlayScene();

}  // namespace game
