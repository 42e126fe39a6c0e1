#pragma once
// Saves, loads, resets and digests the live progress record (SaveData::Instance) as
// "SavedGame.json" in the bound engine's persistent data folder (see Session.h).
//
// The digest is the SHA-256 of the text of the record's digest copy, which holds only Level,
// Coins, LeaderPoints, Sound and GDPR; a file whose stored digest does not match is thrown away
// and progress starts again from the defaults.
//
// Unlike a plain overwrite, a save replaces the file atomically, so a crash or a full disk leaves
// the old file or the new one, never a torn file that would then read as tampered; a failed save
// is logged as an error and the old file and the live record are kept. A file that cannot be read,
// is not a JSON object, or holds a known member of the wrong type or out of 32-bit range is
// treated like a digest mismatch.
#include <string>
#include <string_view>

#include "game/session/SaveData.h"

namespace game {

class Kiv_SaveLoad {
public:
    Kiv_SaveLoad() = delete;

    // Stamps the live record's digest and writes the live record to the file.
    static void SaveProgress();
    // Fills the live record from the file, creates the file when there is none, resets progress
    // when the file does not match its digest. Expects a fresh SaveData() in SaveData::Instance.
    static void LoadProgress();
    static void DeleteProgress();
    // The digest copy of the live record.
    static SaveData SaveObjectCreator();
    // The text the digest is taken over.
    static std::string SaveObjectJSON();
    // SHA-256 of the bytes of `saveContent`, as 64 lower-case hexadecimal digits.
    static std::string HashGenerator(std::string_view saveContent);

    // Files larger than this are not progress files and are treated as unreadable.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

private:
    // Empty (and an error logged) when no engine with a data folder is bound.
    static std::string GetSavePath();
};

}  // namespace game
