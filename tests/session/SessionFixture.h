#pragma once
// A fresh "process" per test: a quiet engine whose log is captured, its own empty data folder,
// default session records, and the engine bound to the session.
#include <gtest/gtest.h>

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

inline std::string MakeTempDir() {
    std::string tmpl = (fs::temp_directory_path() / "ironfold-session-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

struct SessionTest : ::testing::Test {
    std::string dir = MakeTempDir();
    std::unique_ptr<engine::Engine> e;

    SessionTest() { NewProcess(); }
    ~SessionTest() override {
        e.reset();
        game::session::ResetSession();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Ends the current engine and starts another on the same data folder, as a restart would.
    void NewProcess() {
        e.reset();
        game::session::ResetSession();
        e = std::make_unique<engine::Engine>();
        e->log().set_echo(false);
        e->application().set_persistentDataPath(dir);
        e->prefs().Open(engine::files::Join(dir, "prefs.json"));
        e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
        game::session::BindEngine(*e);
    }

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
