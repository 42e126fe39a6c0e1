#pragma once
// A fresh "process" per test for the menus: a quiet engine with a captured log, its own empty
// data folder and the game's assets, the game's scenes registered, default session records, and
// an ad manager whose five sequences only count the requests they get.
#include <gtest/gtest.h>

#include "tests/support/NewProcess.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/ads/AdManager.h"
#include "game/scenes/GameScenes.h"
#include "game/session/GameManager.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/SaveDataJson.h"
#include "game/session/Session.h"

namespace menutest {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

struct MenuTest : ::testing::Test {
    enginetest::TempDir data;
    std::string dir = data.path();
    std::unique_ptr<engine::Engine> e;
    engine::Ref<game::AdManager> ads;

    MenuTest() { NewProcess(); }
    ~MenuTest() override { enginetest::EndProcess(e); }

    // A restart on the same data folder, with the game's scenes and a counting ad manager.
    void NewProcess() {
        enginetest::NewProcess(e, dir);
        game::RegisterScenes(e->scenes());
        InstallAds();
    }

    // Every sequence a long rotation of networks that show nothing, so its position counts the
    // requests made of it.
    void InstallAds() {
        engine::Engine::BuildScope build(*e);
        engine::GameObject* g = e->CreateGameObject("AdManager");
        auto* m = g->AddComponent<game::AdManager>();
        for (int i = 0; i < 5; ++i) {
            game::AdSequence s;
            s.adSequence.assign(1000, game::AdNetwork::CHARTBOOST);
            s.skipFirst = false;
            m->adSequences.push_back(s);
        }
        ads = m;
    }
    int AdRequests(int sequence) const { return ads->adSequences[static_cast<size_t>(sequence)].Count(); }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) e->Step(kFrame);
    }
    // Loads a scene and runs the frame in which it starts.
    void Enter(const std::string& scene) {
        e->scenes().LoadScene(scene);
        Frame();
        ASSERT_EQ(e->scenes().activeSceneName(), scene);
    }

    engine::GameObject* Obj(const std::string& name) const {
        engine::GameObject* found = nullptr;
        e->ForEachObject(true, [&](engine::GameObject& g) {
            if (g.name == name && !g.destroyed()) found = &g;
            return found == nullptr;
        });
        return found;
    }
    bool Shown(const std::string& name) const {
        engine::GameObject* g = Obj(name);
        return g && g->activeInHierarchy();
    }
    std::string TextOf(const std::string& name) const {
        engine::GameObject* g = Obj(name);
        engine::Text* t = g ? g->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no text " + name + ">";
    }
    bool Click(const std::string& name) { return e->service<engine::UISystem>().Click(name); }
    void Key(const std::string& name, bool down) { e->service<engine::Input>().QueueKey(name, down); }
    bool AudioPaused() { return e->service<engine::Audio>().paused(); }

    // --- the progress file ---
    std::string SavePath() const { return engine::files::Join(dir, "SavedGame.json"); }
    bool FileExists() const { return engine::files::Exists(SavePath()); }
    game::SaveData File() const {
        game::SaveData d;
        auto text = engine::files::ReadAll(SavePath());
        EXPECT_TRUE(text && game::ReadSaveDataJson(*text, d)) << "progress file unreadable";
        return d;
    }
    // Writes a valid progress file (as a save would) without leaving anything live behind.
    void WriteFile(const game::SaveData& d) {
        auto keep = std::move(game::SaveData::Instance);
        game::SaveData::Instance = std::make_unique<game::SaveData>(d);
        game::Kiv_SaveLoad::SaveProgress();
        game::SaveData::Instance = std::move(keep);
    }
};

}  // namespace menutest
