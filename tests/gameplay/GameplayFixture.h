#pragma once
// A fresh "process" per test with the GamePlay scene registered: a quiet engine whose log is
// captured, its own empty data folder, an assets folder of its own when a test writes a
// catalogue (the game's real assets otherwise), default session records, the engine bound.
#include <gtest/gtest.h>

#include "tests/support/NewProcess.h"
#include "tests/support/TempDir.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/ui/UISystem.h"
#include "game/scenes/GamePlayScene.h"
#include "game/session/GameManager.h"
#include "game/session/Kiv_GameController.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/Session.h"

namespace gameplaytest {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;

// A level of a test catalogue: the spawn at the origin plus the given members.
inline json Level(json members = json::object()) {
    json level = {{"spawn", {{"position", {0, 0, 0}}, {"heading", 0}}}};
    level.update(members);
    return level;
}
// An objective completed at a finish point (a 6 m box) at x, z.
inline json AtPoint(float x, float z) {
    return {{"instruction", "go"}, {"finishPoint", {{"position", {x, 2, z}}, {"size", {6, 4, 6}}}}};
}
inline json Coins(int minTime, int maxTime, int amount) {
    return {{"minTime", minTime}, {"maxTime", maxTime}, {"rewardInfo", {{{"type", "Coins"}, {"amount", amount}}}}};
}

struct GameplayTest : ::testing::Test {
    enginetest::TempDir data;
    enginetest::TempDir ownAssets;
    std::string dir = data.path();
    std::string assets;  // own assets folder, once a test writes a catalogue
    std::unique_ptr<engine::Engine> e;

    GameplayTest() { NewProcess(); }
    ~GameplayTest() override { enginetest::EndProcess(e); }

    // A restart on the same data folder, with the gameplay scene.
    void NewProcess() {
        enginetest::NewProcess(e, dir, assets.empty() ? IRONFOLD_ASSETS_DIR : assets,
                               std::getenv("GAMEPLAY_ECHO") != nullptr);
        e->scenes().Register("GamePlay", &game::MakeGamePlayScene);
    }

    // Writes the level index (levels written in place) into this test's own assets folder (the
    // real Resources, models and sounds stay reachable).
    void WriteCatalogueText(const std::string& text) {
        if (assets.empty()) {
            assets = ownAssets.path();
            for (const char* shared : {"Resources", "models", "sounds"})
                fs::create_directory_symlink(fs::path(IRONFOLD_ASSETS_DIR) / shared, fs::path(assets) / shared);
        }
        fs::create_directories(fs::path(assets) / "levels");
        ASSERT_TRUE(engine::files::WriteAtomic(engine::files::Join(assets, "levels/index.json"), text));
        e->resources().set_assetsDir(assets);
    }
    void UseLevels(const std::vector<json>& levels) {
        json reasons = json::array({{{"reason", "Mission failed!"}, {"icon", "Icons/MissionFailed"}},
                                    {{"reason", "The convoy got away!"}, {"icon", "Icons/ConvoyEscaped"}}});
        WriteCatalogueText(json{{"gameOverReasons", reasons}, {"levels", levels}}.dump(2));
    }

    // Saves a progress file as an earlier run would have left it; the next run starts fresh.
    void SaveProgress(const std::function<void(game::SaveData&)>& edit) {
        game::session::InitializeGame(*e);
        edit(*game::SaveData::Instance);
        game::Kiv_SaveLoad::SaveProgress();
        NewProcess();
    }
    std::string ProgressText() const {
        return engine::files::ReadAll(engine::files::Join(dir, "SavedGame.json")).value_or("<missing>");
    }
    json Progress() const { return json::parse(ProgressText(), nullptr, false); }

    // Opens the gameplay scene as the level selection would, and runs its first frame.
    game::Kiv_GameController* Play(int level, int robot = 1) {
        game::GameManager::Instance().CurrentLevel = level;
        game::GameManager::Instance().CurrentPlayer = robot;
        e->scenes().LoadScene("GamePlay");
        e->Step(kFrame);
        return Controller();
    }
    game::Kiv_GameController* Controller() const { return e->FindObjectOfType<game::Kiv_GameController>(); }

    // Any object of that name, active or not.
    engine::GameObject* Any(const std::string& name) const {
        engine::GameObject* found = nullptr;
        e->ForEachObject(true, [&](engine::GameObject& g) {
            if (g.name == name) found = &g;
            return found == nullptr;
        });
        return found;
    }
    bool Shown(const std::string& name) const {
        engine::GameObject* g = Any(name);
        return g && g->activeInHierarchy();
    }
    template <class T>
    T* Widget(const std::string& name) const {
        engine::GameObject* g = Any(name);
        return g ? g->GetComponent<T>() : nullptr;
    }

    // Steps frames until `done` holds (at most `limit` seconds) and returns the scaled time then.
    double StepUntil(const std::function<bool()>& done, double limit = 600) {
        const double end = e->time().realtimeSinceStartup() + limit;
        while (!done()) {
            if (e->time().realtimeSinceStartup() > end) {
                ADD_FAILURE() << "condition not reached within " << limit << " s";
                break;
            }
            e->Step(kFrame);
        }
        return e->time().time();
    }
    double RealUntil(const std::function<bool()>& done, double limit = 600) {
        StepUntil(done, limit);
        return e->time().realtimeSinceStartup();
    }

    // One-shots heard: those played during the global pause are dropped.
    int OneShots(const std::string& clip) {
        auto* silent = e->service<engine::Audio>().silentBackend();
        int n = 0;
        if (silent)
            for (auto& ev : silent->events())
                if (ev.kind == engine::AudioEventKind::OneShot && ev.clip == clip && !ev.paused) ++n;
        return n;
    }
    bool Logged(engine::LogLevel level, const std::string& text) const { return e->log().Contains(level, text); }
};

}  // namespace gameplaytest
