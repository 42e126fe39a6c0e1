// Feeds arbitrary bytes to the progress-file reader as the file a start-up finds. Whatever the
// file holds, the load must not crash, and the file it leaves must load again without a reset
// and give the same record. Also checks that whatever the reader accepts writes back and reads
// back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/SaveDataJson.h"
#include "game/session/Session.h"

namespace {

namespace fs = std::filesystem;
using game::SaveData;

// A folder on a memory file system where there is one: every reset syncs the rewritten file.
std::string MakeDataDir() {
    std::string base = "/dev/shm";
    if (const char* env = std::getenv("IRONFOLD_FUZZ_DIR")) base = env;
    std::error_code ec;
    if (!fs::is_directory(base, ec)) base = fs::temp_directory_path().string();
    std::string tmpl = (fs::path(base) / "ironfold-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return tmpl;
}

struct Harness {
    std::string dir = MakeDataDir();
    std::string path = engine::files::Join(dir, "SavedGame.json");
    engine::Engine engine;

    Harness() {
        engine.log().set_echo(false);
        engine.application().set_persistentDataPath(dir);
        game::session::BindEngine(engine);
    }
    ~Harness() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static Harness& Get() {
        static Harness h;
        return h;
    }

    void Load() {
        engine.log().Clear();
        SaveData::Instance = std::make_unique<SaveData>();
        game::Kiv_SaveLoad::LoadProgress();
    }
};

// Absent text and list are written as "" and [], so they read back present.
SaveData Normalised(SaveData d) {
    if (!d.hashOfSaveData) d.hashOfSaveData.emplace();
    if (!d.players) d.players.emplace();
    return d;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "progress_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = Harness::Get();
    const std::string text(reinterpret_cast<const char*>(data), size);

    SaveData parsed;
    if (game::ReadSaveDataJson(text, parsed)) {
        SaveData again;
        if (!game::ReadSaveDataJson(game::WriteSaveDataJson(parsed), again)) Fail("written record does not read back");
        if (Normalised(again) != Normalised(parsed)) Fail("record changed on a write and read");
    }

    {
        std::ofstream out(h.path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    h.Load();
    const SaveData first = *SaveData::Instance;
    if (!engine::files::Exists(h.path)) Fail("no progress file after a load");
    if (h.engine.log().Contains(engine::LogLevel::Error, "")) Fail("a load logged an error");

    h.Load();
    if (h.engine.log().Contains(engine::LogLevel::Warning, "Save file modification detected"))
        Fail("the file left by a load does not load");
    if (Normalised(*SaveData::Instance) != Normalised(first)) Fail("the file left by a load gives another record");
    return 0;
}
