#include "game/session/Kiv_SaveLoad.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include <openssl/evp.h>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/platform/Durable.h"
#include "game/session/SaveDataJson.h"
#include "game/session/Session.h"

namespace game {

namespace {

constexpr const char* kFileName = "SavedGame.json";

// The file is there but could not be read: until a read succeeds, saves are held back so the
// player's file is never replaced by the defaults the session plays on meanwhile.
bool readPending = false;

bool DigestMatches(const SaveData& d) {
    return d.hashOfSaveData && *d.hashOfSaveData == Kiv_SaveLoad::HashGenerator(Kiv_SaveLoad::SaveObjectJSON());
}

}  // namespace

std::string Kiv_SaveLoad::GetSavePath() {
    engine::Engine* e = session::BoundEngine();
    if (!e || e->application().persistentDataPath().empty()) {
        session::LogError("Progress file unavailable: no persistent data folder");
        return {};
    }
    return engine::files::Join(e->application().persistentDataPath(), kFileName);
}

void Kiv_SaveLoad::SaveProgress() { Save(); }

bool Kiv_SaveLoad::Save() {
    if (!SaveData::Instance) {
        session::LogError("Progress not saved: there is no live progress record");
        return false;
    }
    SaveData& live = *SaveData::Instance;
    live.hashOfSaveData = HashGenerator(SaveObjectJSON());
    std::string path = GetSavePath();
    if (path.empty()) return false;
    if (readPending) {
        session::LogError("Progress not saved: " + path + " could not be read and is kept until it can be");
        return false;
    }
    std::string error;
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A save written later (the game on a screen) reports its failure in the log it had now.
    engine::Log* log = &session::BoundEngine()->log();  // bound: the path came from it
    auto lateFailure = [path, log](const std::string& why) {
        log->Error("Progress could not be saved to " + path + ": " + why);
    };
    if (!engine::files::EnsureDirectory(folder, &error) ||
        !engine::files::Save(path, WriteSaveDataJson(live), &error, lateFailure)) {
        session::LogError("Progress could not be saved to " + path + ": " + error);
        return false;
    }
    return true;
}

void Kiv_SaveLoad::LoadProgress() {
    std::string path = GetSavePath();
    if (path.empty()) return;
    if (!SaveData::Instance) SaveData::Instance = std::make_unique<SaveData>();
    // Left by a save that was cut short between writing and renaming; never the progress itself.
    if (int stale = engine::platform::RemoveStaleTemporaries(path))
        session::LogInfo("Removed " + std::to_string(stale) + " unfinished progress file(s) beside " + path);
    engine::platform::FileRead file = engine::platform::ReadFile(path, kMaxFileBytes);
    using Status = engine::platform::FileRead::Status;
    if (file.status == Status::Failed) {
        // Not a mismatch: nothing was read, so the player's file may be fine. Keep it untouched.
        readPending = true;
        session::LogError("Progress file could not be read (" + file.error +
                          "); playing on defaults without saving, reading again at the next scene start");
        return;
    }
    readPending = false;
    if (file.status == Status::Missing) {
        if (Save()) session::LogInfo(std::string("New Game Creation Successful --> ") + path);
        return;
    }
    // A file too large to be ours was read as far as its size and is as wrong as a bad digest.
    bool valid = file.status == Status::Ok && ReadSaveDataJson(file.data, *SaveData::Instance) &&
                 DigestMatches(*SaveData::Instance);
    if (!valid) {
        SaveData::Instance = std::make_unique<SaveData>();
        DeleteProgress();
        SaveProgress();
        session::LogWarning("Save file modification detected, Resetting your progress !");
    }
    session::LogInfo(std::string("Game Load Successful --> ") + path);
}

bool Kiv_SaveLoad::ReadPending() { return readPending; }

void Kiv_SaveLoad::RetryPendingRead() {
    if (!readPending) return;
    SaveData::Instance = std::make_unique<SaveData>();
    LoadProgress();
}

void Kiv_SaveLoad::ForgetPendingRead() { readPending = false; }

void Kiv_SaveLoad::DeleteProgress() {
    std::string path = GetSavePath();
    if (path.empty() || !engine::files::Exists(path)) return;
    std::string error;
    if (!engine::files::Delete(path, &error)) session::LogError("Progress file " + path + " could not be deleted: " + error);
}

SaveData Kiv_SaveLoad::SaveObjectCreator() {
    if (!SaveData::Instance) return SaveData();
    const SaveData& live = *SaveData::Instance;
    return SaveData(live.Level, live.Coins, live.Sound, live.LeaderPoints, live.GDPR);
}

std::string Kiv_SaveLoad::SaveObjectJSON() { return WriteSaveDataJson(SaveObjectCreator()); }

std::string Kiv_SaveLoad::HashGenerator(std::string_view saveContent) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(saveContent.data(), saveContent.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        session::LogError("SHA-256 digest could not be computed");
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0xF]);
    }
    return out;
}

}  // namespace game
