#include "game/session/Kiv_SaveLoad.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include <openssl/evp.h>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "game/session/SaveDataJson.h"
#include "game/session/Session.h"

namespace game {

namespace {

constexpr const char* kFileName = "SavedGame.json";

// The whole file, or nothing when it cannot be read or is too large to be ours.
std::optional<std::string> ReadProgressFile(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > Kiv_SaveLoad::kMaxFileBytes) return std::nullopt;
    return engine::files::ReadAll(path);
}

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

void Kiv_SaveLoad::SaveProgress() {
    if (!SaveData::Instance) {
        session::LogError("Progress not saved: there is no live progress record");
        return;
    }
    SaveData& live = *SaveData::Instance;
    live.hashOfSaveData = HashGenerator(SaveObjectJSON());
    std::string path = GetSavePath();
    if (path.empty()) return;
    std::string error;
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (!engine::files::EnsureDirectory(folder, &error) ||
        !engine::files::WriteAtomic(path, WriteSaveDataJson(live), &error))
        session::LogError("Progress could not be saved to " + path + ": " + error);
}

void Kiv_SaveLoad::LoadProgress() {
    std::string path = GetSavePath();
    if (path.empty()) return;
    if (!SaveData::Instance) SaveData::Instance = std::make_unique<SaveData>();
    if (!engine::files::Exists(path)) {
        session::LogInfo(std::string("New Game Creation Successful --> ") + path);
        SaveProgress();
        return;
    }
    auto text = ReadProgressFile(path);
    bool valid = text && ReadSaveDataJson(*text, *SaveData::Instance) && DigestMatches(*SaveData::Instance);
    if (!valid) {
        SaveData::Instance = std::make_unique<SaveData>();
        DeleteProgress();
        SaveProgress();
        session::LogWarning("Save file modification detected, Resetting your progress !");
    }
    session::LogInfo(std::string("Game Load Successful --> ") + path);
}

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
