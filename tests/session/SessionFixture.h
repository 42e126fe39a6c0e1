#pragma once
// A fresh "process" per test: a quiet engine whose log is captured, its own empty data folder,
// default session records, and the engine bound to the session.
#include <gtest/gtest.h>

#include "tests/support/NewProcess.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "game/session/GameManager.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/SaveDataJson.h"
#include "game/session/Session.h"

namespace game {
// Failures show a record as its file text.
inline void PrintTo(const SaveData& d, std::ostream* os) {
    *os << WriteSaveDataJson(d) << (d.players ? "" : " (players absent)");
}
}  // namespace game

namespace sessiontest {

namespace fs = std::filesystem;

struct SessionTest : ::testing::Test {
    enginetest::TempDir data;
    std::string dir = data.path();
    std::unique_ptr<engine::Engine> e;

    SessionTest() { NewProcess(); }
    ~SessionTest() override { enginetest::EndProcess(e); }

    void NewProcess() { enginetest::NewProcess(e, dir); }

    std::string SavePath() const { return engine::files::Join(dir, "SavedGame.json"); }
    std::string FileText() const { return engine::files::ReadAll(SavePath()).value_or("<missing>"); }
    void WriteFile(const std::string& text) const { ASSERT_TRUE(engine::files::WriteAtomic(SavePath(), text)); }

    // What a start-up does: a fresh live record, then the load.
    void Load() {
        game::SaveData::Instance = std::make_unique<game::SaveData>();
        game::Kiv_SaveLoad::LoadProgress();
    }

    // Captured log lines as "level: text".
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (auto& entry : e->log().entries()) {
            // The splash also creates the ad manager, which announces every access; not ours.
            if (entry.text == "initialize called...") continue;
            out.push_back(std::string(engine::Log::LevelName(entry.level)) + ": " + entry.text);
        }
        return out;
    }

    // The file a default record saves: its text with a valid digest.
    static std::string DefaultFileText() {
        game::SaveData d;
        d.hashOfSaveData = game::Kiv_SaveLoad::HashGenerator(game::WriteSaveDataJson(game::SaveData()));
        return game::WriteSaveDataJson(d);
    }

    // True when the file on disk loads in a new process without a reset.
    bool FileIsValid() {
        auto text = engine::files::ReadAll(SavePath());
        if (!text) return false;
        game::SaveData d;
        if (!game::ReadSaveDataJson(*text, d) || !d.hashOfSaveData) return false;
        game::SaveData copy(d.Level, d.Coins, d.Sound, d.LeaderPoints, d.GDPR);
        return *d.hashOfSaveData == game::Kiv_SaveLoad::HashGenerator(game::WriteSaveDataJson(copy));
    }
};

}  // namespace sessiontest
